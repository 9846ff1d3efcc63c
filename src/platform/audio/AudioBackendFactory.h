#pragma once

#include "platform/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace eng
{

enum class AudioOutput
{
    None,   // no device at all (headless runs, tests)
    Device, // the sound card
    Record, // mix into a WAV file through OpenAL's loopback device (--record-audio FILE.wav)
};

struct AudioBackendSettings
{
    AudioOutput output = AudioOutput::Device;
    std::string deviceName; // OpenAL device to open; empty for the default
    std::string recordPath; // WAV file written when output is Record
    int sampleRate = 44100; // Hz of the recording
};

// The backend the settings ask for. Never nullptr: when the sound card or the recorder cannot be
// opened, the reason is logged and a NullAudioBackend stands in, so the game runs silently.
// Callers that must not go on without a recording check IsRecording().
std::unique_ptr<AudioBackend> CreateAudioBackend(const AudioBackendSettings& settings);

} // namespace eng
