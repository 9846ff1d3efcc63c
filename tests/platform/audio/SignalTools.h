#pragma once

// Small signal helpers shared by the sound tests: a WAV reader, a frequency estimate and a loop-seam
// measure.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace audiotest
{

struct Wav
{
    bool valid = false;
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    uint32_t riffSize = 0;  // as the header says
    uint32_t dataBytes = 0; // as the header says
    long fileBytes = 0;
    std::vector<float> mono; // the first channel, -1..1, only what the header covers
};

inline uint32_t Le32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline uint16_t Le16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Reads a canonical 44-byte-header PCM WAV (what our writer produces).
inline Wav ReadWav(const std::string& path)
{
    Wav wav;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return wav;
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    wav.fileBytes = static_cast<long>(bytes.size());
    if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 16) != "WAVEfmt " ||
        std::string(bytes.begin() + 36, bytes.begin() + 40) != "data" || Le16(&bytes[20]) != 1)
        return wav;
    wav.riffSize = Le32(&bytes[4]);
    wav.channels = Le16(&bytes[22]);
    wav.sampleRate = static_cast<int>(Le32(&bytes[24]));
    wav.bitsPerSample = Le16(&bytes[34]);
    wav.dataBytes = Le32(&bytes[40]);
    if (wav.channels < 1 || wav.bitsPerSample != 16 ||
        44 + static_cast<uint64_t>(wav.dataBytes) > bytes.size() || wav.riffSize != 36 + wav.dataBytes)
        return wav;
    const size_t frames = wav.dataBytes / (2u * static_cast<unsigned>(wav.channels));
    wav.mono.resize(frames);
    for (size_t i = 0; i < frames; ++i)
    {
        const auto raw = static_cast<int16_t>(Le16(&bytes[44 + 2 * i * static_cast<size_t>(wav.channels)]));
        wav.mono[i] = static_cast<float>(raw) / 32767.0f;
    }
    wav.valid = true;
    return wav;
}

// Power at `hz` of already windowed samples (Goertzel recurrence).
inline double PowerAt(const std::vector<double>& windowed, int rate, double hz)
{
    const double c = 2.0 * std::cos(2.0 * std::numbers::pi * hz / rate);
    double s1 = 0.0, s2 = 0.0;
    for (double x : windowed)
    {
        const double s0 = x + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// The strongest frequency between minHz and maxHz in samples [begin, begin + count), to about
// 0.05 Hz (Hann window, a 1 Hz scan, then a fine scan around the best).
inline double DominantFrequency(const std::vector<float>& s, size_t begin, size_t count, int rate,
                                double minHz, double maxHz)
{
    std::vector<double> windowed(count);
    for (size_t i = 0; i < count; ++i)
        windowed[i] = s[begin + i] *
                      (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / (count - 1)));
    double best = minHz, bestPower = -1.0;
    auto consider = [&](double hz)
    {
        const double p = PowerAt(windowed, rate, hz);
        if (p > bestPower)
        {
            bestPower = p;
            best = hz;
        }
    };
    for (double hz = minHz; hz <= maxHz; hz += 1.0)
        consider(hz);
    const double coarse = best;
    for (double hz = coarse - 1.0; hz <= coarse + 1.0; hz += 0.05)
        consider(hz);
    return best;
}

// How much the join from the last sample back to the first stands out from the steps around it:
// the larger of the first and second differences across the join, each divided by the RMS of the
// same difference over `window` samples on either side. A seamless loop scores about 1; a jump or
// a kink at the join scores far higher.
inline double SeamScore(const std::vector<float>& s, size_t window = 64)
{
    const size_t n = s.size();
    std::vector<double> joined;
    for (size_t i = n - window; i < n; ++i)
        joined.push_back(s[i]);
    for (size_t i = 0; i < window; ++i)
        joined.push_back(s[i]);
    const size_t seam = window; // joined[seam] is the clip's first sample
    double worst = 0.0;
    for (int order = 1; order <= 2; ++order)
    {
        std::vector<double> d(joined.size() - static_cast<size_t>(order));
        for (size_t i = 0; i < d.size(); ++i)
            d[i] = order == 1 ? joined[i + 1] - joined[i] : joined[i + 2] - 2 * joined[i + 1] + joined[i];
        // Differences that straddle the seam: first differences at seam-1, second at seam-2 and seam-1.
        double rms = 0.0;
        size_t count = 0;
        double atSeam = 0.0;
        for (size_t i = 0; i < d.size(); ++i)
        {
            const bool straddles = i + static_cast<size_t>(order) >= seam && i < seam;
            if (straddles)
                atSeam = std::max(atSeam, std::fabs(d[i]));
            else
            {
                rms += d[i] * d[i];
                ++count;
            }
        }
        rms = std::sqrt(rms / static_cast<double>(count));
        worst = std::max(worst, atSeam / std::max(rms, 1e-9));
    }
    return worst;
}

} // namespace audiotest
