#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"

#include <string_view>
#include <vector>

namespace eng
{

class AudioSystem;

// Clips travel by name: null, or a name from the built-in clip library.
template <>
struct Codec<ClipPtr>
{
    static Json Write(const ClipPtr& clip);
    static void Read(const Json& j, ClipPtr& clip); // RegistryError for an unknown name
};

// Plays clips on the object it sits on. Each source owns one backend voice, created when the source is
// first enabled and destroyed with it; disabling the source or deactivating its object stops it, and
// playOnAwake starts the clip on every enable. Settings written before the voice exists apply when it
// does. Sound is not positional: spatialBlend is kept for the scripts but changes nothing; a script
// that wants a place for a sound sets its level and its stereo pan (panStereo) itself.
class AudioSource final : public Behaviour
{
public:
    AudioSource();
    ~AudioSource() override;

    const ClipPtr& clip() const { return mClip; }
    void SetClip(ClipPtr clip); // stops what the source plays
    // A built-in clip by name; an unknown name is logged and the current clip kept (false).
    bool SetClip(std::string_view name);
    float volume() const { return mVolume; } // as set; clamped to 0..1 on output
    void SetVolume(float volume);
    // The source's level in the mix, 0..1 (clamped on output), a scene setting beside the volume
    // that scripts drive: the voice plays at volume × mixLevel (the product clamped on output).
    float mixLevel() const { return mMixLevel; }
    void SetMixLevel(float level);
    float pitch() const { return mPitch; } // as set; playback speed factor, clamped to 0..8 on output
    void SetPitch(float pitch);
    bool loop() const { return mLoop; }
    void SetLoop(bool loop);
    bool mute() const { return mMute; }
    void SetMute(bool mute);
    bool playOnAwake() const { return mPlayOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { mPlayOnAwake = playOnAwake; }
    // Left (−1) to right (+1) in a stereo output, as set; clamped on output.
    float panStereo() const { return mPanStereo; }
    void SetPanStereo(float pan);
    float spatialBlend() const { return mSpatialBlend; } // 0 = 2D .. 1 = 3D; stored only
    void SetSpatialBlend(float blend) { mSpatialBlend = blend; }

    // Starts the clip from its beginning. A disabled or inactive source refuses (logged).
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Holds the clip and the one-shots where they are; UnPause goes on from there.
    void Pause();
    void UnPause();
    // An extra voice playing `clip` once at volume x volumeScale, with this source's pitch and mute.
    // It ends by itself; Stop and disabling cut it short.
    void PlayOneShot(ClipPtr clip, float volumeScale = 1.0f);

    // The clip is playing (false while paused by Pause; one-shots do not count).
    bool isPlaying() const;
    // Seconds into the clip (0 when stopped).
    double time() const;
    // The source's own voice (kNoVoice before it is first enabled).
    VoiceId voice() const { return mVoice; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Bind(Binder<AudioSource>& b);

private:
    struct OneShot
    {
        VoiceId voice = kNoVoice;
        float volumeScale = 1.0f;
    };

    AudioBackend* Backend() const;
    bool EnsureVoice();
    void ReleaseVoices();
    void Apply(VoiceId voice, float volumeScale) const; // volume, pitch, mute (and the pause)
    void ApplyAll() const;
    void DropEndedOneShots();

    ClipPtr mClip;
    float mVolume = 1.0f;
    float mMixLevel = 1.0f;
    float mPitch = 1.0f;
    bool mLoop = false;
    bool mMute = false;
    bool mPlayOnAwake = true;
    float mSpatialBlend = 0.0f;
    float mPanStereo = 0.0f;
    bool mPaused = false; // held by Pause

    AudioSystem* mSystem = nullptr; // set with the voice; outlives every component of its runtime
    VoiceId mVoice = kNoVoice;
    std::vector<OneShot> mOneShots; // still sounding, or ended and not yet dropped
};

} // namespace eng
