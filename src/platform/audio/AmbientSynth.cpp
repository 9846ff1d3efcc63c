/*
 * Builds looping ambience by layering sounds into a fixed-length SynthBuffer and returning the
 * finished clip. The noise recipes seed one SynthRng with a constant, lay filtered noise beds,
 * shape them with Swell where wanted, add separate events and call Finish. Swell scales whatever
 * the buffer holds at that moment, so events added after it keep their own level. Each recipe
 * draws from its single generator in sequence, so an extra or reordered draw changes the values
 * that follow. The engine recipe only fills in settings for ClipSynth.
 */
#include "platform/audio/AmbientSynth.h"

#include "platform/audio/ClipSynth.h"
#include "platform/audio/SynthBuffer.h"

#include <cmath>

namespace eng
{

namespace
{

// Multiplies the buffer by 1 + depth · sin(cycles · 2π · u) over the loop u in 0..1: a swell that
// completes whole cycles, so the loop point stays seamless.
void Swell(SynthBuffer& buffer, int cycles, float depth, double phase)
{
    std::vector<float>& s = buffer.Samples();
    const double n = static_cast<double>(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        s[i] *=
            static_cast<float>(1.0 + depth * std::sin(kTwoPi * cycles * static_cast<double>(i) / n + phase));
}

} // namespace

ClipPtr AmbientSynth::TrafficHum(int sampleRate)
{
    SynthBuffer buffer(sampleRate, 12.0, true);
    SynthRng rng{0x7A11u};
    buffer.AddNoiseBed(Biquad::Make(Biquad::Shape::LowPass, 140.0, 0.7, sampleRate), 1.0f, rng);
    buffer.AddNoiseBed(Biquad::Make(Biquad::Shape::BandPass, 420.0, 0.6, sampleRate), 0.12f, rng);
    Swell(buffer, 3, 0.25f, 0.0);
    // Now and then a car passes a street or two away: a broad swell of tyre noise.
    for (double at : {1.5, 5.8, 9.1})
        buffer.AddNoiseBurst(at, 2.5, {Biquad::Shape::BandPass, 700.0f, 0.5f, 1.0f, 0.6f}, 0.08f, rng);
    return buffer.Finish("ambient_hum", 0.7f);
}

ClipPtr AmbientSynth::Wind(int sampleRate)
{
    SynthBuffer buffer(sampleRate, 16.0, true);
    SynthRng rng{0x3E1Du};
    buffer.AddNoiseBed(Biquad::Make(Biquad::Shape::BandPass, 380.0, 0.5, sampleRate), 1.0f, rng);
    buffer.AddNoiseBed(Biquad::Make(Biquad::Shape::BandPass, 1600.0, 1.5, sampleRate), 0.25f, rng);
    Swell(buffer, 2, 0.45f, 1.0);
    // The two swells multiply: the gain stays between 0.55 · 0.85 ≈ 0.47 and 1.45 · 1.15 ≈ 1.67,
    // so the wind never drops out or flips sign.
    Swell(buffer, 5, 0.15f, 0.3);
    return buffer.Finish("ambient_wind", 0.7f);
}

ClipPtr AmbientSynth::Birds(int sampleRate)
{
    SynthBuffer buffer(sampleRate, 12.0, true);
    SynthRng rng{0xB1BDu};
    buffer.AddNoiseBed(Biquad::Make(Biquad::Shape::HighPass, 3000.0, 0.7, sampleRate), 0.02f, rng);
    // Calls of two to six notes, each a quick glide; the singer's pitch and pace vary by call.
    for (int call = 0; call < 14; ++call)
    {
        // Each call gets its own slot of 12/14 s and a random place in it: a draw of 0 puts call 3
        // at 3.5 · 12 / 14 = 3.0 s. Notes of the last call can pass 12 s, which relies on the
        // buffer being circular.
        double at = (call + 0.5 * (rng.Next() + 1.0)) * 12.0 / 14.0;
        const double base = 2600.0 + 1400.0 * (rng.Next() + 1.0);
        // The cast truncates: a draw of 0 gives 4 notes, 0.5 gives 5.
        const int notes = 2 + static_cast<int>(2.0f * (rng.Next() + 1.0f));
        const double pace = 0.06 + 0.04 * (rng.Next() + 1.0);
        const bool falling = rng.Next() > 0.0f;
        for (int k = 0; k < notes; ++k)
        {
            // With base 4000 Hz, a falling note glides from 5000 and a rising one from 3200.
            const double from = base * (falling ? 1.25 : 0.8);
            buffer.AddSweep(at, 0.05, from, base, 0.04, 0.025, 0.5f);
            at += pace;
        }
    }
    return buffer.Finish("ambient_birds", 0.7f);
}

ClipPtr AmbientSynth::Water(int sampleRate)
{
    SynthBuffer buffer(sampleRate, 8.0, true);
    SynthRng rng{0x0A7Eu};
    buffer.AddNoiseBed(Biquad::Make(Biquad::Shape::BandPass, 900.0, 0.6, sampleRate), 1.0f, rng);
    buffer.AddNoiseBed(Biquad::Make(Biquad::Shape::LowPass, 250.0, 0.7, sampleRate), 0.5f, rng);
    Swell(buffer, 4, 0.2f, 0.5);
    // Bubbles: short rising blips.
    for (int b = 0; b < 60; ++b)
    {
        // A draw of 0 lands in the middle, at 4 s.
        const double at = 8.0 * 0.5 * (rng.Next() + 1.0);
        const double hz = 500.0 + 600.0 * (rng.Next() + 1.0);
        buffer.AddSweep(at, 0.03, hz, hz * 1.8, 0.025, 0.012, 0.12f);
    }
    return buffer.Finish("ambient_water", 0.7f);
}

ClipPtr AmbientSynth::CarEngine(int sampleRate)
{
    // Whole-number rates complete whole cycles in the one-second loop (42, 21 and 1), which keeps
    // its ends joined.
    const EngineLayerSettings car{.fundamentalHz = 42,
                                  .partials = 12,
                                  .rolloff = 1.2f,
                                  .firingHz = 21,
                                  .firingDepth = 0.25f,
                                  .beatHz = 1,
                                  .noiseGain = 0.05f,
                                  .noiseCentreHz = 400.0f,
                                  .seed = 53};
    return ClipSynth::EngineLayer("car_engine", car, sampleRate);
}

} // namespace eng
