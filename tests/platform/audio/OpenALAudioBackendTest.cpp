/*
 * Plays voices through a recorder that renders into a WAV file, then measures the samples in that
 * file instead of trusting the backend's own state. The fixture opens the recorder, a test sets up
 * voices and advances time in 60 Hz frames, and closing the backend completes the file before it
 * is read back. Positions in the recording follow from the seconds run so far, so each test finds
 * its stretches by sample index. The last test covers the factory, which must hand out a working
 * silent backend when the requested output cannot open.
 */
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/audio/AudioBackendFactory.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/engine/Log.h"

#include "platform/audio/SignalTools.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace eng;

namespace
{

// Records through the loopback device into a WAV under the test binary's folder; needs no sound card.
class OpenALRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::filesystem::create_directories(Dir());
        // The test name and process id keep test processes running at the same time from writing
        // to the same file.
        path = (Dir() / (std::string(info->name()) + "-" + std::to_string(::getpid()) + ".wav")).string();
        backend = OpenALAudioBackend::OpenRecorder(path, 44100);
        // A fatal failure here makes GoogleTest skip the test body, so tests can use the backend
        // without a null check; TearDown still runs.
        ASSERT_NE(backend, nullptr);
    }

    void TearDown() override
    {
        // The backend goes first so that it no longer holds the file when it is removed. After
        // Finish the pointer is already null and this does nothing.
        backend.reset();
        std::filesystem::remove(path);
    }

    static std::filesystem::path Dir() { return std::filesystem::path(MB_TEST_BINARY_DIR) / "audio-records"; }

    // Makes a looping voice from a built-in clip but leaves it stopped; the caller decides when
    // its sound enters the recording by calling Play.
    VoiceId Loop(const char* clip, float pitch = 1.0f, float volume = 1.0f)
    {
        VoiceId v = backend->CreateVoice();
        backend->SetClip(v, ClipLibrary::Builtin().Get(clip));
        backend->SetLoop(v, true);
        backend->SetPitch(v, pitch);
        backend->SetVolume(v, volume);
        return v;
    }

    // Runs `seconds` of 60 Hz frames.
    void Run(double seconds)
    {
        // Rounding to whole frames means a length that is no multiple of 1/60 s is off by up to
        // half a frame, about 368 samples at 44100 Hz.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.0)); ++i)
            backend->Update(1.0f / 60.0f);
    }

    // Ends the recording by destroying the backend, then reads the finished file. Anything wanted
    // from the backend must be fetched before this call, because the pointer is null afterwards.
    audiotest::Wav Finish()
    {
        backend.reset();
        return audiotest::ReadWav(path);
    }

    // Root mean square over the half-open range [begin, end); the range must not be empty, since
    // its length is the divisor.
    static double Rms(const std::vector<float>& s, size_t begin, size_t end)
    {
        double sum = 0.0;
        for (size_t i = begin; i < end; ++i)
            sum += static_cast<double>(s[i]) * s[i];
        return std::sqrt(sum / static_cast<double>(end - begin));
    }

    std::string path;
    std::unique_ptr<OpenALAudioBackend> backend;
};

} // namespace

TEST_F(OpenALRecordTest, PitchScalesTheRecordedEngineFrequency)
{
    VoiceId v = Loop("engine_mid");
    backend->Play(v);
    Run(1.5);
    backend->SetPitch(v, 1.5f);
    Run(1.5);
    audiotest::Wav wav = Finish();
    ASSERT_TRUE(wav.valid);
    ASSERT_EQ(wav.sampleRate, 44100);
    // One second from each stretch, clear of the change.
    const double slow = audiotest::DominantFrequency(wav.mono, 11025, 44100, 44100, 30.0, 1000.0);
    // The pitch changes at sample 66150 (1.5 s). The first window covers 11025 to 55125 and this
    // one 77175 to 121275, so both keep a quarter second away from the change and from the ends.
    const double fast = audiotest::DominantFrequency(wav.mono, 66150 + 11025, 44100, 44100, 30.0, 1000.0);
    EXPECT_NEAR(slow, 110.0, 0.5);
    // The ratio is checked apart from the absolute frequency: 110 Hz at pitch 1.5 should give
    // about 165 Hz.
    EXPECT_NEAR(fast / slow, 1.5, 0.005);
}

