#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/WavWriter.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng
{

// Sound through OpenAL Soft: one AL source per voice, one 16-bit mono AL buffer per clip (uploaded the
// first time a voice uses the clip, kept until shutdown). Sources are non-positional (relative to the
// listener, at its origin, no distance roll-off); the listener gain carries the master volume.
//
// Two ways to open it: on a sound card (OpenDevice), where OpenAL mixes on its own thread, or as a
// recorder (OpenRecorder) that mixes through the ALC_SOFT_loopback device into a WAV file, rendering
// exactly the frame's unscaled time on each Update, so a recording follows the game's clock rather
// than the wall clock and works without any sound card.
class OpenALAudioBackend final : public AudioBackend
{
public:
    // nullptr (with a warning) when the device cannot be opened; an empty name opens the default.
    static std::unique_ptr<OpenALAudioBackend> OpenDevice(const std::string& deviceName = "");
    // nullptr (with an error) when the loopback extension is missing or the file cannot be written.
    static std::unique_ptr<OpenALAudioBackend> OpenRecorder(const std::string& wavPath,
                                                            int sampleRate = 44100);

    ~OpenALAudioBackend() override;

    const char* Name() const override { return mRecording ? "openal-record" : "openal"; }
    bool IsRecording() const override { return mRecording; }
    // Frames written to the recording so far (0 on a sound card).
    uint64_t RecordedFrames() const { return mWav.FramesWritten(); }
    int RecordChannels() const { return mRecordChannels; }

private:
    struct ClipBuffer
    {
        ClipPtr clip; // keeps the address used as the key from being reused
        ALuint buffer = 0;
    };

    OpenALAudioBackend() = default;
    bool CreateContext(const ALCint* attributes);
    void Bind() const;
    ALuint BufferFor(const ClipPtr& clip);
    ALint SourceState(int slot) const;
    void Render(float seconds);

    bool OnCreateVoice(int slot) override;
    void OnDestroyVoice(int slot) override;
    void OnSetClip(int slot) override;
    void ApplyGain(int slot) override;
    void ApplyPitch(int slot) override;
    void ApplyPan(int slot) override;
    void ApplyLoop(int slot) override;
    void ApplyMaster() override;
    void OnPlay(int slot) override;
    void OnStop(int slot) override;
    bool OnIsPlaying(int slot) const override;
    double OnPlaybackTime(int slot) const override;
    void OnPause(bool paused) override;
    void OnUpdate(float unscaledDeltaTime) override;

    ALCdevice* mDevice = nullptr;
    ALCcontext* mContext = nullptr;
    std::vector<ALuint> mSources; // by slot, 0 when the slot is free
    std::vector<char> mHeld;      // by slot: to start or resume when UnpauseAll comes
    std::unordered_map<const AudioClip*, ClipBuffer> mBuffers;

    // Recording.
    bool mRecording = false;
    LPALCRENDERSAMPLESSOFT mRenderSamples = nullptr;
    WavWriter mWav;
    int mRecordRate = 0;
    int mRecordChannels = 0;
    bool mRenderFloat = true;     // the loopback device renders floats (else 16-bit)
    double mFrameRemainder = 0.0; // fraction of a frame owed from earlier updates
    uint64_t mFramesSinceFlush = 0;
    std::vector<float> mFloatBlock;   // one render block, reused
    std::vector<int16_t> mShortBlock; // the same block as 16-bit, reused
};

} // namespace eng
