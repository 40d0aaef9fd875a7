// make-demo-sound: synthesises the demo game's sound from code and writes it into the game
// folder, so the repository holds no sound it did not make.
//
//     make-demo-sound GAME_FOLDER
//
// Regenerate the shipped files (from the repository root, after a build):
//
//     build/tools/make-demo-sound/make-demo-sound data
//
// Written into GAME_FOLDER/snd (mono, 22050 Hz; loops are seamless):
//   night.ogg     level 1's music, 16 s loop: slow A minor / F major pads, sparse bell notes
//                 and a low rumble of distant thunder
//   harbour.ogg   level 2's music, 16 s loop: D minor, B flat, F, C pads under a bell melody
//   lamp.ogg      level 3's music, 16 s loop: C, G, A minor, F pads with a rising bell arpeggio
//   ending.ogg    the ending's music, 16 s loop: F, C, B flat, C pads under a slow rising tune
//   rain.ogg      ambience, 6 s loop: high-passed and band-passed noise with random droplets
//   sea.ogg       ambience, 8 s loop: low-passed noise swelling twice a loop, surf hiss on
//                 the crests
//   step.wav      a footstep: a decaying 80 Hz thump, low-passed grit and a band-passed scuff
//   door.wav      the lighthouse door: a creak (pulses at a wobbling rate through a resonant
//                 band-pass) ending in a thud
//   lamp.wav      the lamp lighting: a match strike, a flare sweeping up, a warm whoomp
//   ui/click.wav, ui/popup.wav, ui/dialog.wav, ui/item.wav, ui/achievement.wav
//                 the interface sounds: a blip, a two-note chime, a tick, a rising arpeggio
//                 and a little fanfare, all bell tones
//
// The loops and long sounds are Ogg Vorbis (Debian's libvorbis encoder, a fixed stream serial
// number), the short ones 16-bit WAV. Noise comes from fixed seeds, so every run writes the
// same files.

#include "common/sound_file.h"
#include "synth.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>
#include <vorbis/vorbisenc.h>

namespace fs = std::filesystem;
using namespace demo_sound;