TEST_F(OpenALRecordTest, RendersExactlyTheUpdatedTimeAndKeepsTheHeaderValid)
{
    VoiceId v = Loop("siren");
    backend->Play(v);
    // 90 frames of 1/60 s plus one odd frame: 1.5 s + 7 ms, fractions of a frame carried over.
    Run(1.5);
    backend->Update(0.007f);
    // 1.507 s at 44100 Hz is 66458.7, rounded to 66459. A 60 Hz frame is exactly 735 samples, so
    // only the last 7 ms leaves a fraction, and one sample of slack covers it.
    const uint64_t expected = std::llround((1.5 + 0.007) * 44100);
    EXPECT_NEAR(static_cast<double>(backend->RecordedFrames()), static_cast<double>(expected), 1.0);

    // While still recording, the file on disk is a valid WAV covering at least the first second.
    audiotest::Wav partial = audiotest::ReadWav(path);
    ASSERT_TRUE(partial.valid);
    EXPECT_GE(partial.mono.size(), 44100u);
    // The header may lag behind what has been rendered, but it must never claim more.
    EXPECT_LE(partial.mono.size(), backend->RecordedFrames());

    // Taken before Finish, which destroys the backend that keeps the count.
    const uint64_t frames = backend->RecordedFrames();
    audiotest::Wav wav = Finish();
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.mono.size(), frames);
    // The 44-byte header plus the data must account for the whole file, with no bytes left over.
    EXPECT_EQ(static_cast<long>(44 + wav.dataBytes), wav.fileBytes);
    EXPECT_GT(Rms(wav.mono, 0, wav.mono.size()), 0.05);
}

TEST_F(OpenALRecordTest, GainIsClampedMutedAndScaledByMasterOnOutput)
{
    // Four one-second stretches (one loop length each, so each covers the same loop phase):
    // volume 1, volume 1.7 (sounds as 1), muted, master volume 0.
    VoiceId v = Loop("engine_low");
    backend->Play(v);
    Run(1.0);
    backend->SetVolume(v, 1.7f);
    Run(1.0);
    backend->SetMute(v, true);
    Run(1.0);
    // Unmuting first makes the master volume the only possible cause of silence in the last
    // stretch.
    backend->SetMute(v, false);
    backend->SetMasterVolume(0.0f);
    Run(1.0);
    EXPECT_EQ(backend->Volume(v), 1.7f);
    EXPECT_TRUE(backend->IsPlaying(v));
    audiotest::Wav wav = Finish();
    ASSERT_TRUE(wav.valid);
    ASSERT_GE(wav.mono.size(), 4u * 44100u);

    // 2205 samples at 44100 Hz are the 50 ms; the last stretch needs no margin at its end because
    // nothing changes there.
    const size_t s = 44100, margin = 2205; // skip 50 ms around each change
    const double full = Rms(wav.mono, margin, s - margin);
    const double over = Rms(wav.mono, s + margin, 2 * s - margin);
    const double muted = Rms(wav.mono, 2 * s + margin, 3 * s - margin);
    const double master = Rms(wav.mono, 3 * s + margin, 4 * s);
    EXPECT_GT(full, 0.1);
    EXPECT_NEAR(over / full, 1.0, 0.01);
    // Mute and master volume 0 must give exact zeros, not just a very quiet signal.
    EXPECT_EQ(muted, 0.0);
    EXPECT_EQ(master, 0.0);
}

