/*
 * Simulates playback by moving one play head per voice slot. OnCreateVoice must run first for a
 * slot, because the other slot calls index mHeads unchecked. OnPlay starts the head, and OnUpdate
 * moves it until it wraps or resets.
 */
#include "platform/audio/NullAudioBackend.h"

#include <cmath>

namespace eng
{

bool NullAudioBackend::OnCreateVoice(int slot)
{
    if (mHeads.size() <= static_cast<size_t>(slot)) mHeads.resize(static_cast<size_t>(slot) + 1);
    mHeads[static_cast<size_t>(slot)] = Head{};
    return true;
}

void NullAudioBackend::OnDestroyVoice(int slot)
{
    mHeads[static_cast<size_t>(slot)] = Head{};
}

void NullAudioBackend::OnPlay(int slot)
{
    mHeads[static_cast<size_t>(slot)] = Head{0.0, true};
}

void NullAudioBackend::OnStop(int slot)
{
    mHeads[static_cast<size_t>(slot)] = Head{};
}

bool NullAudioBackend::OnIsPlaying(int slot) const
{
    return mHeads[static_cast<size_t>(slot)].playing;
}

double NullAudioBackend::OnPlaybackTime(int slot) const
{
    return mHeads[static_cast<size_t>(slot)].time;
}

void NullAudioBackend::OnUpdate(float unscaledDeltaTime)
{
    // The negated test also rejects a NaN step, which would otherwise stick in the play heads.
    if (IsPaused() || !(unscaledDeltaTime > 0.0f)) return;
    for (size_t i = 0; i < mHeads.size(); ++i)
    {
        Head& head = mHeads[i];
        if (!head.playing) continue;
        const int slot = static_cast<int>(i);
        const Voice& voice = VoiceAt(slot);
        const double length = voice.clip ? voice.clip->Length() : 0.0;
        head.time += static_cast<double>(unscaledDeltaTime) * OutputPitch(slot);
        if (head.time < length) continue;
        // With a 2 s clip, 5.5 s wraps to 1.5 s; a zero length stops instead, since fmod by zero
        // gives NaN.
        if (voice.loop && length > 0.0)
            head.time = std::fmod(head.time, length);
        else
            head = Head{};
    }
}

} // namespace eng
