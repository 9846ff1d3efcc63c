/*
 * Measures how loud a signal sounds as a single figure. Samples pass through two filters and are
 * squared, the squares are averaged over overlapping blocks, and two gating passes choose which
 * blocks count. Averages are taken on mean squares and turned into decibels just for comparing and
 * returning.
 */
#include "platform/audio/Loudness.h"

#include "platform/audio/SynthBuffer.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace eng
{

namespace
{

constexpr double kAbsoluteGate = -70.0;
// Relative to the mean of the first pass, not an absolute level.
constexpr double kRelativeGate = -10.0;

Biquad HeadShelf(int sampleRate)
{
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tangent maps the analogue corner onto the digital filter, so the coefficients follow the
    // sample rate instead of being fixed for one.
    const double k = std::tan(std::numbers::pi * f0 / sampleRate);
    // Gain at the top of the band, about 1.585; at zero frequency the shelf has gain 1.
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    f.b0 = (vh + vb * k / q + k * k) / a0;
    f.b1 = 2.0 * (k * k - vh) / a0;
    f.b2 = (vh - vb * k / q + k * k) / a0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}

Biquad LowCut(int sampleRate)
{
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / sampleRate);
    const double a0 = 1.0 + k / q + k * k;
    Biquad f;
    // These three sum to zero, so a constant offset in the signal adds nothing once the filter
    // settles.
    f.b0 = 1.0;
    f.b1 = -2.0;
    f.b2 = 1.0;
    f.a1 = 2.0 * (k * k - 1.0) / a0;
    f.a2 = (1.0 - k / q + k * k) / a0;
    return f;
}

double ToLufs(double meanSquare)
{
    // A mean square of 1 gives -0.691. Zero has no logarithm, so silence gets -200, far below the
    // absolute gate.
    return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10(meanSquare) : -200.0;
}

} // namespace

double IntegratedLoudness(std::span<const float> mono, int sampleRate)
{
    if (sampleRate <= 0 || mono.empty()) return -200.0;
    Biquad shelf = HeadShelf(sampleRate);
    Biquad cut = LowCut(sampleRate);
    std::vector<double> squared(mono.size());
    for (size_t i = 0; i < mono.size(); ++i)
    {
        const double y = cut.Process(shelf.Process(mono[i]));
        squared[i] = y * y;
    }
    const size_t block = static_cast<size_t>(0.4 * sampleRate);
    // At 44100 Hz a block is 17640 samples and a hop 4410, so one second yields 7 blocks.
    const size_t hop = block / 4;
    std::vector<double> blocks;
    // A signal shorter than one block is measured whole, as a single block.
    if (mono.size() < block)
    {
        double sum = 0.0;
        for (double s : squared)
            sum += s;
        blocks.push_back(sum / static_cast<double>(mono.size()));
    }
    else
    {
        // A running sum over the window, so the cost stays linear in the length.
        double sum = 0.0;
        for (size_t i = 0; i < block; ++i)
            sum += squared[i];
        for (size_t start = 0;; start += hop)
        {
            blocks.push_back(sum / static_cast<double>(block));
            // Stops before a window would run past the end, which also keeps i + block in range
            // below. Leftover samples that fill no further window are not measured.
            if (start + hop + block > mono.size()) break;
            for (size_t i = start; i < start + hop; ++i)
                sum += squared[i + block] - squared[i];
        }
    }
    auto gatedMean = [&](double gate)
    {
        double sum = 0.0;
        size_t count = 0;
        for (double z : blocks)
            if (ToLufs(z) > gate)
            {
                sum += z;
                ++count;
            }
        return count > 0 ? sum / static_cast<double>(count) : 0.0;
    };
    const double ungated = gatedMean(kAbsoluteGate);
    if (ungated <= 0.0) return ToLufs(ungated);
    // A first-pass mean of -20 LUFS puts this gate at -30.
    return ToLufs(gatedMean(ToLufs(ungated) + kRelativeGate));
}

} // namespace eng
