// The bike's sound as a player hears it, from a recording of a ride into the proving ground's wall.

#include "BikeTestSupport.h"
#include "platform/audio/SignalTools.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <vector>

using namespace biketest;

namespace
{

constexpr int kRate = 44100;

struct RideRecording
{
    audiotest::Wav wav;
    int impactStep = -1;            // step at which the impact sound started
    std::vector<float> pitchByStep; // engine pitch (the layers' playback rate) per step
    std::vector<int> gearByStep;
};

// Full throttle from rest along the dirt field, clear of the ramp, into the wall.
RideRecording RecordRideIntoTheWall()
{
    const std::filesystem::path dir = std::filesystem::path(MB_TEST_BINARY_DIR) / "audio-records";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / ("ride-" + std::to_string(::getpid()) + ".wav")).string();
    RideRecording r;
    {
        RigOptions options = Model(kRoadster);
        options.provingGround = true;
        options.recordAudio = path;
        options.tweak = [](game::BikeControl& b)
        { b.transform()->SetPosition(eng::Vec3(55.0f, 0.5f, -745.0f)); };
        BikeRig rig(options);
        rig.Seconds(1.0f);
        rig.Axis("Vertical", 1.0f);
        for (int i = 0; i < 900 && (r.impactStep < 0 || i < r.impactStep + 75); ++i)
        {
            rig.Steps(1);
            r.pitchByStep.push_back(rig.bike->Pitch);
            r.gearByStep.push_back(rig.bike->currentGear);
            if (r.impactStep < 0 && rig.bike->bikeSounds.lowCrash->isPlaying()) r.impactStep = i;
        }
    }
    r.wav = audiotest::ReadWav(path);
    std::filesystem::remove(path);
    return r;
}

double Rms(const std::vector<float>& s, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(end - begin, 1)));
}

// Sample index of the start of step `step` after the rig's first second.
size_t SampleAt(int step)
{
    return static_cast<size_t>((1.0 + (step + 1) * kStep) * kRate);
}

} // namespace

TEST(BikeSound, RideIntoTheWallNeverClipsAndTheImpactStandsOut)
{
    const RideRecording r = RecordRideIntoTheWall();
    ASSERT_TRUE(r.wav.valid);
    ASSERT_GE(r.impactStep, 0) << "reached the wall";
    float peak = 0.0f;
    for (float s : r.wav.mono)
        peak = std::max(peak, std::fabs(s));
    const double peakDb = 20.0 * std::log10(std::max(peak, 1e-9f));
    std::printf("peak %.2f dBFS\n", peakDb);
    EXPECT_LT(peakDb, -1.0);

    const size_t hit = SampleAt(r.impactStep);
    ASSERT_LT(hit + kRate / 20, r.wav.mono.size());
    const double impact = Rms(r.wav.mono, hit, hit + kRate / 20);
    const double engine = Rms(r.wav.mono, hit - kRate / 2, hit);
    const double standOut = 20.0 * std::log10(impact / engine);
    std::printf("impact %.1f dB over the engine\n", standOut);
    EXPECT_GE(standOut, 6.0);
}

// The engine's fundamental, tracked on the recording, climbs through a gear and drops at the
// upshift that ends it.
TEST(BikeSound, EnginePitchRisesThroughAGearAndDropsAtTheUpshift)
{
    const RideRecording r = RecordRideIntoTheWall();
    ASSERT_TRUE(r.wav.valid);
    // Third gear: from 1 s after the shift into it to the step of the shift out of it.
    int into = -1, outOf = -1;
    for (size_t i = 1; i < r.gearByStep.size(); ++i)
    {
        if (into < 0 && r.gearByStep[i] == 3 && r.gearByStep[i - 1] == 2) into = static_cast<int>(i);
        if (outOf < 0 && r.gearByStep[i] == 4 && r.gearByStep[i - 1] == 3) outOf = static_cast<int>(i);
    }
    ASSERT_GT(into, 0);
    ASSERT_GT(outOf, into + 75) << "third gear lasts past its settling";
    // The high layer leads at full throttle: 220 Hz at pitch 1. A 0.2 s window around each point.
    const auto fundamental = [&](int step)
    {
        const double expected = 220.0 * r.pitchByStep[static_cast<size_t>(step)];
        const size_t window = kRate / 5;
        return audiotest::DominantFrequency(r.wav.mono, SampleAt(step) - window / 2, window, kRate,
                                            expected * 0.8, expected * 1.25);
    };
    const int early = into + 50;
    const int late = outOf - 5;
    const double f1 = fundamental(early);
    const double f2 = fundamental(late);
    const double after = fundamental(outOf + 25);
    std::printf("third gear %.1f Hz -> %.1f Hz, after the upshift %.1f Hz\n", f1, f2, after);
    EXPECT_GT(f2, f1 * 1.03) << "rises with the revs";
    EXPECT_LT(after, f2 * 0.97) << "drops at the upshift";
    EXPECT_NEAR(f2, 220.0 * r.pitchByStep[static_cast<size_t>(late)], 3.0) << "follows the engine's pitch";
}
