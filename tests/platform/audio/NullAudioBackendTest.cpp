/*
 * Steps a backend with no sound output through made-up time and checks what its voices report.
 * Voices move only when Update is handed a number of seconds, so each test sets up a voice, starts
 * it, advances by chosen amounts and reads back position and state. The clips are silent, since
 * only their length matters here. A clip has to be set before Play, because a voice without one
 * does not start.
 */
#include "platform/audio/NullAudioBackend.h"
#include "SilentClip.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace eng;

namespace
{

class NullAudioBackendTest : public ::testing::Test
{
protected:
    // Returns a voice that is ready but not started, so a test can still change settings before it
    // calls Play.
    VoiceId Voice(double clipSeconds, bool loop, float pitch = 1.0f)
    {
        VoiceId v = backend.CreateVoice();
        backend.SetClip(v, SilentClip(clipSeconds));
        backend.SetLoop(v, loop);
        backend.SetPitch(v, pitch);
        return v;
    }

    // GoogleTest builds a new fixture for each test, so voices never carry over; the VoiceCount
    // check of 1 relies on that.
    NullAudioBackend backend;
};

} // namespace

TEST_F(NullAudioBackendTest, OneShotStopsAtTheClipsEnd)
{
    // The steps add up to 0.6, 0.9 and then 1.1 s against a 1 s clip, so only the third passes the
    // end; the position then reads exactly 0, not 1.1.
    VoiceId v = Voice(1.0, false);
    backend.Play(v);
    backend.Update(0.6f);
    EXPECT_TRUE(backend.IsPlaying(v));
    EXPECT_NEAR(backend.PlaybackTime(v), 0.6, 1e-6);
    backend.Update(0.3f);
    EXPECT_TRUE(backend.IsPlaying(v));
    backend.Update(0.2f);
    EXPECT_FALSE(backend.IsPlaying(v));
    EXPECT_EQ(backend.PlaybackTime(v), 0.0);
    // Playing again starts from the beginning.
    backend.Play(v);
    backend.Update(0.25f);
    EXPECT_NEAR(backend.PlaybackTime(v), 0.25, 1e-6);
}

TEST_F(NullAudioBackendTest, LoopWrapsAndKeepsPlaying)
{
    VoiceId v = Voice(1.0, true);
    backend.Play(v);
    // Five steps of 0.25 s make 1.25 s, which wraps to 0.25 in the 1 s loop; the 2.5 s step below
    // then reaches 2.75 and wraps to 0.75.
    for (int i = 0; i < 5; ++i)
        backend.Update(0.25f);
    EXPECT_TRUE(backend.IsPlaying(v));
    EXPECT_NEAR(backend.PlaybackTime(v), 0.25, 1e-6);
    backend.Update(2.5f); // more than one length in one frame
    EXPECT_NEAR(backend.PlaybackTime(v), 0.75, 1e-6);
    // Turning looping off while playing lets the voice run out.
    backend.SetLoop(v, false);
    // From 0.75 s this reaches 1.05, past the end, so the voice stops instead of wrapping.
    backend.Update(0.3f);
    EXPECT_FALSE(backend.IsPlaying(v));
}

TEST_F(NullAudioBackendTest, PitchScalesTheAdvance)
{
    struct Case
    {
        float pitch;
        double expected; // seconds into a 10 s clip after 0.5 s
    };
    // Zero and negative pitch hold the position at the start, and 100 advances only at the output
    // limit, yet the getter still returns the pitch as it was set.
    const Case cases[] = {{1.0f, 0.5}, {2.0f, 1.0},  {0.5f, 0.25},
                          {0.0f, 0.0}, {-1.0f, 0.0}, {100.0f, 0.5 * AudioBackend::kMaxOutputPitch}};
    for (const Case& c : cases)
    {
        VoiceId v = Voice(10.0, false, c.pitch);
        backend.Play(v);
        backend.Update(0.5f);
        EXPECT_NEAR(backend.PlaybackTime(v), c.expected, 1e-6) << "pitch " << c.pitch;
        EXPECT_EQ(backend.Pitch(v), c.pitch);
        backend.DestroyVoice(v);
    }
}

