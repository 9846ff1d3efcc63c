/*
 * Keeps the device-independent state of all voices and forwards changes to the device hooks of a
 * derived class. A public call turns its VoiceId into a slot through SlotOf, stores the raw
 * setting in mVoices, then calls the hook for that slot. The hooks can read the setting back
 * through the Output* methods, which limit it to what a device accepts, so queries still return
 * the value as set. Destroyed slots go to mFreeSlots and are reused under a new generation, which
 * is what makes old handles fail in SlotOf.
 */
#include "platform/audio/AudioBackend.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng
{

namespace
{

constexpr int kMaxSlots = 0xFFFF; // index + 1 must fit the low 16 bits

// Slot 4 in generation 2 becomes 0x00020005. The + 1 keeps every handle different from kNoVoice,
// even slot 0 in generation 0.
VoiceId MakeId(int slot, uint16_t generation)
{
    return (static_cast<VoiceId>(generation) << 16) | static_cast<VoiceId>(slot + 1);
}

} // namespace

VoiceId AudioBackend::CreateVoice()
{
    int slot;
    if (!mFreeSlots.empty())
    {
        slot = mFreeSlots.back();
        mFreeSlots.pop_back();
    }
    else if (mVoices.size() < kMaxSlots)
    {
        slot = static_cast<int>(mVoices.size());
        mVoices.emplace_back();
    }
    else
    {
        Log::Error("audio: too many voices");
        return kNoVoice;
    }
    Voice& v = mVoices[static_cast<size_t>(slot)];
    const uint16_t generation = v.generation;
    // Resets every setting left by the previous owner but carries the generation over; restarting
    // it at 0 would let old handles match again.
    v = Voice{};
    v.generation = generation;
    if (!OnCreateVoice(slot))
    {
        // No handle was given out for this attempt, so the slot can return to the list without a
        // new generation.
        mFreeSlots.push_back(slot);
        return kNoVoice;
    }
    v.alive = true;
    ++mLiveVoices;
    // The device may still hold values from an earlier voice in this slot, so the fresh defaults
    // are pushed before the handle is returned.
    ApplyGain(slot);
    ApplyPitch(slot);
    ApplyLoop(slot);
    return MakeId(slot, generation);
}

// The device stops and lets go of the voice while the clip is still referenced; only then is the
// clip released, which may free its samples.
void AudioBackend::DestroyVoice(VoiceId voice)
{
    const int slot = SlotOf(voice);
    if (slot < 0) return;
    OnStop(slot);
    OnDestroyVoice(slot);
    Voice& v = mVoices[static_cast<size_t>(slot)];
    v.clip.reset();
    v.alive = false;
    ++v.generation;
    mFreeSlots.push_back(slot);
    --mLiveVoices;
}

bool AudioBackend::IsVoice(VoiceId voice) const
{
    return SlotOf(voice) >= 0;
}

int AudioBackend::SlotOf(VoiceId voice) const
{
    // Handle 0 gives slot -1 here, so kNoVoice needs no test of its own.
    const int slot = static_cast<int>(voice & 0xFFFFu) - 1;
    if (slot < 0 || static_cast<size_t>(slot) >= mVoices.size()) return -1;
    const Voice& v = mVoices[static_cast<size_t>(slot)];
    // The alive flag rejects a slot waiting for reuse; the generation rejects a handle whose slot
    // already belongs to a newer voice.
    if (!v.alive || v.generation != static_cast<uint16_t>(voice >> 16)) return -1;
    return slot;
}

void AudioBackend::SetClip(VoiceId voice, ClipPtr clip)
{
    const int slot = SlotOf(voice);
    if (slot < 0) return;
    // Must come before the assignment, which may drop the last reference to the clip being played.
    OnStop(slot);
    mVoices[static_cast<size_t>(slot)].clip = std::move(clip);
    OnSetClip(slot);
}

void AudioBackend::SetVolume(VoiceId voice, float volume)
{
    const int slot = SlotOf(voice);
    if (slot < 0) return;
    mVoices[static_cast<size_t>(slot)].volume = volume;
    ApplyGain(slot);
}

void AudioBackend::SetPitch(VoiceId voice, float pitch)
{
    const int slot = SlotOf(voice);
    if (slot < 0) return;
    mVoices[static_cast<size_t>(slot)].pitch = pitch;
    ApplyPitch(slot);
}

void AudioBackend::SetPan(VoiceId voice, float pan)
{
    const int slot = SlotOf(voice);
    if (slot < 0) return;
    mVoices[static_cast<size_t>(slot)].pan = pan;
    ApplyPan(slot);
}

void AudioBackend::SetLoop(VoiceId voice, bool loop)
{
    const int slot = SlotOf(voice);
    if (slot < 0) return;
    mVoices[static_cast<size_t>(slot)].loop = loop;
    ApplyLoop(slot);
}

void AudioBackend::SetMute(VoiceId voice, bool mute)
{
    const int slot = SlotOf(voice);
    if (slot < 0) return;
    mVoices[static_cast<size_t>(slot)].mute = mute;
    // Mute has no hook of its own: OutputGain turns it into a gain of 0, and the stored volume
    // survives for unmuting.
    ApplyGain(slot);
}

ClipPtr AudioBackend::Clip(VoiceId voice) const
{
    const int slot = SlotOf(voice);
    return slot < 0 ? nullptr : VoiceAt(slot).clip;
}

float AudioBackend::Volume(VoiceId voice) const
{
    const int slot = SlotOf(voice);
    return slot < 0 ? 1.0f : VoiceAt(slot).volume;
}

float AudioBackend::Pitch(VoiceId voice) const
{
    const int slot = SlotOf(voice);
    return slot < 0 ? 1.0f : VoiceAt(slot).pitch;
}

bool AudioBackend::Loop(VoiceId voice) const
{
    const int slot = SlotOf(voice);
    return slot >= 0 && VoiceAt(slot).loop;
}

float AudioBackend::Pan(VoiceId voice) const
{
    const int slot = SlotOf(voice);
    return slot < 0 ? 0.0f : VoiceAt(slot).pan;
}

bool AudioBackend::Mute(VoiceId voice) const
{
    const int slot = SlotOf(voice);
    return slot >= 0 && VoiceAt(slot).mute;
}

void AudioBackend::Play(VoiceId voice)
{
    const int slot = SlotOf(voice);
    if (slot < 0 || !VoiceAt(slot).clip) return;
    OnPlay(slot);
}

void AudioBackend::Stop(VoiceId voice)
{
    const int slot = SlotOf(voice);
    if (slot >= 0) OnStop(slot);
}

bool AudioBackend::IsPlaying(VoiceId voice) const
{
    const int slot = SlotOf(voice);
    return slot >= 0 && OnIsPlaying(slot);
}

double AudioBackend::PlaybackTime(VoiceId voice) const
{
    const int slot = SlotOf(voice);
    return slot < 0 ? 0.0 : OnPlaybackTime(slot);
}

void AudioBackend::PauseAll()
{
    if (mPaused) return;
    // Set before the hook runs, so IsPaused() already gives the new state inside OnPause. Repeated
    // calls return early and reach the device once.
    mPaused = true;
    OnPause(true);
}

void AudioBackend::UnpauseAll()
{
    if (!mPaused) return;
    mPaused = false;
    OnPause(false);
}

void AudioBackend::SetMasterVolume(float volume)
{
    mMasterVolume = volume;
    ApplyMaster();
}

// A volume of 1.7 gives 1 and -0.2 gives 0; the negated comparison also catches NaN, for which
// every comparison is false.
float AudioBackend::OutputGain(int slot) const
{
    const Voice& v = VoiceAt(slot);
    // std::clamp passes NaN through; treat it as silence.
    if (v.mute || !(v.volume > 0.0f)) return 0.0f;
    return std::min(v.volume, 1.0f);
}

float AudioBackend::OutputPitch(int slot) const
{
    const float pitch = VoiceAt(slot).pitch;
    // Written as a negation so that NaN gives 0 too; a pitch of 12 comes out as 8.
    if (!(pitch > 0.0f)) return 0.0f;
    return std::min(pitch, kMaxOutputPitch);
}

float AudioBackend::OutputPan(int slot) const
{
    const float pan = VoiceAt(slot).pan;
    // Infinity is centred like NaN rather than clamped to one side.
    return std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
}

float AudioBackend::OutputMaster() const
{
    if (!(mMasterVolume > 0.0f)) return 0.0f;
    return std::min(mMasterVolume, 1.0f);
}

} // namespace eng
