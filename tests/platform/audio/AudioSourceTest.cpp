/*
 * Drives audio sources through whole frames of a runtime and compares what the source reports with
 * what the backend voice behind it holds. A test sets up a source, steps the runtime by fixed
 * amounts, then reads play heads, voice counts and log lines, so timings come from the step sizes
 * and not from the wall clock. The fixture tests share one helper that builds a source while its
 * object is inactive, because a source gets its voice on activation. The output tests build their
 * own runtimes instead, since the output has to be configured before the backend is first asked
 * for.
 */
#include "platform/audio/AudioSource.h"
#include "SilentClip.h"
#include "platform/ads/AdOverlay.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/engine/Errors.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

#include "../engine/EngineTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace eng;

namespace
{

// Take the mark with Log::LastNumber() just before the action under test. Lines logged earlier are
// then left out, so a warning from a previous step cannot satisfy the check.
bool Logged(uint64_t after, const std::string& fragment)
{
    for (const LogLine& line : Log::LinesAfter(after))
    {
        if (line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

// Holds the game while `block` is set, as a full-screen ad does.
class GameBlocker : public EngineSystem
{
public:
    // The runtime reads this as a system's vote to stop the game. A test gets the blocker through
    // Service and flips the flag between steps.
    bool BlocksGame() const override { return block; }
    bool block = false;
};

// gtest builds a new fixture object for each test, so voices and one-shots do not carry over
// through the runtime. The accessors ask the runtime for its services on each call and keep no
// reference of their own.
struct AudioSourceTest : ::testing::Test
{
    // Returns a source that is already active. With playOnAwake left true and a clip given, it is
    // also playing; pass false when the test wants to start the sound itself.
    AudioSource* MakeSource(ClipPtr clip, bool playOnAwake = true, const char* name = "Speaker")
    {
        GameObject* object = GameObject::Create(name);
        // The object must be inactive before the component is added. Otherwise the source would be
        // enabled with no clip and the default settings, and its play-on-awake would run before
        // the two setters below.
        object->SetActive(false);
        auto* source = object->AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        source->SetPlayOnAwake(playOnAwake);
        object->SetActive(true);
        return source;
    }
    AudioBackend& backend() { return fixture.runtime.Service<AudioSystem>().backend(); }
    Runtime& runtime() { return fixture.runtime; }

    enginetest::RuntimeFixture fixture;
};

} // namespace

TEST_F(AudioSourceTest, VoiceFollowsEnableDeactivateAndDestroy)
{
    AudioSource* source = MakeSource(SilentClip(1.0));
    ASSERT_NE(source->voice(), kNoVoice);
    EXPECT_EQ(backend().VoiceCount(), 1u);
    EXPECT_TRUE(source->isPlaying()); // playOnAwake

    // Deactivating stops the sound but gives no voice back, so the count stays at 1 and the next
    // activation has a voice to start again.
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(backend().VoiceCount(), 1u); // kept for the next enable
    const uint64_t mark = Log::LastNumber();
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Logged(mark, "cannot play a disabled audio source"));

    source->gameObject()->SetActive(true);
    EXPECT_TRUE(source->isPlaying()); // playOnAwake again on every enable
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->SetEnabled(true);
    // Enabling has just started the clip through playOnAwake, so it is stopped first. The Play
    // below then proves that an explicit start works as well.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());

    // The id is copied out beforehand because the source must not be read after Destroy. The voice
    // is expected to be gone at once, before another frame runs.
    const VoiceId voice = source->voice();
    Destroy(source->gameObject());
    EXPECT_FALSE(backend().IsVoice(voice));
    EXPECT_EQ(backend().VoiceCount(), 0u);
    // One more frame runs after the destruction, so a system still holding on to the dead source
    // would show up here.
    runtime().Step(0.1f);
}

TEST_F(AudioSourceTest, SettingsWrittenBeforeTheVoiceApplyToIt)
{
    // Built by hand and not with MakeSource, because the setters have to run while there is no
    // voice. The source must remember the values and hand them over when activation creates one.
    GameObject* object = GameObject::Create("Quiet");
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(SilentClip(1.0));
    source->SetVolume(1.7f);
    source->SetPitch(0.5f);
    source->SetLoop(true);
    source->SetMute(true);
    source->SetPlayOnAwake(false);
    EXPECT_EQ(source->voice(), kNoVoice);

    object->SetActive(true);
    const VoiceId voice = source->voice();
    EXPECT_FLOAT_EQ(backend().Volume(voice), 1.7f); // stored as set, clamped only on output
    EXPECT_FLOAT_EQ(source->volume(), 1.7f);
    EXPECT_FLOAT_EQ(backend().Pitch(voice), 0.5f);
    EXPECT_TRUE(backend().Loop(voice));
    EXPECT_TRUE(backend().Mute(voice));
    EXPECT_EQ(backend().Clip(voice), source->clip());
    EXPECT_FALSE(source->isPlaying());

    // With a live voice the setter passes straight through, and a negative volume reaches the
    // backend unchanged.
    source->SetVolume(-0.2f);
    EXPECT_FLOAT_EQ(backend().Volume(voice), -0.2f);
}

// A one-shot is a voice of its own: it ends after length / pitch of unscaled time, even with the game
// clock stopped, and its voice is given back.
TEST_F(AudioSourceTest, OneShotEndsAfterItsLengthOverPitch)
{
    struct Case
    {
        float pitch;
        double endsAfter; // seconds of real time
    };
    for (const Case c : {Case{1.0f, 1.0}, Case{2.0f, 0.5}, Case{0.5f, 2.0}})
    {
        SCOPED_TRACE(c.pitch);
        // The source has no clip and does not play on awake, so its own voice stays idle. The two
        // voices counted below are that one and the one-shot's.
        AudioSource* source = MakeSource(nullptr, false, "Horn");
        source->SetPitch(c.pitch);
        runtime().time().timeScale = 0.0f;
        source->PlayOneShot(SilentClip(1.0), 0.5f);
        AudioSystem& audio = runtime().Service<AudioSystem>();
        ASSERT_EQ(audio.oneShotCount(), 1u);
        EXPECT_EQ(backend().VoiceCount(), 2u);
        EXPECT_FALSE(source->isPlaying()); // the source's own clip is not playing

        // Checks both sides of the expected end. At pitch 1 the clip lasts 1 s: 18 frames of 0.05
        // s reach 0.9 s and it must still sound, then 5 more reach 1.15 s and it must be gone. At
        // pitch 2 the same sums give 9 frames (0.45 s) and 3 more (0.6 s).
        const int frames = static_cast<int>(c.endsAfter * 0.9 / 0.05);
        runtime().StepFrames(frames, 0.05f);
        EXPECT_EQ(audio.oneShotCount(), 1u);
        runtime().StepFrames(static_cast<int>(c.endsAfter * 0.2 / 0.05) + 1, 0.05f);
        EXPECT_EQ(audio.oneShotCount(), 0u);
        EXPECT_EQ(backend().VoiceCount(), 1u);
        // The next case expects exactly two voices again, so this source has to give its own back
        // first.
        Destroy(source->gameObject());
        runtime().time().timeScale = 1.0f;
    }
}

TEST_F(AudioSourceTest, StopAndDisableCutOneShotsShort)
{
    AudioSource* source = MakeSource(SilentClip(5.0, "long"), false);
    AudioSystem& audio = runtime().Service<AudioSystem>();
    source->PlayOneShot(SilentClip(5.0));
    source->PlayOneShot(SilentClip(5.0));
    // Only 0.1 s of the 5 s clips has passed, so when the count falls to zero below it is Stop
    // that ended them and not their length.
    runtime().Step(0.1f);
    EXPECT_EQ(audio.oneShotCount(), 2u);
    source->Stop();
    runtime().Step(0.1f);
    EXPECT_EQ(audio.oneShotCount(), 0u);

    source->PlayOneShot(SilentClip(5.0));
    source->SetEnabled(false);
    runtime().Step(0.1f);
    EXPECT_EQ(audio.oneShotCount(), 0u);

    const uint64_t mark = Log::LastNumber();
    source->PlayOneShot(SilentClip(5.0)); // disabled
    // Enabled again before the call with no clip, so that the second warning is about the missing
    // clip and not about the disabled source. Both refused calls leave the count at zero without a
    // step in between.
    source->SetEnabled(true);
    source->PlayOneShot(nullptr);
    EXPECT_EQ(audio.oneShotCount(), 0u);
    EXPECT_TRUE(Logged(mark, "cannot play a disabled audio source"));
    EXPECT_TRUE(Logged(mark, "PlayOneShot without a clip"));
}

TEST_F(AudioSourceTest, PauseHoldsThePlayHead)
{
    AudioSource* source = MakeSource(SilentClip(1.0));
    source->SetLoop(true);
    // Three steps of 0.1 s put the head at 0.3 s, well inside the 1 s clip, so no wrap blurs the
    // comparison.
    runtime().StepFrames(3, 0.1f);
    const double held = source->time();
    EXPECT_NEAR(held, 0.3, 1e-4);

    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    runtime().StepFrames(20, 0.1f); // past the clip's end: a held voice neither ends nor wraps
    EXPECT_NEAR(source->time(), held, 1e-6);
    source->SetPitch(2.0f); // a setting changed while paused waits for UnPause
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    // At pitch 2 a 0.1 s step moves the head 0.2 s, from 0.3 to 0.5. An advance of 0.1 would mean
    // the pitch set during the pause was lost.
    runtime().Step(0.1f);
    EXPECT_NEAR(source->time(), held + 0.2, 1e-4);
    EXPECT_FALSE(backend().Mute(source->voice()));
}

TEST_F(AudioSourceTest, MasterVolumeIsGlobalAndSurvivesSceneLoads)
{
    // The volume is static and belongs to no source, so it can be set before the audio system
    // exists. The backend must pick it up when it is created, and a value above 1 is kept.
    AudioListener::SetVolume(1.5f); // before any device exists
    MakeSource(SilentClip(1.0));
    EXPECT_FLOAT_EQ(backend().MasterVolume(), 1.5f);
    AudioListener::SetVolume(0.3f);

    runtime().scenes().LoadScene("Test");
    runtime().StepFrames(2, 0.1f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
    EXPECT_FLOAT_EQ(backend().MasterVolume(), 0.3f);
    EXPECT_EQ(backend().VoiceCount(), 0u); // the old scene's source went with it
    EXPECT_EQ(ClassRegistry::Instance().GetStatic("AudioListener", "volume").get<float>(), 0.3f);
}

TEST_F(AudioSourceTest, BlockedGameHoldsSoundUntilTheFirstNormalFrame)
{
    AudioSource* source = MakeSource(SilentClip(1.0));
    source->SetLoop(true);
    auto& blocker = runtime().Service<GameBlocker>();
    runtime().StepFrames(2, 0.1f);
    // The head is read just before the block and compared after five blocked steps. Without the
    // hold it would have moved 0.5 s.
    const double before = source->time();

    blocker.block = true;
    runtime().StepFrames(5, 0.1f);
    EXPECT_TRUE(runtime().Service<AudioSystem>().holding());
    EXPECT_TRUE(backend().IsPaused());
    EXPECT_NEAR(source->time(), before, 1e-6);
    EXPECT_TRUE(source->isPlaying()); // held, not stopped

    blocker.block = false;
    EXPECT_FALSE(runtime().gameBlocked()); // the audio system never blocks on its own
    // The first step after the block counts in full: the head moves by the whole 0.1 s, with no
    // catching up for the blocked frames.
    runtime().Step(0.1f);
    EXPECT_FALSE(backend().IsPaused());
    EXPECT_NEAR(source->time(), before + 0.1, 1e-4);
}

// With a real ad: the sound is held for the whole ad, and the ad's callbacks already hear it again.
TEST_F(AudioSourceTest, AdOverlayHoldsSoundAndCallbacksFindItResumed)
{
    AudioSource* source = MakeSource(SilentClip(1.0));
    source->SetLoop(true);
    auto& overlay = runtime().Service<AdOverlay>();
    runtime().Step(0.1f);
    // Starts as true so that the test also fails if onEnded is not called at all.
    bool pausedInCallback = true;
    AdPresentation ad;
    ad.network = "test";
    ad.seconds = 0.5f;
    ad.onEnded = [&](AdResult) { pausedInCallback = backend().IsPaused(); };
    ASSERT_TRUE(overlay.Present(std::move(ad)));
    runtime().Step(0.1f); // the ad goes up at the end of this frame
    const double before = source->time();
    int blockedFrames = 0;
    // A 0.5 s ad needs about five of these steps. The limit of 20 keeps a stuck ad from hanging
    // the test, and the check after the loop then reports it.
    while (overlay.showing() && blockedFrames < 20)
    {
        runtime().Step(0.1f);
        EXPECT_TRUE(backend().IsPaused());
        ++blockedFrames;
    }
    EXPECT_FALSE(overlay.showing());
    EXPECT_NEAR(source->time(), before, 1e-6);
    runtime().Step(0.1f);
    EXPECT_FALSE(pausedInCallback);
    EXPECT_NEAR(source->time(), before + 0.1, 1e-4);
}

TEST_F(AudioSourceTest, RegistryReadsAndWritesByName)
{
    AudioSource* source = MakeSource(nullptr, false);
    ClassRegistry& registry = ClassRegistry::Instance();

    ASSERT_NE(registry.Find("AudioSource"), nullptr);
    EXPECT_TRUE(registry.Find("AudioSource")->IsA("Behaviour"));
    EXPECT_TRUE(registry.Get(source, "enabled").get<bool>());
    registry.Set(source, "volume", 1.7);
    registry.Set(source, "pitch", 0.75);
    registry.Set(source, "loop", true);
    registry.Set(source, "mute", true);
    EXPECT_FLOAT_EQ(registry.Get(source, "volume").get<float>(), 1.7f);
    EXPECT_FLOAT_EQ(backend().Pitch(source->voice()), 0.75f);
    EXPECT_TRUE(registry.Get(source, "loop").get<bool>());
    EXPECT_TRUE(backend().Mute(source->voice()));

    EXPECT_TRUE(registry.Get(source, "clip").is_null());
    // Through the registry a clip is written and read as its library name, and null clears it. An
    // unknown name or a value of another type throws and leaves the current clip in place.
    registry.Set(source, "clip", "click");
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->Name(), "click");
    EXPECT_EQ(registry.Get(source, "clip"), "click");
    EXPECT_THROW(registry.Set(source, "clip", "no_such_clip"), RegistryError);
    EXPECT_THROW(registry.Set(source, "clip", 3), RegistryError);
    EXPECT_EQ(source->clip()->Name(), "click"); // kept

    EXPECT_FALSE(registry.Get(source, "isPlaying").get<bool>());
    registry.Call(source, "Play", Json::array());
    EXPECT_TRUE(registry.Get(source, "isPlaying").get<bool>());
    // isPlaying can be read but not written; playback changes through the Play and Stop calls.
    EXPECT_THROW(registry.Set(source, "isPlaying", false), RegistryError);
    registry.Call(source, "Stop", Json::array());
    EXPECT_FALSE(source->isPlaying());

    registry.Set(source, "clip", nullptr);
    EXPECT_EQ(source->clip(), nullptr);
    // The direct setter reports an unknown name by returning false, where the registry throws.
    EXPECT_FALSE(source->SetClip("no_such_clip"));
}

// Headless runs get no device unless they record; a recording keeps running through a blocked game.
TEST(AudioSystemOutputTest, HeadlessChoosesNullUnlessRecording)
{
    {
        Runtime runtime;
        runtime.Service<AudioSystem>().Configure({AudioOutput::Device, "", "", 44100});
        // Asking for the backend is what settles the output. The Configure that follows therefore
        // comes too late: it is logged and the null backend stays.
        EXPECT_STREQ(runtime.Service<AudioSystem>().backend().Name(), "null");
        const uint64_t mark = Log::LastNumber();
        runtime.Service<AudioSystem>().Configure({AudioOutput::Record, "", "late.wav", 44100});
        EXPECT_TRUE(Logged(mark, "after the sound device was opened"));
        EXPECT_STREQ(runtime.Service<AudioSystem>().backend().Name(), "null");
    }
    {
        // A second runtime is needed because the first one's output is already chosen. Here
        // Configure comes before the backend is asked for.
        Runtime runtime;
        AudioSystem& audio = runtime.Service<AudioSystem>();
        audio.Configure({AudioOutput::Record, "", (runtime.dataDir() / "take.wav").string(), 44100});
        auto* recorder = dynamic_cast<OpenALAudioBackend*>(&audio.backend());
        ASSERT_NE(recorder, nullptr);
        ASSERT_TRUE(recorder->IsRecording());
        auto& blocker = runtime.Service<GameBlocker>();
        runtime.StepFrames(5, 0.1f);
        blocker.block = true;
        runtime.StepFrames(5, 0.1f);
        // Five normal and five blocked steps of 0.1 s make 1 s, which is 44100 frames at this
        // rate. If recording stopped during the block, only about half would be there.
        EXPECT_NEAR(static_cast<double>(recorder->RecordedFrames()), 44100.0, 10.0);
    }
}

// Pausing one source holds its play head on the sound device too, not only on the null backend.
TEST(AudioSystemOutputTest, RecorderHoldsAPausedSource)
{
    Runtime runtime;
    runtime.scenes().AddToBuild("Test", [](SceneBuild&) {});
    runtime.scenes().LoadScene(0);
    // A step of zero seconds lets the scene load without moving time, so the source below has a
    // scene to live in.
    runtime.Step(0.0f);
    runtime.Service<AudioSystem>().Configure(
        {AudioOutput::Record, "", (runtime.dataDir() / "pause.wav").string(), 44100});
    auto* source = GameObject::Create("Engine")->AddComponent<AudioSource>();
    source->SetLoop(true);
    source->SetClip("engine_low");
    source->Play();
    runtime.StepFrames(6, 0.05f);
    const double held = source->time();
    // Six steps of 0.05 s make 0.3 s, but the bounds here are looser than on the null backend,
    // whose tests compare play heads to within 1e-4 s or closer.
    EXPECT_GT(held, 0.2);
    source->Pause();
    runtime.StepFrames(6, 0.05f);
    EXPECT_NEAR(source->time(), held, 0.01);
    source->UnPause();
    runtime.StepFrames(2, 0.05f);
    EXPECT_GT(source->time(), held + 0.05);
}

TEST_F(AudioSourceTest, MixLevelScalesTheVolumeTheVoiceGets)
{
    GameObject* object = GameObject::Create("Engine");
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(SilentClip(1.0));
    source->SetVolume(0.5f);
    const VoiceId voice = source->voice();
    struct Case
    {
        float level;
        float heard;
    };
    // The voice gets the volume times the level, with the level limited to 0 to 1 for the product
    // alone. With volume 0.5, level 0.4 gives 0.2, level 2 counts as 1 and gives 0.5, and level -1
    // counts as 0 and gives silence.
    for (const Case& c : {Case{0.4f, 0.2f}, Case{1.0f, 0.5f}, Case{2.0f, 0.5f}, Case{-1.0f, 0.0f}})
    {
        source->SetMixLevel(c.level);
        EXPECT_FLOAT_EQ(source->mixLevel(), c.level) << "stored as set";
        EXPECT_FLOAT_EQ(backend().Volume(voice), c.heard) << "level " << c.level;
    }
    source->SetMixLevel(0.4f);
    source->SetVolume(1.0f);
    EXPECT_FLOAT_EQ(backend().Volume(voice), 0.4f) << "a later volume keeps the level";
}
