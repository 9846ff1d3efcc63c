#include "platform/audio/ClipSynth.h"

#include "platform/audio/SynthBuffer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng
{

namespace
{

// sin(2 pi m / n) for m in 0..n-1. With n equal to the sample rate, a partial of f whole hertz at
// sample i reads entry (f * i) mod n, which is exact and repeats after exactly one second.
std::vector<float> SineTable(int n)
{
    std::vector<float> table(static_cast<size_t>(n));
    for (int m = 0; m < n; ++m)
        table[static_cast<size_t>(m)] = static_cast<float>(std::sin(kTwoPi * m / n));
    return table;
}

} // namespace

EngineLayerSettings ClipSynth::EngineLow()
{
    // Idle and low revs: a deep, lumpy throb with most energy in the first few harmonics.
    return {.fundamentalHz = 56,
            .partials = 14,
            .rolloff = 0.9f,
            .firingHz = 28,
            .firingDepth = 0.55f,
            .beatHz = 1,
            .noiseGain = 0.03f,
            .noiseCentreHz = 500.0f,
            .seed = 11};
}

EngineLayerSettings ClipSynth::EngineMid()
{
    return {.fundamentalHz = 110,
            .partials = 16,
            .rolloff = 0.8f,
            .firingHz = 55,
            .firingDepth = 0.35f,
            .beatHz = 2,
            .noiseGain = 0.05f,
            .noiseCentreHz = 1200.0f,
            .seed = 23};
}

EngineLayerSettings ClipSynth::EngineHigh()
{
    // High revs: a bright buzz, flatter spectrum, little throb, more intake hiss.
    return {.fundamentalHz = 220,
            .partials = 20,
            .rolloff = 0.65f,
            .firingHz = 110,
            .firingDepth = 0.15f,
            .beatHz = 3,
            .noiseGain = 0.08f,
            .noiseCentreHz = 2500.0f,
            .seed = 37};
}

ClipPtr ClipSynth::EngineLayer(std::string name, const EngineLayerSettings& s, int sampleRate)
{
    SynthBuffer buffer(sampleRate, 1.0, true);
    std::vector<float>& out = buffer.Samples();
    const std::vector<float> table = SineTable(sampleRate);
    const auto n = static_cast<int64_t>(sampleRate);
    SynthRng rng{0x1234567u * s.seed + 1u};

    struct Partial
    {
        int64_t hz;
        int64_t phase; // table offset
        float amplitude;
    };
    std::vector<Partial> partials;
    const int count = std::clamp(s.partials, 1, 48);
    for (int k = 1; k <= count; ++k)
    {
        int64_t hz = static_cast<int64_t>(s.fundamentalHz) * k;
        if (hz >= sampleRate / 2) break;
        // Jitter the upper partials so the layers sound like machines rather than organ pipes; the
        // fundamental stays the strongest partial so the pitch reads clearly.
        float amp = std::pow(static_cast<float>(k), -s.rolloff);
        if (k > 1) amp *= 0.6f + 0.3f * rng.Next();
        partials.push_back({hz, static_cast<int64_t>((rng.Next() * 0.5f + 0.5f) * (n - 1)), amp});
        if (k >= 2 && k <= 4 && s.beatHz > 0)
            partials.push_back(
                {hz + s.beatHz, static_cast<int64_t>((rng.Next() * 0.5f + 0.5f) * (n - 1)), amp * 0.25f});
    }

    for (int64_t i = 0; i < n; ++i)
    {
        float value = 0.0f;
        for (const Partial& p : partials)
            value += p.amplitude * table[static_cast<size_t>((p.hz * i + p.phase) % n)];
        const float throb =
            1.0f + s.firingDepth * table[static_cast<size_t>((static_cast<int64_t>(s.firingHz) * i) % n)];
        out[static_cast<size_t>(i)] = value * throb / (1.0f + s.firingDepth);
    }
    buffer.AddNoiseBed(Biquad::Make(Biquad::Shape::BandPass, s.noiseCentreHz, 0.8, sampleRate),
                       s.noiseGain * 4.0f, rng);
    return buffer.Finish(std::move(name), 0.8f);
}

ClipPtr ClipSynth::Impact(int sampleRate)
{
    SynthBuffer buffer(sampleRate, 0.7, false);
    SynthRng rng{0xC0FFEEu};
    buffer.AddSweep(0.0, 0.6, 120.0, 38.0, 0.12, 0.12, 1.0f);
    buffer.AddNoiseBurst(0.0, 0.35, {Biquad::Shape::LowPass, 1800.0f, 0.7f, 0.001f, 0.05f}, 1.4f, rng);
    buffer.AddNoiseBurst(0.0, 0.1, {Biquad::Shape::HighPass, 3000.0f, 0.7f, 0.0005f, 0.01f}, 0.6f, rng);
    // A few inharmonic partials ring like bent metal.
    Timbre clank{.harmonics = {1.0f}, .attack = 0.002f, .decay = 0.25f, .sustain = 0.0f, .release = 0.05f};
    buffer.AddNote(0.005, 0.3, 413.0, clank, 0.25f);
    buffer.AddNote(0.005, 0.25, 1137.0, clank, 0.18f);
    buffer.AddNote(0.01, 0.18, 1871.0, clank, 0.12f);
    return buffer.Finish("impact", 0.9f);
}

ClipPtr ClipSynth::GearChange(int sampleRate)
{
    SynthBuffer buffer(sampleRate, 0.25, false);
    SynthRng rng{0x6EA5u};
    buffer.AddNoiseBurst(0.0, 0.03, {Biquad::Shape::HighPass, 2500.0f, 0.7f, 0.0005f, 0.004f}, 0.8f, rng);
    buffer.AddSweep(0.004, 0.12, 220.0, 140.0, 0.04, 0.03, 0.9f);
    buffer.AddNoiseBurst(0.045, 0.05, {Biquad::Shape::BandPass, 1400.0f, 1.5f, 0.0005f, 0.008f}, 1.0f, rng);
    buffer.AddSweep(0.05, 0.15, 160.0, 110.0, 0.05, 0.04, 0.5f);
    return buffer.Finish("gear_change", 0.8f);
}

ClipPtr ClipSynth::Nitro(int sampleRate)
{
    SynthBuffer buffer(sampleRate, 2.0, true);
    SynthRng rng{0x4E17u};
    buffer.AddNoiseBed(Biquad::Make(Biquad::Shape::BandPass, 1600.0, 0.6, sampleRate), 1.0f, rng);
    buffer.AddNoiseBed(Biquad::Make(Biquad::Shape::LowPass, 220.0, 0.9, sampleRate), 1.6f, rng);
    buffer.AddNoiseBed(Biquad::Make(Biquad::Shape::HighPass, 6000.0, 0.7, sampleRate), 0.25f, rng);
    // A fast flutter (whole cycles per loop) makes the rush sound driven rather than static.
    std::vector<float>& out = buffer.Samples();
    const double n = static_cast<double>(out.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] *= 0.85f + 0.15f * static_cast<float>(std::sin(kTwoPi * 46.0 * static_cast<double>(i) / n));
    return buffer.Finish("nitro", 0.7f);
}

ClipPtr ClipSynth::Skid(int sampleRate)
{
    SynthBuffer buffer(sampleRate, 1.0, true);
    SynthRng rng{0x5C1Du};
    std::vector<float>& out = buffer.Samples();
    const double n = static_cast<double>(out.size());
    // The squeal's phase is written in closed form: a whole-hertz carrier plus a vibrato of whole
    // cycles per loop, so phase and level match at the loop point.
    const double carrier = 1100.0, vibHz = 7.0, vibDepthHz = 45.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / sampleRate;
        const double u = static_cast<double>(i) / n; // 0..1 through the loop
        const double phase = kTwoPi * carrier * t - vibDepthHz / vibHz * std::cos(kTwoPi * vibHz * u);
        const double chatter = 0.75 + 0.25 * std::sin(kTwoPi * 13.0 * u);
        out[i] = static_cast<float>(chatter * (std::sin(phase) + 0.3 * std::sin(2.0 * phase)));
    }
    buffer.AddNoiseBed(Biquad::Make(Biquad::Shape::BandPass, 2600.0, 1.2, sampleRate), 1.2f, rng);
    return buffer.Finish("skid", 0.6f);
}

