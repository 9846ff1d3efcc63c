#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Loudness.h"
#include "platform/audio/MusicSynth.h"
#include "platform/audio/SynthBuffer.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace eng;

namespace
{

std::vector<float> Tone(double hz, double amplitude, double seconds, int rate)
{
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(amplitude *
                                  std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return s;
}

double BandRms(const std::vector<float>& s, int rate, double low, double high)
{
    Biquad hp = Biquad::Make(Biquad::Shape::HighPass, low, 0.707, rate);
    Biquad lp = Biquad::Make(Biquad::Shape::LowPass, high, 0.707, rate);
    double sum = 0.0;
    for (float x : s)
    {
        const double y = lp.Process(hp.Process(x));
        sum += y * y;
    }
    return std::sqrt(sum / static_cast<double>(s.size()));
}

// Loudness of each bar-long stretch, to see that the piece moves rather than drones.
std::vector<double> Stretches(const std::vector<float>& s, int rate, double seconds)
{
    std::vector<double> out;
    const auto step = static_cast<size_t>(seconds * rate);
    for (size_t at = 0; at + step <= s.size(); at += step)
        out.push_back(IntegratedLoudness(std::span(s.data() + at, step), rate));
    return out;
}

} // namespace

TEST(Loudness, ReadsTheMetersReferenceLevels)
{
    struct Case
    {
        double hz, amplitude, lufs;
    };
    // A full-scale 1 kHz sine reads −3.0 LUFS; 20 dB down reads 20 LU less; the shelf lifts the
    // highs by about 4 dB, the low cut takes 20 Hz down hard.
    const Case cases[] = {{997.0, 1.0, -3.0}, {997.0, 0.1, -23.0}, {8000.0, 0.1, -19.7}};
    for (const Case& c : cases)
        EXPECT_NEAR(IntegratedLoudness(Tone(c.hz, c.amplitude, 3.0, 48000), 48000), c.lufs, 0.4) << c.hz;
    EXPECT_LT(IntegratedLoudness(Tone(20.0, 0.1, 3.0, 48000), 48000), -33.0);
    // Silence after a tone is gated out; pure silence reads far below the gate.
    std::vector<float> half = Tone(997.0, 0.1, 3.0, 48000);
    half.resize(half.size() * 2, 0.0f);
    EXPECT_NEAR(IntegratedLoudness(half, 48000), -23.0, 0.4);
    EXPECT_LT(IntegratedLoudness(std::vector<float>(48000, 0.0f), 48000), -70.0);
}

TEST(Music, LoopsAreLoudEnoughUnclippedAndFullRange)
{
    for (const char* name : {"music_menu", "music_level"})
    {
        SCOPED_TRACE(name);
        ClipPtr clip = ClipLibrary::Builtin().Get(name);
        ASSERT_NE(clip, nullptr);
        const std::vector<float>& s = clip->Samples();
        const int rate = clip->SampleRate();
        float peak = 0.0f;
        for (float x : s)
            peak = std::max(peak, std::fabs(x));
        EXPECT_LE(peak, MusicSynth::kMusicPeakCeiling + 1e-4f);
        EXPECT_NEAR(IntegratedLoudness(s, rate), MusicSynth::kMusicLoudness, 1.5);
        // Bass, the body of the chords and the melody, and some air on top: none more than 30 dB
        // under the strongest.
        const double bands[] = {BandRms(s, rate, 30.0, 150.0), BandRms(s, rate, 150.0, 2000.0),
                                BandRms(s, rate, 2000.0, 8000.0)};
        const double strongest = *std::max_element(std::begin(bands), std::end(bands));
        for (double band : bands)
            EXPECT_GT(20.0 * std::log10(band / strongest), -30.0);
        // No bar-long stretch falls silent.
        for (double lufs : Stretches(s, rate, 2.0))
            EXPECT_GT(lufs, MusicSynth::kMusicLoudness - 10.0);
    }
}

TEST(Music, TheLevelDrivesHarderThanTheMenu)
{
    ClipPtr menu = ClipLibrary::Builtin().Get("music_menu");
    ClipPtr level = ClipLibrary::Builtin().Get("music_level");
    // The level's drums put far more into the top band than the menu's brushes and shaker.
    auto top = [](const ClipPtr& c) { return BandRms(c->Samples(), c->SampleRate(), 6000.0, 16000.0); };
    EXPECT_GT(20.0 * std::log10(top(level) / top(menu)), 6.0);
}

TEST(Music, LoopsAreTheSameMadeOnAWorkerOrHere)
{
    // The library makes the loops on worker threads; the recipe run here gives the same samples.
    ClipPtr direct = MusicSynth::LevelMusic(22050);
    ClipLibrary library = ClipLibrary::CreateBuiltin(22050);
    EXPECT_EQ(library.Get("music_level")->Samples(), direct->Samples());
    EXPECT_TRUE(library.Contains("music_menu"));
}
