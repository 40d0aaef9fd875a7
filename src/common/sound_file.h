#pragma once
// The two sound file formats the game plays, as far as code without a decoder can know them:
// writing 16-bit PCM WAV (the demo's sound tool, tests) and telling whether a file is a whole
// WAV or Ogg Vorbis file (the whole-game check, which runs without the sound system).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

// The game's own interface sounds, under "snd\": a game may replace each file, or leave it out
// for silence there. InterfaceSoundFiles is in the order of the enumeration.
enum class InterfaceSound { Click, Popup, Dialog, Item, Achievement };
inline constexpr const char* InterfaceSoundFiles[] = {"ui\\click.wav", "ui\\popup.wav", "ui\\dialog.wav",
                                                      "ui\\item.wav", "ui\\achievement.wav"};

// A RIFF WAVE file of 16-bit PCM: Samples interleaved for Channels channels at SampleRate.
std::string EncodeWav(const std::vector<int16_t>& Samples, int Channels, int SampleRate);

// What the game plays: a decoded sound is held whole in memory, so its length is bounded as a
// picture's size is (ten minutes of stereo at 48 kHz are 110 MB), and rates and channel counts
// that no real file has are refused before the decoder would stretch them.
inline constexpr uint64_t kMaxSoundSeconds = 600;
inline constexpr uint64_t kMinSoundRate = 1000;
inline constexpr uint64_t kMaxSoundRate = 384000;
inline constexpr uint64_t kMaxSoundChannels = 8;

// Why Bytes is not a playable WAV (PCM or IEEE float) or Ogg Vorbis file, in words; empty when
// its headers are whole and its length, rate and channels are within the bounds above. Only the
// headers and the declared sizes are checked: a file may still fail in the decoder, which the
// game reports when it plays it.
std::string SoundFileProblem(std::string_view Bytes);

} // namespace kelvane
