/*
 * Opens the sound backend on first need and drives it from the frame hooks. Volume and settings
 * given earlier are stored and applied when backend() creates it. A normal frame advances the
 * device and then clears finished one-shots, while a blocked frame pauses the voices and still
 * advances the clock. The next input phase lifts that pause.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

#include <algorithm>

namespace eng
{

AudioSystem::AudioSystem(Runtime& runtime) : mRuntime(runtime)
{
    mOneShots.reserve(32);
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::Configure(const AudioBackendSettings& settings)
{
    if (mBackend)
    {
        Log::Warning("audio: output settings arrived after the sound device was opened; keeping it");
        return;
    }
    mSettings = settings;
}

AudioBackend& AudioSystem::backend()
{
    if (!mBackend)
    {
        AudioBackendSettings settings = mSettings.value_or(AudioBackendSettings{});
        // Chosen here so that an unconfigured run does not depend on the default in
        // AudioBackendSettings.
        if (!mSettings) settings.output = AudioOutput::Device;
        if (mRuntime.options().headless && settings.output != AudioOutput::Record)
            settings.output = AudioOutput::None;
        mBackend = CreateAudioBackend(settings);
        // SetMasterVolume merely stores the value while no backend exists, so a volume set earlier
        // takes effect here.
        mBackend->SetMasterVolume(mMasterVolume);
        Log::Info(std::string("audio: output '") + mBackend->Name() + "'");
    }
    return *mBackend;
}

void AudioSystem::SetMasterVolume(float volume)
{
    mMasterVolume = volume;
    if (mBackend) mBackend->SetMasterVolume(volume);
}

VoiceId AudioSystem::CreateOneShotVoice(const ClipPtr& clip)
{
    AudioBackend& device = backend();
    const VoiceId voice = device.CreateVoice();
    if (voice == kNoVoice) return kNoVoice;
    device.SetClip(voice, clip);
    // The voice is tracked before it plays, so one not started by the end of the frame is
    // destroyed by ReapOneShots.
    mOneShots.push_back(voice);
    return voice;
}

bool AudioSystem::recordsOneShots() const
{
    return mRuntime.options().automation;
}

void AudioSystem::RecordOneShot(std::string clip, std::string object, float volume)
{
    // Numbers keep counting when old entries drop out: after 513 sounds the deque holds 1 to 512
    // and the next number is 513.
    mPlayed.push_back({mNextPlayed++, std::move(clip), std::move(object), volume});
    if (mPlayed.size() > kPlayedKept) mPlayed.pop_front();
}

void AudioSystem::ReapOneShots()
{
    // Needs an open backend; OnEndOfFrame ensures that by calling backend() first.
    AudioBackend& device = *mBackend;
    auto finished = std::remove_if(mOneShots.begin(), mOneShots.end(),
                                   [&](VoiceId voice)
                                   {
                                       if (device.IsPlaying(voice)) return false;
                                       device.DestroyVoice(voice);
                                       return true;
                                   });
    mOneShots.erase(finished, mOneShots.end());
}

void AudioSystem::OnInputPhase()
{
    if (!mHolding) return;
    mHolding = false;
    if (mBackend) mBackend->UnpauseAll();
}

void AudioSystem::OnEndOfFrame()
{
    AudioBackend& device = backend();
    device.Update(mRuntime.time().unscaledDeltaTime);
    ReapOneShots();
}

void AudioSystem::OnBlockedFrame(float unscaledDeltaTime)
{
    AudioBackend& device = backend();
    // Pauses on the first blocked frame of a hold; later ones just advance the device.
    if (!mHolding)
    {
        device.PauseAll();
        mHolding = true;
    }
    // A recording keeps the real clock: the held time is written as silence.
    device.Update(unscaledDeltaTime);
}

} // namespace eng