ClipPtr ClipSynth::Rolling(int sampleRate)
{
    SynthBuffer buffer(sampleRate, 2.0, true);
    SynthRng rng{0x7011u};
    buffer.AddNoiseBed(Biquad::Make(Biquad::Shape::LowPass, 320.0, 0.8, sampleRate), 2.0f, rng);
    buffer.AddNoiseBed(Biquad::Make(Biquad::Shape::BandPass, 1100.0, 0.9, sampleRate), 0.25f, rng);
    std::vector<float>& out = buffer.Samples();
    const double n = static_cast<double>(out.size());
    for (size_t i = 0; i < out.size(); ++i)
    {
        // Tread rhythm: whole cycles per loop.
        const double u = static_cast<double>(i) / n;
        out[i] *= static_cast<float>(0.8 + 0.2 * std::sin(kTwoPi * 18.0 * u));
    }
    return buffer.Finish("rolling", 0.6f);
}

ClipPtr ClipSynth::Click(int sampleRate)
{
    SynthBuffer buffer(sampleRate, 0.06, false);
    SynthRng rng{0xC11Cu};
    Timbre tick{
        .harmonics = {1.0f, 0.3f}, .attack = 0.0005f, .decay = 0.012f, .sustain = 0.0f, .release = 0.01f};
    buffer.AddNote(0.0, 0.02, 2000.0, tick, 1.0f);
    buffer.AddNoiseBurst(0.0, 0.015, {Biquad::Shape::HighPass, 4000.0f, 0.7f, 0.0003f, 0.002f}, 0.5f, rng);
    return buffer.Finish("click", 0.7f);
}

