/*
 * Drives one main voice and any number of one-shot voices on the audio backend from a component's
 * settings. Setters store the value first and then push it to existing voices; before EnsureVoice
 * has run, Backend() is null and the stored values wait. Apply combines volume, mix level, pitch,
 * mute, pan and the pause state for one voice, and ApplyAll repeats it for the one-shots with
 * their own scales. One-shot voices come from AudioSystem, and this class keeps only their handles
 * so it can adjust or stop them.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"

#include <algorithm>
#include <utility>

namespace eng
{

// Only the name is stored, so a clip can be read back only if the built-in library has one of that
// name.
Json Codec<ClipPtr>::Write(const ClipPtr& clip)
{
    return clip ? Json(clip->Name()) : Json(nullptr);
}

// The target is assigned last, so a wrong type or an unknown name throws and leaves the previous
// clip in place.
void Codec<ClipPtr>::Read(const Json& j, ClipPtr& clip)
{
    if (j.is_null())
    {
        clip = nullptr;
        return;
    }
    if (!j.is_string()) ThrowWrongType("a clip name or null", j);
    const std::string name = j.get<std::string>();
    const ClipLibrary& library = ClipLibrary::Builtin();
    if (!library.Contains(name)) throw RegistryError("no audio clip named '" + name + "'");
    clip = library.Get(name);
}

AudioSource::AudioSource()
{
    mOneShots.reserve(4);
}

// Also covers a source that never got OnDestroy. A second release does no harm: the one-shot list
// is empty and the backend ignores kNoVoice.
AudioSource::~AudioSource()
{
    ReleaseVoices();
}

// Null until EnsureVoice has set mSystem, and again once the system has no backend, so callers
// must test it each time.
AudioBackend* AudioSource::Backend() const
{
    return mSystem != nullptr && mSystem->hasBackend() ? &mSystem->backend() : nullptr;
}

bool AudioSource::EnsureVoice()
{
    if (mVoice != kNoVoice) return true;
    mSystem = &Runtime::Current().Service<AudioSystem>();
    AudioBackend& device = mSystem->backend();
    mVoice = device.CreateVoice();
    // mVoice stays kNoVoice, so the next Play or enable tries again; meanwhile the backend ignores
    // calls made with that handle.
    if (mVoice == kNoVoice) return false;
    // Clip and loop are not part of Apply, so values set before the voice existed are handed over
    // here.
    device.SetClip(mVoice, mClip);
    device.SetLoop(mVoice, mLoop);
    Apply(mVoice, 1.0f);
    return true;
}

void AudioSource::ReleaseVoices()
{
    AudioBackend* device = Backend();
    if (device == nullptr) return;
    // One-shots belong to the audio system from here on; stopped, they go at the end of the frame.
    for (const OneShot& shot : mOneShots)
        device->Stop(shot.voice);
    mOneShots.clear();
    device->DestroyVoice(mVoice);
    mVoice = kNoVoice;
}

void AudioSource::Apply(VoiceId voice, float volumeScale) const
{
    AudioBackend* device = Backend();
    if (device == nullptr) return;
    // The level is limited before the multiplication, the product only at the output: volume 2.0
    // at level 0.5 still plays at full 1.0, and 0.8 with scale 0.5 and level 0.5 plays at 0.2. A
    // non-finite level gives silence.
    const float level = std::isfinite(mMixLevel) ? std::clamp(mMixLevel, 0.0f, 1.0f) : 0.0f;
    device->SetVolume(voice, mVolume * volumeScale * level);
    // A paused voice is held by a zero pitch (its play head stands still) and silenced.
    device->SetPitch(voice, mPaused ? 0.0f : mPitch);
    device->SetMute(voice, mMute || mPaused);
    device->SetPan(voice, mPanStereo);
}

void AudioSource::ApplyAll() const
{
    Apply(mVoice, 1.0f);
    for (const OneShot& shot : mOneShots)
        Apply(shot.voice, shot.volumeScale);
}

// A one-shot has ended once its handle is no longer a voice. The generation in the handle keeps
// this right even if its slot has been reused.
void AudioSource::DropEndedOneShots()
{
    AudioBackend* device = Backend();
    if (device == nullptr) return;
    mOneShots.erase(std::remove_if(mOneShots.begin(), mOneShots.end(),
                                   [&](const OneShot& shot) { return !device->IsVoice(shot.voice); }),
                    mOneShots.end());
}

void AudioSource::SetClip(ClipPtr clip)
{
    mClip = std::move(clip);
    mPaused = false;
    if (AudioBackend* device = Backend())
    {
        device->SetClip(mVoice, mClip);
        Apply(mVoice, 1.0f);
    }
}

bool AudioSource::SetClip(std::string_view name)
{
    ClipPtr found = ClipLibrary::Builtin().Get(name); // logs an unknown name
    if (!found) return false;
    SetClip(std::move(found));
    return true;
}

void AudioSource::SetVolume(float volume)
{
    mVolume = volume;
    ApplyAll();
}

void AudioSource::SetMixLevel(float level)
{
    mMixLevel = level;
    ApplyAll();
}

void AudioSource::SetPitch(float pitch)
{
    mPitch = pitch;
    ApplyAll();
}

void AudioSource::SetLoop(bool loop)
{
    mLoop = loop;
    // One-shots are left out, as they play once whatever the source's loop setting.
    if (AudioBackend* device = Backend()) device->SetLoop(mVoice, loop);
}

void AudioSource::SetMute(bool mute)
{
    mMute = mute;
    ApplyAll();
}

void AudioSource::SetPanStereo(float pan)
{
    mPanStereo = pan;
    ApplyAll();
}

void AudioSource::Play()
{
    if (!isActiveAndEnabled())
    {
        Log::Warning("AudioSource on '" + gameObject()->name() + "': cannot play a disabled audio source");
        return;
    }
    if (!EnsureVoice()) return;
    // Play also ends a pause. The zero pitch and the mute must be lifted before the voice starts,
    // and ApplyAll releases held one-shots along with it.
    if (mPaused)
    {
        mPaused = false;
        ApplyAll();
    }
    Backend()->Play(mVoice);
}

void AudioSource::Stop()
{
    AudioBackend* device = Backend();
    if (device == nullptr) return;
    device->Stop(mVoice);
    for (const OneShot& shot : mOneShots)
        device->Stop(shot.voice);
    mOneShots.clear();
    // The one-shots are already gone, so only the main voice needs its pitch and mute restored;
    // otherwise the next start would be held.
    if (mPaused)
    {
        mPaused = false;
        Apply(mVoice, 1.0f);
    }
}

void AudioSource::Pause()
{
    // Without a backend there is nothing to hold, and the flag stays clear so that a later voice
    // does not start out paused.
    if (mPaused || Backend() == nullptr) return;
    mPaused = true;
    ApplyAll();
}

void AudioSource::UnPause()
{
    if (!mPaused) return;
    mPaused = false;
    ApplyAll();
}

void AudioSource::PlayOneShot(ClipPtr clip, float volumeScale)
{
    if (!clip)
    {
        Log::Warning("AudioSource on '" + gameObject()->name() + "': PlayOneShot without a clip");
        return;
    }
    if (!isActiveAndEnabled())
    {
        Log::Warning("AudioSource on '" + gameObject()->name() + "': cannot play a disabled audio source");
        return;
    }
    // The one-shot gets a voice of its own, but this call is what sets mSystem.
    if (!EnsureVoice()) return;
    // Pruning on each new one-shot keeps the list from growing with every sound ever played.
    DropEndedOneShots();
    const VoiceId voice = mSystem->CreateOneShotVoice(clip);
    if (voice == kNoVoice) return;
    mOneShots.push_back({voice, volumeScale});
    // Comes before Play so the first samples already have the right volume. On a paused source it
    // gives the new voice zero pitch and mute, so it waits for UnPause.
    Apply(voice, volumeScale);
    Backend()->Play(voice);
    // The recorded volume leaves out the mix level: volume 0.8 with scale 0.5 is noted as 0.4 at
    // any level.
    if (mSystem->recordsOneShots())
        mSystem->RecordOneShot(clip->Name(), PathOf(gameObject()), mVolume * volumeScale);
}

bool AudioSource::isPlaying() const
{
    AudioBackend* device = Backend();
    // The pause flag is tested here because the backend is never told of this pause; it sees only
    // a pitch of 0 and a mute.
    return device != nullptr && !mPaused && device->IsPlaying(mVoice);
}

double AudioSource::time() const
{
    AudioBackend* device = Backend();
    return device != nullptr ? device->PlaybackTime(mVoice) : 0.0;
}

void AudioSource::OnEnable()
{
    if (!EnsureVoice()) return;
    // Play checks isActiveAndEnabled() itself, so that must already be true when OnEnable runs.
    if (mPlayOnAwake && mClip) Play();
}

// Stop also clears the pause, so a source disabled while paused is not held when enabled again.
void AudioSource::OnDisable()
{
    Stop();
}

void AudioSource::OnDestroy()
{
    ReleaseVoices();
}

// Writes go through the setters, so a changed property reaches a live voice at once. isPlaying and
// time have no writer.
void AudioSource::Bind(Binder<AudioSource>& b)
{
    b.Property<ClipPtr>(
         "clip", [](const AudioSource& s) { return s.clip(); },
         [](AudioSource& s, const ClipPtr& c) { s.SetClip(c); })
        .Property<float>(
            "volume", [](const AudioSource& s) { return s.volume(); },
            [](AudioSource& s, const float& v) { s.SetVolume(v); })
        .Property<float>(
            "mixLevel", [](const AudioSource& s) { return s.mixLevel(); },
            [](AudioSource& s, const float& v) { s.SetMixLevel(v); })
        .Property<float>(
            "pitch", [](const AudioSource& s) { return s.pitch(); },
            [](AudioSource& s, const float& v) { s.SetPitch(v); })
        .Property<bool>(
            "loop", [](const AudioSource& s) { return s.loop(); },
            [](AudioSource& s, const bool& v) { s.SetLoop(v); })
        .Property<bool>(
            "mute", [](const AudioSource& s) { return s.mute(); },
            [](AudioSource& s, const bool& v) { s.SetMute(v); })
        .Property<bool>(
            "playOnAwake", [](const AudioSource& s) { return s.playOnAwake(); },
            [](AudioSource& s, const bool& v) { s.SetPlayOnAwake(v); })
        .Property<float>(
            "panStereo", [](const AudioSource& s) { return s.panStereo(); },
            [](AudioSource& s, const float& v) { s.SetPanStereo(v); })
        .Property<float>(
            "spatialBlend", [](const AudioSource& s) { return s.spatialBlend(); },
            [](AudioSource& s, const float& v) { s.SetSpatialBlend(v); })
        .Property<bool>("isPlaying", [](const AudioSource& s) { return s.isPlaying(); })
        .Property<double>("time", [](const AudioSource& s) { return s.time(); })
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop)
        .Op("Pause", &AudioSource::Pause)
        .Op("UnPause", &AudioSource::UnPause);
}

REGISTER_CLASS(AudioSource, eng::Behaviour);

} // namespace eng
