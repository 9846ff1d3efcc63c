// Prints what a 16-bit PCM WAV holds, for listening by analysis: length, peak, integrated
// loudness, the level of four frequency bands and the loudness of each stretch of `--window`
// seconds (5 by default). Used on what `--record-audio` writes.
//
//   audio-report FILE.wav [--window SECONDS]

#include "platform/audio/Loudness.h"
#include "platform/audio/SynthBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace
{

// Filled by ReadPcm and meaningful only when that returns true. Samples run from -1 to just under
// 1, one for each frame.
struct Pcm
{
    int rate = 0;
    int channels = 0;
    std::vector<float> mono; // the channels averaged
};

// Reads a little-endian number from its highest byte down: the bytes 44 AC give 0xAC, then 0xAC44
// = 44100. The caller makes sure the bytes exist, and no more than four fit the result.
uint32_t Le(const std::vector<unsigned char>& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

// Walks the chunks, so a file with extra chunks before "data" reads too.
bool ReadPcm(const char* path, Pcm& pcm)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened gives an empty buffer and fails here too, so main needs no
    // separate check.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    int bits = 0;
    for (size_t at = 12; at + 8 <= b.size();)
    {
        const uint32_t size = Le(b, at + 4, 4);
        const size_t body = at + 8;
        // A chunk that claims more bytes than are left fails the whole read, so a cut-off
        // recording is refused rather than measured in part.
        if (body + size > b.size()) return false;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16)
        {
            if (Le(b, body, 2) != 1) return false;
            pcm.channels = static_cast<int>(Le(b, body + 2, 2));
            pcm.rate = static_cast<int>(Le(b, body + 4, 4));
            bits = static_cast<int>(Le(b, body + 14, 2));
        }
        else if (std::memcmp(b.data() + at, "data", 4) == 0)
        {
            // bits stays 0 until a "fmt " chunk has been read, so sample data that comes before
            // its format is refused.
            if (bits != 16 || pcm.channels < 1 || pcm.rate <= 0) return false;
            // The division drops an incomplete last frame: 10 bytes of stereo give 2 frames.
            const size_t frames = size / (2u * static_cast<size_t>(pcm.channels));
            pcm.mono.resize(frames);
            for (size_t f = 0; f < frames; ++f)
            {
                // The cast to int16_t restores the sign, turning 0xFFFF into -1 instead of 65535.
                // One division then averages and scales: stereo samples 16384 and 0 give 16384 /
                // 65536 = 0.25.
                float sum = 0.0f;
                for (int c = 0; c < pcm.channels; ++c)
                    sum += static_cast<int16_t>(
                        Le(b, body + 2 * (f * pcm.channels + static_cast<size_t>(c)), 2));
                pcm.mono[f] = sum / (32768.0f * static_cast<float>(pcm.channels));
            }
            return true;
        }
        // RIFF chunks start at even offsets, so an odd size is followed by a padding byte: a size
        // of 5 moves on by 6.
        at = body + size + (size & 1u);
    }
    return false;
}

// Takes a linear level, peak or RMS, where 1 is full scale: 0.5 gives about -6 dB. Silence gets a
// floor of -200, since the logarithm of 0 is minus infinity.
double Db(double rms)
{
    return rms > 0.0 ? 20.0 * std::log10(rms) : -200.0;
}

// Isolates the band with a high-pass at its lower edge followed by a low-pass at its upper edge.
// The slopes are gradual, so a tone near an edge also counts in the neighbouring band. The filters
// carry state from sample to sample, hence a new pair for each call.
double BandRms(const std::vector<float>& s, int rate, double lowHz, double highHz)
{
    using eng::Biquad;
    Biquad hp = Biquad::Make(Biquad::Shape::HighPass, lowHz, 0.707, rate);
    Biquad lp = Biquad::Make(Biquad::Shape::LowPass, highHz, 0.707, rate);
    double sum = 0.0;
    for (float x : s)
    {
        const double y = lp.Process(hp.Process(x));
        sum += y * y;
    }
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: audio-report FILE.wav [--window SECONDS]\n");
        return 2;
    }
    double window = 5.0;
    // Arguments are taken in pairs, so a last "--window" with no value is ignored. Text that atof
    // cannot read gives 0 and is raised to 0.5.
    for (int i = 2; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "--window") == 0) window = std::max(0.5, std::atof(argv[i + 1]));
    Pcm pcm;
    if (!ReadPcm(argv[1], pcm))
    {
        std::fprintf(stderr, "audio-report: %s is not a 16-bit PCM WAV file\n", argv[1]);
        return 1;
    }
    const std::vector<float>& s = pcm.mono;
    float peak = 0.0f;
    double sum = 0.0;
    for (float x : s)
    {
        peak = std::max(peak, std::fabs(x));
        sum += static_cast<double>(x) * x;
    }
    std::printf("file %s: %d Hz, %d channel(s), %.2f s\n", argv[1], pcm.rate, pcm.channels,
                static_cast<double>(s.size()) / pcm.rate);
    std::printf("peak %.1f dBFS, rms %.1f dBFS, loudness %.1f LUFS (channels averaged)\n", Db(peak),
                Db(s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()))),
                eng::IntegratedLoudness(s, pcm.rate));
    // The lowest band starts at 10 Hz rather than 0, which keeps a constant offset from counting
    // as bass.
    std::printf("bands: <150 Hz %.1f dB, 150-2k %.1f dB, 2k-6k %.1f dB, >6k %.1f dB\n",
                Db(BandRms(s, pcm.rate, 10.0, 150.0)), Db(BandRms(s, pcm.rate, 150.0, 2000.0)),
                Db(BandRms(s, pcm.rate, 2000.0, 6000.0)), Db(BandRms(s, pcm.rate, 6000.0, 20000.0)));
    const auto step = static_cast<size_t>(window * pcm.rate);
    for (size_t at = 0; at < s.size(); at += step)
    {
        // The last stretch takes what is left: 12 s in windows of 5 gives 5, 5 and 2.
        const size_t n = std::min(step, s.size() - at);
        std::printf("  %6.1f s: %.1f LUFS\n", static_cast<double>(at) / pcm.rate,
                    eng::IntegratedLoudness(std::span(s.data() + at, n), pcm.rate));
    }
    return 0;
}