TEST_F(NullAudioBackendTest, SettingsReadBackExactlyAsSet)
{
    VoiceId v = backend.CreateVoice();
    // Values outside the audible range must come back unchanged, so any limiting belongs to the
    // output and not to the stored setting.
    for (float volume : {-0.5f, 0.0f, 0.3f, 1.0f, 1.7f, 25.0f})
    {
        backend.SetVolume(v, volume);
        EXPECT_EQ(backend.Volume(v), volume);
    }
    for (float master : {-1.0f, 0.4f, 3.0f})
    {
        backend.SetMasterVolume(master);
        EXPECT_EQ(backend.MasterVolume(), master);
    }
    for (float pan : {-3.0f, -1.0f, 0.25f, 2.0f})
    {
        backend.SetPan(v, pan);
        EXPECT_EQ(backend.Pan(v), pan);
    }
    backend.SetMute(v, true);
    EXPECT_TRUE(backend.Mute(v));
    EXPECT_EQ(backend.Volume(v), 25.0f); // muting keeps the volume
}

TEST_F(NullAudioBackendTest, PauseHoldsEveryVoiceAndPlayWaitsForUnpause)
{
    VoiceId running = Voice(1.0, false);
    VoiceId later = Voice(1.0, false);
    backend.Play(running);
    backend.Update(0.2f);
    backend.PauseAll();
    backend.Play(later);
    // Five seconds is longer than both clips, so a voice that moved during the pause would have
    // ended.
    backend.Update(5.0f);
    EXPECT_TRUE(backend.IsPlaying(running));
    // A voice started during the pause already counts as playing, but its position stays at 0
    // until the unpause.
    EXPECT_TRUE(backend.IsPlaying(later));
    EXPECT_NEAR(backend.PlaybackTime(running), 0.2, 1e-6);
    EXPECT_EQ(backend.PlaybackTime(later), 0.0);
    backend.UnpauseAll();
    backend.Update(0.1f);
    EXPECT_NEAR(backend.PlaybackTime(running), 0.3, 1e-6);
    EXPECT_NEAR(backend.PlaybackTime(later), 0.1, 1e-6);
}

TEST_F(NullAudioBackendTest, ClipChangesAndMissingClips)
{
    VoiceId v = backend.CreateVoice();
    backend.Play(v); // no clip: nothing to play
    EXPECT_FALSE(backend.IsPlaying(v));

    backend.SetClip(v, SilentClip(1.0));
    backend.Play(v);
    backend.Update(0.5f);
    backend.SetClip(v, SilentClip(2.0)); // a new clip stops the voice
    EXPECT_FALSE(backend.IsPlaying(v));
    backend.SetClip(v, SilentClip(0.0));
    backend.Play(v);
    backend.Update(0.01f); // an empty clip ends at once
    EXPECT_FALSE(backend.IsPlaying(v));
}

TEST_F(NullAudioBackendTest, DestroyedHandlesNeverReachTheVoiceReusingTheSlot)
{
    VoiceId old = Voice(1.0, true);
    backend.DestroyVoice(old);
    VoiceId fresh = Voice(1.0, true);
    // The two handles must differ even when the slot is reused, or the stale calls below would act
    // on the new voice.
    ASSERT_NE(old, fresh);
    EXPECT_FALSE(backend.IsVoice(old));
    EXPECT_EQ(backend.VoiceCount(), 1u);

    backend.SetVolume(old, 0.25f);
    backend.Play(old);
    backend.DestroyVoice(old);
    EXPECT_TRUE(backend.IsVoice(fresh));
    // 1.0 is the volume a new voice starts with; 0.25 here would mean the old handle had reached
    // it.
    EXPECT_EQ(backend.Volume(fresh), 1.0f);
    EXPECT_FALSE(backend.IsPlaying(fresh));
    EXPECT_FALSE(backend.IsPlaying(kNoVoice));
    EXPECT_EQ(backend.Clip(old), nullptr);
}