namespace {

// ---------------------------------------------------------------------------------------------
// Writing

std::string EncodeOgg(const std::vector<int16_t>& pcm, float quality)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kRate, quality) != 0)
        throw std::runtime_error("the Vorbis encoder refused its settings");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "make-demo-sound");
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 20261213); // fixed, so the bytes are the same on every run

    std::string out;
    ogg_page page;
    const auto append = [&] {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    };
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    while (ogg_stream_flush(&stream, &page) != 0)
        append();

    size_t position = 0;
    bool ended = false;
    while (!ended) {
        constexpr size_t kChunk = 1024;
        if (position < pcm.size()) {
            const size_t count = std::min(kChunk, pcm.size() - position);
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                buffer[0][i] = static_cast<float>(pcm[position + i]) / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            position += count;
        } else {
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append();
                    ended = ended || ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    // The game's own check must find the file whole.
    if (const std::string problem = kelvane::SoundFileProblem(bytes); !problem.empty())
        throw std::runtime_error(file.string() + " came out damaged: " + problem);
    std::printf("wrote %s (%zu bytes)\n", file.string().c_str(), bytes.size());
}

void WriteWav(const fs::path& file, Buffer sound, double peak)
{
    sound.Normalise(peak);
    WriteBytes(file, kelvane::EncodeWav(sound.ToPcm(), 1, kRate));
}

void WriteOgg(const fs::path& file, Buffer sound, double peak)
{
    sound.Normalise(peak);
    WriteBytes(file, EncodeOgg(sound.ToPcm(), 0.1f));
}

double Time(size_t i)
{
    return static_cast<double>(i) / kRate;
}

// ---------------------------------------------------------------------------------------------
// Music: pads and bells laid on a 16-second loop whose tails wrap round.

struct Chord {
    double start; // seconds
    std::vector<int> notes;
};
struct Melody {
    double start;
    int note;
    double gain;
};

Buffer Music(double seconds, const std::vector<Chord>& chords, const std::vector<Melody>& melody,
             double chordLength)
{
    Buffer music(seconds);
    for (const Chord& chord : chords) {
        std::vector<double> frequencies;
        for (const int note : chord.notes)
            frequencies.push_back(Note(note));
        // A little longer than its place, so it overlaps the next chord instead of stopping dead.
        music.Add(Pad(frequencies, chordLength + 1.5), Samples(chord.start), 0.12, true);
    }
    for (const Melody& note : melody)
        music.Add(Bell(Note(note.note), 2.5, 0.6), Samples(note.start), note.gain, true);
    return music;
}

Buffer NightMusic()
{
    Buffer music = Music(16, {{0, {45, 52, 60}}, {8, {41, 48, 57}}},
                         {{2, 76, 0.35}, {6, 72, 0.3}, {10, 71, 0.3}, {13, 69, 0.35}}, 8);
    // Distant thunder: deep noise swelling once a loop.
    Noise noise(7);
    OnePole low(70);
    for (size_t i = 0; i < music.samples.size(); ++i) {
        const double t = Time(i);
        const double swell = std::pow(std::sin(kPi * t / 16), 6);
        music.samples[i] += low.LowPass(noise.Next()) * 4.0 * swell;
    }
    return music;
}

Buffer HarbourMusic()
{
    // D minor, B flat, F, C; a melody a beat apart in D minor.
    const std::vector<Chord> chords = {
        {0, {50, 53, 57}}, {4, {46, 50, 53}}, {8, {41, 45, 48}}, {12, {48, 52, 55}}};
    const int tune[] = {74, 72, 69, 65, 70, 69, 65, 62, 69, 72, 77, 76, 72, 67, 69, 0};
    std::vector<Melody> melody;
    for (int beat = 0; beat < 16; ++beat) {
        if (tune[beat] != 0)
            melody.push_back({static_cast<double>(beat), tune[beat], beat % 4 == 0 ? 0.4 : 0.28});
    }
    return Music(16, chords, melody, 4);
}

Buffer LampMusic()
{
    // C, G, A minor, F with an arpeggio rising through each chord, half a beat apart.
    const std::vector<Chord> chords = {
        {0, {48, 52, 55}}, {4, {43, 47, 50}}, {8, {45, 48, 52}}, {12, {41, 45, 48}}};
    std::vector<Melody> melody;
    for (const Chord& chord : chords) {
        const int steps[] = {12, 16, 19, 24, 19, 16, 24, 28};
        for (int k = 0; k < 8; ++k)
            melody.push_back({chord.start + k * 0.5, chord.notes[0] + steps[k], k == 0 ? 0.3 : 0.2});
    }
    return Music(16, chords, melody, 4);
}

Buffer EndingMusic()
{
    // The lamp burns again: F, C, B flat, C resolving home, a slow bell tune rising over it.
    const std::vector<Chord> chords = {
        {0, {41, 48, 53, 57}}, {4, {48, 52, 55, 60}}, {8, {46, 50, 53, 58}}, {12, {48, 53, 57, 60}}};
    const std::vector<Melody> melody = {{0, 72, 0.4},  {1.5, 74, 0.3},  {3, 77, 0.35},  {4, 79, 0.4},
                                        {6, 76, 0.3},  {8, 74, 0.4},    {9.5, 77, 0.3}, {11, 81, 0.35},
                                        {12, 79, 0.4}, {13.5, 76, 0.3}, {15, 77, 0.35}};
    return Music(16, chords, melody, 4);
}

// ---------------------------------------------------------------------------------------------
// Ambience

Buffer Rain()
{
    Buffer rain(6.5);
    Noise noise(11);
    OnePole high(1500);
    BandPass hiss(4200, 0.7);
    OnePole bed(500);
    for (double& s : rain.samples) {
        const double n = noise.Next();
        s = 0.5 * hiss.Process(high.HighPass(n)) + 0.35 * bed.LowPass(noise.Next());
    }
    // Droplets on stone and glass: short high chirps at random moments.
    Noise when(23);
    for (int drop = 0; drop < 260; ++drop) {
        const double start = (when.Next() + 1) / 2 * 6.5;
        const double pitch = 2200 + (when.Next() + 1) * 1500;
        const double gain = 0.05 + (when.Next() + 1) * 0.06;
        std::vector<double> chirp(Samples(0.03));
        for (size_t i = 0; i < chirp.size(); ++i)
            chirp[i] =
                std::sin(2 * kPi * pitch * Time(i) * (1 - Time(i) * 6)) * AttackDecay(Time(i), 0.001, 0.006);
        rain.Add(chirp, Samples(start), gain, true);
    }
    rain.FoldLoop(0.5);
    return rain;
}

Buffer Sea()
{
    Buffer sea(8.5);
    Noise noise(5);
    OnePole low(380);
    OnePole high(2500);
    for (size_t i = 0; i < sea.samples.size(); ++i) {
        // Two waves a loop: a swell that rises, breaks and draws back.
        const double wave = std::pow(std::sin(kPi * Time(i) / 4), 2);
        const double body = low.LowPass(noise.Next()) * 3.0 * (0.25 + 0.75 * wave);
        const double surf = high.HighPass(noise.Next()) * 0.25 * std::pow(wave, 3);
        sea.samples[i] = body + surf;
    }
    sea.FoldLoop(0.5);
    return sea;
}

// ---------------------------------------------------------------------------------------------
// Effects

Buffer Step()
{
    // A heel on wet boards: a short thump for weight and a scuff in the ear's most sensitive
    // octaves (1 to 4 kHz), which is what lets a step be heard over rain and music.
    Buffer step(0.18);
    Noise noise(3);
    OnePole grit(1200);
    BandPass scuff(2200, 1.2);
    for (size_t i = 0; i < step.samples.size(); ++i) {
        const double t = Time(i);
        step.samples[i] = 0.7 * std::sin(2 * kPi * 80 * t) * AttackDecay(t, 0.002, 0.05) +
                          0.8 * grit.LowPass(noise.Next()) * AttackDecay(t, 0.001, 0.04) +
                          1.6 * scuff.Process(noise.Next()) * AttackDecay(t, 0.001, 0.05);
    }
    return step;
}

Buffer Door()
{
    Buffer door(1.2);
    BandPass body(700, 8);
    BandPass wood(1400, 5);
    double phase = 0;
    for (size_t i = 0; i < door.samples.size(); ++i) {
        const double t = Time(i);
        if (t > 0.85)
            break;
        // The hinge sticks and slips: pulses at a rate that wobbles between 35 and 60 a second.
        const double rate = 47 + 12 * std::sin(2 * kPi * 1.7 * t) + 5 * std::sin(2 * kPi * 5.3 * t);
        phase += rate / kRate;
        const double pulse = phase - std::floor(phase) < 0.08 ? 1.0 : 0.0;
        const double envelope = std::min(1.0, t / 0.05) * std::min(1.0, (0.85 - t) / 0.1);
        door.samples[i] = (body.Process(pulse) + 0.5 * wood.Process(pulse)) * envelope;
    }
    // The door comes to rest against its frame.
    Noise noise(17);
    OnePole low(400);
    std::vector<double> thud(Samples(0.35));
    for (size_t i = 0; i < thud.size(); ++i) {
        const double t = Time(i);
        thud[i] =
            (std::sin(2 * kPi * 62 * t) + 0.7 * low.LowPass(noise.Next())) * AttackDecay(t, 0.003, 0.08);
    }
    door.Add(thud, Samples(0.84), 1.6, false);
    return door;
}

Buffer Lamp()
{
    Buffer lamp(1.6);
    Noise noise(29);
    OnePole strikeFilter(2500);
    BandPass flare(500, 1.5);
    OnePole whoomp(300);
    for (size_t i = 0; i < lamp.samples.size(); ++i) {
        const double t = Time(i);
        // The match: a scratchy burst.
        const double strike = t < 0.14 ? strikeFilter.HighPass(noise.Next()) * (0.6 + 0.4 * noise.Next()) *
                                             std::sin(kPi * t / 0.14)
                                       : 0;
        // Its flame catches and flares up.
        flare.SetCentre(500 + 2000 * std::min(1.0, std::max(0.0, (t - 0.1) / 0.4)));
        const double flame = flare.Process(noise.Next()) * AttackDecay(t - 0.1, 0.1, 0.25);
        // The wick takes: a soft, deep whoomp that settles into a warm hum.
        const double fire = (2.5 * whoomp.LowPass(noise.Next()) + 0.5 * std::sin(2 * kPi * 55 * t)) *
                            AttackDecay(t - 0.35, 0.08, 0.45);
        lamp.samples[i] = strike + 0.6 * flame + fire;
    }
    return lamp;
}

// Interface sounds: bell tones in sequence.
Buffer Tones(const std::vector<std::pair<double, int>>& notes, double seconds, double length,
             double brightness)
{
    Buffer tones(seconds);
    for (const auto& [start, note] : notes)
        tones.Add(Bell(Note(note), length, brightness), Samples(start), 1.0, false);
    return tones;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo-sound GAME_FOLDER\n");
        return 2;
    }
    try {
        const fs::path snd = fs::path(argv[1]) / "snd";
        // The music and the ambience are a bed under the steps and the effects, which peak well
        // above both.
        WriteOgg(snd / "night.ogg", NightMusic(), 0.38);
        WriteOgg(snd / "harbour.ogg", HarbourMusic(), 0.38);
        WriteOgg(snd / "lamp.ogg", LampMusic(), 0.38);
        WriteOgg(snd / "ending.ogg", EndingMusic(), 0.45);
        WriteOgg(snd / "rain.ogg", Rain(), 0.2);
        WriteOgg(snd / "sea.ogg", Sea(), 0.28);
        WriteWav(snd / "step.wav", Step(), 0.9);
        WriteWav(snd / "door.wav", Door(), 0.7);
        WriteWav(snd / "lamp.wav", Lamp(), 0.8);
        WriteWav(snd / "ui" / "click.wav", Tones({{0, 91}}, 0.06, 0.06, 0.2), 0.3);
        WriteWav(snd / "ui" / "popup.wav", Tones({{0, 81}, {0.09, 88}}, 0.45, 0.36, 0.5), 0.35);
        WriteWav(snd / "ui" / "dialog.wav", Tones({{0, 86}}, 0.05, 0.05, 0.1), 0.2);
        WriteWav(snd / "ui" / "item.wav", Tones({{0, 72}, {0.07, 76}, {0.14, 79}, {0.21, 84}}, 0.7, 0.5, 0.7),
                 0.4);
        WriteWav(snd / "ui" / "achievement.wav",
                 Tones({{0, 72}, {0.1, 76}, {0.2, 79}, {0.32, 84}, {0.32, 76}, {0.32, 79}}, 1.3, 1.0, 0.8),
                 0.45);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-demo-sound: %s\n", error.what());
        return 1;
    }
    return 0;
}
