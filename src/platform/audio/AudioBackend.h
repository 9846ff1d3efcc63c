#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <vector>

namespace eng
{

// Handle of one voice: slot index in the low 16 bits, the slot's reuse count in the high 16 bits,
// so a handle kept after DestroyVoice never reaches the voice that later reuses the slot.
using VoiceId = uint32_t;
constexpr VoiceId kNoVoice = 0;

// The sound device seen by the engine: voices that each play one clip at a volume and a pitch,
// under one master volume. The AudioSource component sits on top of this.
//
// Settings are stored exactly as set (a volume of 1.7 or -0.2 reads back as 1.7 or -0.2) and limited
// only when they reach the output: gain = clamp(volume, 0, 1) * (muted ? 0 : 1) * clamp(master, 0, 1),
// pitch = clamp(pitch, 0, kMaxOutputPitch). Calls with a destroyed or unknown VoiceId do nothing and
// queries answer the defaults. PauseAll holds every voice (ads cover the game); a paused voice still
// reports IsPlaying, and a voice started while paused begins when UnpauseAll comes.
class AudioBackend
{
public:
    static constexpr float kMaxOutputPitch = 8.0f;

    virtual ~AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    virtual const char* Name() const = 0; // "null", "openal" or "openal-record"
    virtual bool IsRecording() const { return false; }

    // kNoVoice when the device has no voice left (logged).
    VoiceId CreateVoice();
    void DestroyVoice(VoiceId voice);
    bool IsVoice(VoiceId voice) const;
    size_t VoiceCount() const { return mLiveVoices; }

    // Setting a clip stops the voice; nullptr leaves it silent.
    void SetClip(VoiceId voice, ClipPtr clip);
    void SetVolume(VoiceId voice, float volume);
    void SetPitch(VoiceId voice, float pitch);
    void SetLoop(VoiceId voice, bool loop);
    void SetMute(VoiceId voice, bool mute);
    // Left (−1) to right (+1) place of the voice in a stereo output, 0 centred; a mono output
    // ignores it.
    void SetPan(VoiceId voice, float pan);
    ClipPtr Clip(VoiceId voice) const;
    float Volume(VoiceId voice) const;
    float Pitch(VoiceId voice) const;
    bool Loop(VoiceId voice) const;
    bool Mute(VoiceId voice) const;
    float Pan(VoiceId voice) const;

    // Starts the clip from its beginning (restarts a playing voice); nothing happens without a clip.
    void Play(VoiceId voice);
    void Stop(VoiceId voice);
    bool IsPlaying(VoiceId voice) const;
    // Seconds into the clip (0 when stopped).
    double PlaybackTime(VoiceId voice) const;

    void PauseAll();
    void UnpauseAll();
    bool IsPaused() const { return mPaused; }

    void SetMasterVolume(float volume);
    float MasterVolume() const { return mMasterVolume; }

    // Once per frame with the unscaled frame time in seconds.
    void Update(float unscaledDeltaTime) { OnUpdate(unscaledDeltaTime); }

protected:
    AudioBackend() = default;

    struct Voice
    {
        ClipPtr clip;
        float volume = 1.0f; // as set
        float pitch = 1.0f;  // as set
        bool loop = false;
        bool mute = false;
        float pan = 0.0f; // as set
        bool alive = false;
        uint16_t generation = 0;
    };

    // Slot of a live voice, or -1.
    int SlotOf(VoiceId voice) const;
    const Voice& VoiceAt(int slot) const { return mVoices[static_cast<size_t>(slot)]; }
    size_t SlotCount() const { return mVoices.size(); }
    float OutputGain(int slot) const;  // clamped volume, zero when muted (master not included)
    float OutputPitch(int slot) const; // clamped pitch
    float OutputPan(int slot) const;   // clamped to −1..1, 0 when not a number
    float OutputMaster() const;        // clamped master volume

    // Device work. Slots are reused after OnDestroyVoice; OnCreateVoice returns false when the device
    // refuses another voice. The Apply* hooks push the named setting of a slot to the device.
    virtual bool OnCreateVoice(int slot) = 0;
    virtual void OnDestroyVoice(int slot) = 0;
    virtual void OnSetClip(int slot) = 0; // the voice is already stopped
    virtual void ApplyGain(int slot) = 0;
    virtual void ApplyPitch(int slot) = 0;
    virtual void ApplyLoop(int slot) = 0;
    virtual void ApplyPan(int) {}
    virtual void ApplyMaster() = 0;
    virtual void OnPlay(int slot) = 0; // has a clip; mind IsPaused()
    virtual void OnStop(int slot) = 0;
    virtual bool OnIsPlaying(int slot) const = 0;
    virtual double OnPlaybackTime(int slot) const = 0;
    virtual void OnPause(bool paused) = 0;
    virtual void OnUpdate(float unscaledDeltaTime) = 0;

private:
    std::vector<Voice> mVoices;
    std::vector<int> mFreeSlots;
    size_t mLiveVoices = 0;
    float mMasterVolume = 1.0f; // as set
    bool mPaused = false;
};

} // namespace eng
