#pragma once
// Decoding a sound file (Ogg Vorbis or WAV) into a clip the mixer plays: 16-bit stereo at the
// mixer's rate. Nothing here needs a sound device, so a headless run decodes exactly what a
// player hears without opening one.

#include "common/sound_file.h"
#include "platform/mixer.h"

#include <memory>
#include <string>
#include <string_view>

namespace kelvane {

struct DecodedSound {
    std::shared_ptr<const SoundClip> clip; // null when the file cannot play
    std::string problem;                   // why not, in words naming Name; empty when it plays
};

// Decodes Bytes, the contents of the sound file Name (used in the problem's words), for a mixer
// running at SampleRate. Whatever the headers declare, the decoded length is bounded by
// kMaxSoundSeconds as it grows: a small file can hold hours of compressed silence.
DecodedSound DecodeSound(std::string_view Bytes, const std::string& Name, int SampleRate);

} // namespace kelvane