ClipPtr ClipSynth::Warning(int sampleRate)
{
    SynthBuffer buffer(sampleRate, 0.7, false);
    // Mostly odd partials: a soft square that cuts through engine noise.
    Timbre beep{.harmonics = {1.0f, 0.0f, 0.3f, 0.0f, 0.15f},
                .attack = 0.005f,
                .decay = 0.02f,
                .sustain = 0.9f,
                .release = 0.03f};
    buffer.AddNote(0.0, 0.15, 880.0, beep, 1.0f);
    buffer.AddNote(0.3, 0.15, 880.0, beep, 1.0f);
    return buffer.Finish("warning", 0.7f);
}

ClipPtr ClipSynth::Siren(int sampleRate)
{
    SynthBuffer buffer(sampleRate, 2.0, true);
    std::vector<float>& out = buffer.Samples();
    const double n = static_cast<double>(out.size());
    const double seconds = n / sampleRate;
    // Frequency 900 + 350 sin(2 pi u) Hz over the loop u in 0..1; the phase is its closed-form integral,
    // and 900 Hz over a whole number of seconds is a whole number of cycles.
    const double centre = 900.0, swing = 350.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double u = static_cast<double>(i) / n;
        const double phase = kTwoPi * centre * u * seconds - swing * seconds * std::cos(kTwoPi * u);
        double v = 0.0;
        for (int k = 1; k <= 5; k += 2)
            v += std::sin(k * phase) / (k * k);
        out[i] = static_cast<float>(v);
    }
    return buffer.Finish("siren", 0.6f);
}

} // namespace eng
