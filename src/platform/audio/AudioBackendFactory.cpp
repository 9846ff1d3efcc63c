/*
 * Picks the audio backend from the settings; each path that cannot deliver the requested output
 * logs why and leaves the switch, so the silent backend at the end is the single fallback.
 */
#include "platform/audio/AudioBackendFactory.h"

#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/engine/Log.h"

namespace eng
{

std::unique_ptr<AudioBackend> CreateAudioBackend(const AudioBackendSettings& settings)
{
    switch (settings.output)
    {
    case AudioOutput::None:
        break;
    case AudioOutput::Device:
        // A null result means the device did not open, and control drops to the fallback.
        if (auto backend = OpenALAudioBackend::OpenDevice(settings.deviceName)) return backend;
        Log::Warning("audio: no sound device; continuing without sound");
        break;
    case AudioOutput::Record:
        if (settings.recordPath.empty())
        {
            Log::Error("audio: recording asked for without a file name; continuing without sound");
            break;
        }
        // Only the recorder receives the sample rate; device output ignores that setting.
        if (auto backend = OpenALAudioBackend::OpenRecorder(settings.recordPath, settings.sampleRate))
            return backend;
        Log::Error("audio: recording is off; continuing without sound");
        break;
    }
    return std::make_unique<NullAudioBackend>();
}

} // namespace eng
