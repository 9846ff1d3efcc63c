/*
 * Forwards the static volume calls to the current runtime's AudioSystem, so no listener instance
 * holds or needs any state.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"

namespace eng
{

float AudioListener::volume()
{
    return Runtime::Current().Service<AudioSystem>().masterVolume();
}

void AudioListener::SetVolume(float volume)
{
    Runtime::Current().Service<AudioSystem>().SetMasterVolume(volume);
}

// Only a reader is bound here, not SetVolume.
void AudioListener::Bind(Binder<AudioListener>& b)
{
    b.Static("volume", [] { return detail::WriteValue(AudioListener::volume()); });
}

REGISTER_CLASS(AudioListener, eng::Behaviour);

} // namespace eng
