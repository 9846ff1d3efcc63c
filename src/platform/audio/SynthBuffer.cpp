#include "platform/audio/SynthBuffer.h"

#include "platform/audio/Loudness.h"

#include <algorithm>
#include <cmath>

namespace eng
{

namespace
{

float NoteEnvelope(const Timbre& t, double age, double held)
{
    double level;
    if (age < t.attack)
        level = age / std::max(1e-6, static_cast<double>(t.attack));
    else if (age < t.attack + t.decay)
        level = 1.0 - (1.0 - t.sustain) * (age - t.attack) / std::max(1e-6, static_cast<double>(t.decay));
    else
        level = t.sustain;
    if (age > held)
    {
        // The release starts from wherever the envelope stood when the note was let go.
        double atRelease = NoteEnvelope(t, held, held + 1.0);
        double r = (age - held) / std::max(1e-6, static_cast<double>(t.release));
        level = atRelease * std::max(0.0, 1.0 - r);
    }
    return static_cast<float>(level);
}

} // namespace

Biquad Biquad::Make(Shape shape, double cutoffHz, double q, int sampleRate)
{
    double w0 = kTwoPi * std::clamp(cutoffHz, 1.0, sampleRate * 0.49) / sampleRate;
    double alpha = std::sin(w0) / (2.0 * std::max(q, 0.05));
    double c = std::cos(w0);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (shape)
    {
    case Shape::LowPass:
        b0 = (1 - c) / 2;
        b1 = 1 - c;
        b2 = (1 - c) / 2;
        break;
    case Shape::HighPass:
        b0 = (1 + c) / 2;
        b1 = -(1 + c);
        b2 = (1 + c) / 2;
        break;
    case Shape::BandPass: // 0 dB peak gain
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        break;
    }
    double a0 = 1 + alpha;
    Biquad f;
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
}

float Biquad::Process(float x)
{
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return static_cast<float>(y);
}

SynthBuffer::SynthBuffer(int sampleRate, double seconds, bool circular)
    : mSampleRate(sampleRate), mCircular(circular),
      mSamples(static_cast<size_t>(std::max(1.0, std::round(seconds * sampleRate))), 0.0f)
{
}

void SynthBuffer::Add(int64_t index, float value)
{
    const auto size = static_cast<int64_t>(mSamples.size());
    if (mCircular)
    {
        index %= size;
        if (index < 0) index += size;
    }
    else if (index < 0 || index >= size)
    {
        return;
    }
    mSamples[static_cast<size_t>(index)] += value;
}

void SynthBuffer::AddNote(double start, double duration, double frequency, const Timbre& timbre, float gain)
{
    // Partials above the last non-zero one, or too close to the Nyquist limit, are skipped.
    size_t partials = 0;
    for (size_t k = 0; k < timbre.harmonics.size(); ++k)
        if (timbre.harmonics[k] != 0.0f && frequency * static_cast<double>(k + 1) < mSampleRate * 0.45)
            partials = k + 1;
    if (partials == 0) return;

    const double total = duration + timbre.release;
    const auto first = static_cast<int64_t>(std::llround(start * mSampleRate));
    const auto count = static_cast<int64_t>(std::ceil(total * mSampleRate));
    // The fundamental is a unit phasor (re, im) turned by one step per sample; partial k is its k-th
    // power, built by repeated multiplication, which is far cheaper than a sine per partial per
    // sample. Written out by hand: std::complex multiplication goes through a slow NaN-safe call.
    double re = 1.0, im = 0.0;
    const double baseStep = kTwoPi * frequency / mSampleRate;
    double turnRe = std::cos(baseStep), turnIm = std::sin(baseStep);
    const bool vibrato = timbre.vibratoHz > 0.0f && timbre.vibratoCents != 0.0f;
    for (int64_t i = 0; i < count; ++i)
    {
        const double age = static_cast<double>(i) / mSampleRate;
        double value = 0.0;
        double kRe = re, kIm = im;
        for (size_t k = 0; k < partials; ++k)
        {
            value += timbre.harmonics[k] * kIm;
            const double nextRe = kRe * re - kIm * im;
            kIm = kRe * im + kIm * re;
            kRe = nextRe;
        }
        Add(first + i, gain * NoteEnvelope(timbre, age, duration) * static_cast<float>(value));

        // Vibrato is slow, so the step is refreshed every 16 samples rather than every sample.
        if (vibrato && (i & 15) == 0)
        {
            const double cents = timbre.vibratoCents * std::sin(kTwoPi * timbre.vibratoHz * age);
            const double step = baseStep * std::exp2(cents / 1200.0);
            turnRe = std::cos(step);
            turnIm = std::sin(step);
        }
        const double nextRe = re * turnRe - im * turnIm;
        im = re * turnIm + im * turnRe;
        re = nextRe;
        if ((i & 1023) == 1023)
        {
            // Keep rounding from growing or shrinking the phasor.
            const double length = std::hypot(re, im);
            re /= length;
            im /= length;
        }
    }
}

void SynthBuffer::AddSweep(double start, double length, double fromHz, double toHz, double glide,
                           double decay, float gain)
{
    const auto first = static_cast<int64_t>(std::llround(start * mSampleRate));
    const auto count = static_cast<int64_t>(std::ceil(length * mSampleRate));
    const double ratio = std::log(toHz / fromHz);
    double phase = 0.0;
    for (int64_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / mSampleRate;
        const double g = std::min(1.0, t / std::max(1e-6, glide));
        const double hz = fromHz * std::exp(ratio * g);
        // A 2 ms fade at both ends keeps the burst from clicking on and off.
        const double edge = std::min({1.0, t / 0.002, (length - t) / 0.002});
        Add(first + i,
            gain * static_cast<float>(std::sin(phase) * std::exp(-t / decay) * std::max(0.0, edge)));
        phase += kTwoPi * hz / mSampleRate;
    }
}

void SynthBuffer::AddNoiseBurst(double start, double length, const NoiseShape& shape, float gain,
                                SynthRng& rng)
{
    Biquad filter = Biquad::Make(shape.filter, shape.cutoffHz, shape.q, mSampleRate);
    const auto first = static_cast<int64_t>(std::llround(start * mSampleRate));
    const auto count = static_cast<int64_t>(std::ceil(length * mSampleRate));
    for (int64_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / mSampleRate;
        double env = t < shape.attack ? t / std::max(1e-6f, shape.attack)
                                      : std::exp(-(t - shape.attack) / std::max(1e-6f, shape.decay));
        env *= std::clamp((length - t) / 0.002, 0.0, 1.0);
        Add(first + i, gain * static_cast<float>(env) * filter.Process(rng.Next()));
    }
}

void SynthBuffer::AddNoiseBed(Biquad filter, float gain, SynthRng& rng)
{
    const size_t n = mSamples.size();
    std::vector<float> noise(n);
    for (float& s : noise)
        s = rng.Next();
    if (mCircular)
    {
        for (float s : noise)
            filter.Process(s);
    }
    for (size_t i = 0; i < n; ++i)
        mSamples[i] += gain * filter.Process(noise[i]);
}

void SynthBuffer::Normalise(float peak)
{
    float largest = 0.0f;
    for (float s : mSamples)
        largest = std::max(largest, std::fabs(s));
    if (largest <= 0.0f) return;
    const float scale = peak / largest;
    for (float& s : mSamples)
        s *= scale;
}

ClipPtr SynthBuffer::Finish(std::string name, float peak)
{
    Normalise(peak);
    return std::make_shared<const AudioClip>(std::move(name), mSampleRate, std::move(mSamples), mCircular);
}

ClipPtr SynthBuffer::FinishAtLoudness(std::string name, double lufs, float peakCeiling)
{
    // Scale to the loudness; if that lifts the peaks over the ceiling, round them off with a soft
    // knee (straight below half the ceiling, a tanh curve above that never reaches it) and scale
    // again. The last scaling never passes the ceiling, so at worst the clip ends a little quiet.
    for (int pass = 0; pass < 3; ++pass)
    {
        const float largest = Peak();
        if (largest <= 0.0f) break;
        const double measured = IntegratedLoudness(mSamples, mSampleRate);
        double gain = std::pow(10.0, (lufs - measured) / 20.0);
        const bool last = pass == 2;
        if (last) gain = std::min(gain, static_cast<double>(peakCeiling / largest));
        for (float& s : mSamples)
            s = static_cast<float>(s * gain);
        if (!last) SoftLimit(peakCeiling);
    }
    return std::make_shared<const AudioClip>(std::move(name), mSampleRate, std::move(mSamples), mCircular);
}

float SynthBuffer::Peak() const
{
    float largest = 0.0f;
    for (float s : mSamples)
        largest = std::max(largest, std::fabs(s));
    return largest;
}

void SynthBuffer::SoftLimit(float ceiling)
{
    const float knee = 0.5f * ceiling;
    const float room = ceiling - knee;
    for (float& s : mSamples)
    {
        const float magnitude = std::fabs(s);
        if (magnitude <= knee) continue;
        s = std::copysign(knee + room * std::tanh((magnitude - knee) / room), s);
    }
}

} // namespace eng
