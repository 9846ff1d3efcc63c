/*
 * Checks the built-in sound clips as data, with no playback: their names, levels, lengths, loop
 * joins, pitch and repeatability. Most tests walk the library's own list of names, so a new clip
 * is covered as soon as it is added, but the expected names and the lists of loops and music here
 * must be extended with it. The seam measure used on the loops is first tried on plain sine waves
 * whose joins are known to be good or bad.
 */
#include "platform/audio/ClipLibrary.h"
#include "platform/engine/Log.h"

#include "platform/audio/SignalTools.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <numbers>

using namespace eng;

namespace
{

const ClipLibrary& Library()
{
    return ClipLibrary::Builtin();
}

// Fills n samples with the given number of periods. With a whole number, the sample after the last
// would equal the first, so the wave loops cleanly: 10 cycles in 4410 samples is 441 samples a
// period. A fraction breaks the join.
std::vector<float> Sine(double cycles, size_t n)
{
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * cycles * static_cast<double>(i) / n));
    return s;
}

} // namespace

TEST(ClipLibrary, HasEveryNamedClipAndOnlyThose)
{
    const std::vector<std::string> expected{
        "ambient_birds", "ambient_hum",      "ambient_water", "ambient_wind", "car_engine",
        "click",         "engine_high",      "engine_low",    "engine_mid",   "gear_change",
        "impact",        "jingle_completed", "jingle_failed", "music_level",  "music_menu",
        "nitro",         "rolling",          "siren",         "skid",         "warning"};
    // The vectors are compared in order, so the names must come back sorted as well as complete.
    EXPECT_EQ(Library().Names(), expected);

    uint64_t before = Log::LastNumber();
    // An unknown name gives a null clip and a log line that contains the name; it does not throw.
    EXPECT_EQ(Library().Get("engine_turbo"), nullptr);
    EXPECT_TRUE(Log::Contains("engine_turbo", before));
}

TEST(ClipLibrary, EveryClipIsAudibleMonoAndInRange)
{
    const std::vector<std::string> loops{"ambient_birds", "ambient_hum", "ambient_water", "ambient_wind",
                                         "car_engine",    "engine_high", "engine_low",    "engine_mid",
                                         "music_level",   "music_menu",  "nitro",         "rolling",
                                         "siren",         "skid"};
    const std::vector<std::string> music{"music_level", "music_menu"};
    for (const std::string& name : Library().Names())
    {
        SCOPED_TRACE(name);
        ClipPtr clip = Library().Get(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clip->SampleRate(), 44100);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_GT(clip->Length(), 0.02);
        // Music runs long enough not to wear on a player who stays a few minutes; effects are short.
        const bool isMusic = std::find(music.begin(), music.end(), name) != music.end();
        EXPECT_LE(clip->Length(), isMusic ? 60.0 : 16.0);
        if (isMusic)
        {
            EXPECT_GE(clip->Length(), 30.0);
        }
        float peak = 0.0f;
        double energy = 0.0;
        for (float s : clip->Samples())
        {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
            energy += static_cast<double>(s) * s;
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.5f);
        // The root mean square guards against a clip that passes the peak check on one spike and
        // is otherwise near silence.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(clip->SampleCount())), 0.02);
        const bool shouldLoop = std::find(loops.begin(), loops.end(), name) != loops.end();
        // A clip missing from the loops list is expected to be a one-shot, so this fails in both
        // directions: a loop not marked as one, or a one-shot marked loopable.
        EXPECT_EQ(clip->IsLoopable(), shouldLoop);
        // One-shots start and end quietly, so they never click on or off.
        if (!shouldLoop)
        {
            EXPECT_LT(std::fabs(clip->Samples().back()), 0.01f);
        }
    }
}

TEST(ClipLibrary, SeamScoreTellsASeamlessLoopFromAClick)
{
    EXPECT_LT(audiotest::SeamScore(Sine(10.0, 4410)), 2.0);
    // After 10.25 cycles the wave ends near 1 and restarts at 0, a jump in value. After 10.5 it
    // ends near 0 but falling, and restarts rising, so only the slope breaks. The limit of 5 used
    // for the real clips lies between the good and bad scores here.
    EXPECT_GT(audiotest::SeamScore(Sine(10.25, 4410)), 20.0); // jump at the join
    EXPECT_GT(audiotest::SeamScore(Sine(10.5, 4410)), 20.0);  // kink at the join
}

TEST(ClipLibrary, LoopingClipsRepeatWithoutAClick)
{
    for (const std::string& name : Library().Names())
    {
        ClipPtr clip = Library().Get(name);
        if (clip->IsLoopable())
        {
            EXPECT_LT(audiotest::SeamScore(clip->Samples()), 5.0) << name;
        }
    }
}

TEST(ClipLibrary, EngineLayersHoldWholeCyclesOfRisingFundamentals)
{
    struct Case
    {
        const char* name;
        double fundamentalHz;
    };
    const Case cases[] = {{"engine_low", 56.0}, {"engine_mid", 110.0}, {"engine_high", 220.0}};
    for (const Case& c : cases)
    {
        ClipPtr clip = Library().Get(c.name);
        const double hz = audiotest::DominantFrequency(clip->Samples(), 0, clip->SampleCount(),
                                                       clip->SampleRate(), 30.0, 1000.0);
        EXPECT_NEAR(hz, c.fundamentalHz, 0.2) << c.name;
        // A loop joins in phase only if it holds whole cycles. For example, 56 Hz over 2 s is 112
        // cycles, while 2.01 s would be 112.56, which is 0.44 from the nearest whole number and
        // fails.
        const double cycles = hz * clip->Length();
        EXPECT_NEAR(cycles, std::round(cycles), 0.2) << c.name;
    }
}

TEST(ClipLibrary, SynthesisIsDeterministicAndFollowsTheSampleRate)
{
    // Samples are compared for exact equality, so any noise in the synthesis must come out the
    // same on each build of the library.
    ClipLibrary again = ClipLibrary::CreateBuiltin(44100);
    for (const std::string& name : Library().Names())
        EXPECT_EQ(again.Get(name)->Samples(), Library().Get(name)->Samples()) << name;

    // Another device's rate, and the rate of output nobody hears: the same clips, lengths and
    // loops, every sample finite and in range.
    for (int rate : {48000, ClipLibrary::kSilentSampleRate})
    {
        ClipLibrary other = ClipLibrary::CreateBuiltin(rate);
        for (const std::string& name : Library().Names())
        {
            SCOPED_TRACE(fmt::format("{} at {} Hz", name, rate));
            ClipPtr clip = other.Get(name);
            ASSERT_NE(clip, nullptr);
            EXPECT_EQ(clip->SampleRate(), rate);
            // Lengths may differ slightly because a clip holds a whole number of samples at either
            // rate.
            EXPECT_NEAR(clip->Length(), Library().Get(name)->Length(), 1e-3);
            EXPECT_EQ(clip->IsLoopable(), Library().Get(name)->IsLoopable());
            for (float sample : clip->Samples())
                ASSERT_TRUE(std::isfinite(sample) && std::fabs(sample) <= 1.0f);
            // The join is scored at 48000 Hz alone; at the silent rate the loop flag, length and
            // sample range are what is checked.
            if (clip->IsLoopable() && rate == 48000)
            {
                EXPECT_LT(audiotest::SeamScore(clip->Samples()), 5.0);
            }
        }
    }
}
