/*
 * Supplies the pieces the sound generator builds from: a seeded shift-and-xor noise source, a
 * one-pole filter and a state-variable band-pass. Each filter keeps running state, so one instance
 * must be fed a single stream sample by sample, in order. Bell and Pad render notes as vectors of
 * doubles, and Buffer::Add mixes them in at a sample offset, wrapping past the end for loops.
 * FoldLoop, Normalise and ToPcm then finish a buffer for encoding.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace demo_sound {

// The same seed always yields the same sequence, which is what makes every run write identical
// files.
double Noise::Next()
{
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

// With cutoff 500 Hz at 22050 Hz, a is about 0.133.
OnePole::OnePole(double cutoffHz) : a_(1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate))
{
}

double OnePole::LowPass(double x)
{
    // Each call moves the output a fraction a of the way toward the input.
    y_ += a_ * (x - y_);
    return y_;
}

// q_ holds the damping 1/q, so a higher q damps less and narrows the peak.
BandPass::BandPass(double centreHz, double q) : f_(0), q_(1.0 / q)
{
    SetCentre(centreHz);
}

void BandPass::SetCentre(double centreHz)
{
    // The centre is capped at a sixth of the rate, so a 4200 Hz request runs at 3675 Hz.
    f_ = 2.0 * std::sin(kPi * std::min(centreHz, kRate / 6.0) / kRate);
}

double BandPass::Process(double x)
{
    low_ += f_ * band_;
    const double high = x - low_ - q_ * band_;
    band_ += f_ * high;
    return band_;
}

size_t Samples(double seconds)
{
    return static_cast<size_t>(std::lround(seconds * kRate));
}

void Buffer::Add(const std::vector<double>& source, size_t offset, double gain, bool wrap)
{
    for (size_t i = 0; i < source.size(); ++i) {
        size_t at = offset + i;
        // With wrap, the overhang folds to the start so tails ring across the loop point; without
        // it, the overhang is dropped.
        if (at >= samples.size()) {
            if (!wrap)
                break;
            at %= samples.size();
        }
        samples[at] += source[i] * gain;
    }
}

void Buffer::FoldLoop(double seconds)
{
    // For example, 6.5 s of rain folded over 0.5 s keeps 6 s, with the last 0.5 s blended into the
    // first.
    const size_t fade = std::min(Samples(seconds), samples.size() / 2);
    const size_t keep = samples.size() - fade;
    for (size_t i = 0; i < fade; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(fade);
        // Equal-power, so the noise keeps its loudness through the join.
        samples[i] = samples[i] * std::sin(t * kPi / 2) + samples[keep + i] * std::cos(t * kPi / 2);
    }
    samples.resize(keep);
}

void Buffer::Normalise(double peak)
{
    double largest = 0;
    for (const double s : samples)
        largest = std::max(largest, std::abs(s));
    // A silent buffer is left as it is rather than divided by zero.
    if (largest > 0) {
        for (double& s : samples)
            s *= peak / largest;
    }
}

std::vector<int16_t> Buffer::ToPcm() const
{
    std::vector<int16_t> pcm;
    pcm.reserve(samples.size());
    for (const double s : samples)
        pcm.push_back(static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0)));
    return pcm;
}

double AttackDecay(double t, double attack, double decay)
{
    // A negative time gives silence, so callers can delay an envelope by passing t minus its
    // start.
    if (t < 0)
        return 0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

std::vector<double> Bell(double frequency, double seconds, double brightness)
{
    std::vector<double> out(Samples(seconds));
    // Partials of a soft mallet on a bar: the fundamental, a fifth above the octave, two octaves.
    const double partials[][2] = {{1.0, 1.0}, {2.0, 0.35}, {3.01, 0.2 * brightness}, {4.2, 0.1 * brightness}};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double sum = 0;
        for (const auto& [ratio, level] : partials)
            sum += level * std::sin(2 * kPi * frequency * ratio * t) *
                   AttackDecay(t, 0.005, seconds / (2 + ratio));
        out[i] = sum;
    }
    return out;
}

std::vector<double> Pad(const std::vector<double>& frequencies, double seconds)
{
    std::vector<double> out(Samples(seconds));
    // The ramp is a third of the length, at most 1.5 s.
    const double fade = std::min(1.5, seconds / 3);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double envelope = std::min({1.0, t / fade, (seconds - t) / fade});
        double sum = 0;
        for (const double f : frequencies) {
            // Two voices a few cents apart beat slowly: a warm, moving chord.
            sum += std::sin(2 * kPi * f * t) + 0.6 * std::sin(2 * kPi * f * 1.004 * t) +
                   0.15 * std::sin(2 * kPi * f * 2 * t);
        }
        // A 0.25 Hz swell moves the level between 0.7 and 1.0.
        out[i] = sum * envelope * (0.85 + 0.15 * std::sin(2 * kPi * 0.25 * t));
    }
    return out;
}

double Note(int n)
{
    // Equal temperament with note 69 at 440 Hz, so note 57 gives 220 Hz.
    return 440.0 * std::pow(2.0, (n - 69) / 12.0);
}

} // namespace demo_sound
