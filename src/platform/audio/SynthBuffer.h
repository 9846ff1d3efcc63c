#pragma once

#include "platform/audio/AudioClip.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace eng
{

// One turn in radians, for the synthesisers' phases.
inline constexpr double kTwoPi = 2.0 * 3.14159265358979323846;

// Deterministic noise source for synthesis (xorshift32); the same seed gives the same clip everywhere.
struct SynthRng
{
    uint32_t state = 0x9E3779B9u; // never 0

    float Next() // uniform in -1..1
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967296.0f) - 1.0f;
    }
};

// A second-order filter section (the usual cookbook low-pass, high-pass and band-pass shapes).
struct Biquad
{
    enum class Shape
    {
        LowPass,
        HighPass,
        BandPass,
    };

    static Biquad Make(Shape shape, double cutoffHz, double q, int sampleRate);
    float Process(float x);

    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0; // normalised coefficients (a0 = 1)
    double z1 = 0, z2 = 0;                         // state (transposed direct form II)
};

// Envelope and spectrum of a pitched note.
struct Timbre
{
    std::array<float, 8> harmonics{1.0f}; // amplitude of partial n + 1; 0 leaves it out
    float attack = 0.01f;                 // s from silence to peak
    float decay = 0.1f;                   // s from peak to the sustain level
    float sustain = 0.7f;                 // 0..1 of peak, held until the note's end
    float release = 0.1f;                 // s from the note's end to silence
    float vibratoHz = 0.0f;               // rate of pitch wobble, 0 for none
    float vibratoCents = 0.0f;            // depth of the wobble
};

// A noise burst: filtered white noise under an attack / exponential-decay envelope.
struct NoiseShape
{
    Biquad::Shape filter = Biquad::Shape::BandPass;
    float cutoffHz = 1000.0f; // filter centre or corner
    float q = 0.7f;           // filter resonance
    float attack = 0.001f;    // s to peak
    float decay = 0.05f;      // s per e-fold of the decay after the peak
};

// The mono float buffer that clip recipes mix into. A circular buffer wraps every write past its end
// back to its start, so a note or a ring that runs over the loop point carries on at the start of the
// loop and the clip repeats without a seam; a one-shot buffer drops what falls outside it.
class SynthBuffer
{
public:
    SynthBuffer(int sampleRate, double seconds, bool circular);

    int SampleRate() const { return mSampleRate; }
    size_t Size() const { return mSamples.size(); }
    double Seconds() const { return static_cast<double>(mSamples.size()) / mSampleRate; }
    bool IsCircular() const { return mCircular; }
    std::vector<float>& Samples() { return mSamples; }

    void Add(int64_t index, float value);
    // Additive note with an ADSR envelope; `duration` is the held part, the release comes after it.
    void AddNote(double start, double duration, double frequency, const Timbre& timbre, float gain);
    // Sine whose pitch glides exponentially from `fromHz` to `toHz` over `glide` seconds while its
    // level decays by one e-fold every `decay` seconds; lasts `length` seconds (kicks, thumps, blips).
    void AddSweep(double start, double length, double fromHz, double toHz, double glide, double decay,
                  float gain);
    void AddNoiseBurst(double start, double length, const NoiseShape& shape, float gain, SynthRng& rng);
    // Adds `gain` times white noise run through `filter` across the whole buffer. In a circular buffer
    // the filter runs over the noise twice and keeps the second pass, which starts from the state the
    // first pass ended in, so the result is the filter's periodic response and loops seamlessly.
    void AddNoiseBed(Biquad filter, float gain, SynthRng& rng);

    // Scales the buffer so its largest magnitude is `peak` (a silent buffer stays silent).
    void Normalise(float peak);
    // Moves the samples into a clip; the buffer is empty afterwards.
    ClipPtr Finish(std::string name, float peak);
    // Moves the samples into a clip scaled to `lufs` integrated loudness, its peaks rounded off
    // under `peakCeiling` (or left a little quieter than `lufs` where that is not enough), so the clip
    // never clips.
    ClipPtr FinishAtLoudness(std::string name, double lufs, float peakCeiling);
    float Peak() const; // the largest magnitude
    // Rounds every magnitude above half of `ceiling` off smoothly, so none reaches `ceiling`.
    void SoftLimit(float ceiling);

private:
    int mSampleRate = 44100;
    bool mCircular = false;
    std::vector<float> mSamples;
};

} // namespace eng