TEST_F(OpenALRecordTest, OneShotsEndAndPauseHoldsTheMix)
{
    ClipPtr click = ClipLibrary::Builtin().Get("warning");
    VoiceId once = backend->CreateVoice();
    backend->SetClip(once, click);
    backend->Play(once);
    // The extra 0.1 s carries the one-shot past its end, so it must have stopped and gone back to
    // position 0.
    Run(click->Length() + 0.1);
    EXPECT_FALSE(backend->IsPlaying(once));
    EXPECT_EQ(backend->PlaybackTime(once), 0.0);

    VoiceId v = Loop("music_menu");
    backend->Play(v);
    Run(0.5);
    backend->PauseAll();
    const double heldAt = backend->PlaybackTime(v);
    // Frames keep being rendered during the pause, so the file gains half a second of silence
    // while the voice holds its position.
    Run(0.5);
    EXPECT_TRUE(backend->IsPlaying(v));
    EXPECT_NEAR(backend->PlaybackTime(v), heldAt, 1e-6);
    backend->UnpauseAll();
    Run(0.25);
    EXPECT_NEAR(backend->PlaybackTime(v), heldAt + 0.25, 0.03);

    audiotest::Wav wav = Finish();
    ASSERT_TRUE(wav.valid);
    // Where the pause begins in samples: the one-shot's run plus 0.5 s of music. Run rounds to
    // whole frames, so this can be off by about 368 samples, which the 2205-sample margins below
    // absorb.
    const size_t pauseStart = static_cast<size_t>((click->Length() + 0.1 + 0.5) * 44100);
    EXPECT_EQ(Rms(wav.mono, pauseStart + 2205, pauseStart + 22050 - 2205), 0.0);
    EXPECT_GT(Rms(wav.mono, pauseStart + 22050 + 2205, wav.mono.size()), 0.01);
}

TEST_F(OpenALRecordTest, PanPlacesAVoiceWithoutChangingItsLevel)
{
    // Each second a different pan, anything not a number centred; the level in the mix (mono or
    // the channels averaged) stays the same: panning never fades a voice the way distance would.
    VoiceId v = Loop("engine_mid", 1.0f, 0.5f);
    backend->Play(v);
    // 7.0 lies outside the -1 to 1 range and the last entry is not a number; both must still give
    // a voice at the usual level.
    const float pans[] = {0.0f, -1.0f, 1.0f, 0.5f, 7.0f, std::nanf("")};
    for (float pan : pans)
    {
        backend->SetPan(v, pan);
        Run(1.0);
    }
    audiotest::Wav wav = Finish();
    ASSERT_TRUE(wav.valid);
    const auto second = static_cast<size_t>(wav.sampleRate);
    // The first quarter second after each pan change is skipped, and the centred stretch is the
    // reference: 1.5 dB allows a ratio of roughly 0.84 to 1.19.
    const double centred = Rms(wav.mono, second / 4, second);
    for (size_t k = 1; k < std::size(pans); ++k)
        EXPECT_NEAR(20.0 * std::log10(Rms(wav.mono, k * second + second / 4, (k + 1) * second) / centred),
                    0.0, 1.5)
            << pans[k];
}

TEST(AudioBackendFactory, FallsBackToTheNullBackendWhenNothingOpens)
{
    struct Case
    {
        AudioBackendSettings settings;
        const char* logged; // fragment of the line explaining the fallback
    };
    const Case cases[] = {
        {{AudioOutput::Device, "no such sound device 7f3a", "", 44100}, "no such sound device 7f3a"},
        {{AudioOutput::Record, "", "/nonexistent-folder-for-audio-tests/out.wav", 44100},
         "nonexistent-folder"},
        {{AudioOutput::Record, "", "", 44100}, "without a file name"},
    };
    for (const Case& c : cases)
    {
        // Log lines are numbered, so searching from this mark finds only what this case wrote and
        // not a similar line from earlier.
        const uint64_t before = Log::LastNumber();
        std::unique_ptr<AudioBackend> backend = CreateAudioBackend(c.settings);
        ASSERT_NE(backend, nullptr);
        EXPECT_STREQ(backend->Name(), "null") << c.logged;
        EXPECT_FALSE(backend->IsRecording());
        EXPECT_TRUE(Log::Contains(c.logged, before)) << c.logged;
        // The stand-in works like any backend.
        VoiceId v = backend->CreateVoice();
        backend->SetClip(v, ClipLibrary::Builtin().Get("click"));
        backend->Play(v);
        // One second outlasts the click, so the silent backend must have ended the voice by
        // itself.
        backend->Update(1.0f);
        EXPECT_FALSE(backend->IsPlaying(v));
    }

    // Asking for no output gives the same silent backend directly, as a choice and not as a
    // fallback.
    std::unique_ptr<AudioBackend> silent = CreateAudioBackend({AudioOutput::None, "", "", 44100});
    EXPECT_STREQ(silent->Name(), "null");
}
