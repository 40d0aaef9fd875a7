#pragma once
// The building blocks of the demo's sounds: a seeded noise source, one-pole and resonant
// filters, oscillators, envelopes and a mono buffer that notes and noises are added into. All
// arithmetic is plain and seeded, so every run writes the same samples.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace demo_sound {

inline constexpr int kRate = 22050; // mono, modest: the demo's files stay small
inline constexpr double kPi = 3.14159265358979323846;

// White noise in -1 … 1 from a fixed seed (xorshift), the same on every machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    double Next();

private:
    uint32_t state_;
};

// One-pole low-pass; the high-pass is the input minus it.
class OnePole {
public:
    explicit OnePole(double cutoffHz);
    double LowPass(double x);
    double HighPass(double x) { return x - LowPass(x); }

private:
    double a_;
    double y_ = 0;
};

// A resonant band-pass (state-variable filter) for pitched noise: creaks, rain hiss, surf.
class BandPass {
public:
    BandPass(double centreHz, double q);
    void SetCentre(double centreHz);
    double Process(double x);

private:
    double f_;
    double q_;
    double low_ = 0;
    double band_ = 0;
};

// Seconds → samples at kRate.
size_t Samples(double seconds);

// A sound being built: samples in -1 … 1 (more while adding; Normalise brings it back).
struct Buffer {
    std::vector<double> samples;
    explicit Buffer(double seconds) : samples(Samples(seconds), 0.0) {}

    // Adds source from sample offset on; with wrap, what passes the end continues at the start
    // (a loop's tails wrap round, so the loop has no seam).
    void Add(const std::vector<double>& source, size_t offset, double gain, bool wrap);
    // Cross-fades the last seconds into the first and drops them: a seamless loop of noise.
    void FoldLoop(double seconds);
    // Scales to a peak of peak.
    void Normalise(double peak);
    std::vector<int16_t> ToPcm() const;
};

// Attack-decay envelope value at time t (seconds): linear attack, exponential decay.
double AttackDecay(double t, double attack, double decay);

// A soft bell or plucked tone: a few decaying partials, lasting seconds.
std::vector<double> Bell(double frequency, double seconds, double brightness);
// A slow pad chord: detuned sines with a gentle tremolo, faded in and out over its length.
std::vector<double> Pad(const std::vector<double>& frequencies, double seconds);

// Equal-tempered frequency of MIDI note n (69 = A 440 Hz).
double Note(int n);

} // namespace demo_sound
