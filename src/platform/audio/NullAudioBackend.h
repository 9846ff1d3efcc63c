#pragma once

#include "platform/audio/AudioBackend.h"

#include <vector>

namespace eng
{

// Sound without a device (headless runs, tests, automation). Each playing voice keeps a play head that
// Update advances by unscaled time x output pitch: a one-shot voice stops when it passes the clip's
// end, a looping one wraps. Nothing advances while paused.
class NullAudioBackend final : public AudioBackend
{
public:
    NullAudioBackend() = default;
    ~NullAudioBackend() override = default;

    const char* Name() const override { return "null"; }

private:
    struct Head
    {
        double time = 0.0; // seconds into the clip
        bool playing = false;
    };

    bool OnCreateVoice(int slot) override;
    void OnDestroyVoice(int slot) override;
    void OnSetClip(int) override {}
    void ApplyGain(int) override {}
    void ApplyPitch(int) override {}
    void ApplyLoop(int) override {}
    void ApplyMaster() override {}
    void OnPlay(int slot) override;
    void OnStop(int slot) override;
    bool OnIsPlaying(int slot) const override;
    double OnPlaybackTime(int slot) const override;
    void OnPause(bool) override {}
    void OnUpdate(float unscaledDeltaTime) override;

    std::vector<Head> mHeads; // by slot
};

} // namespace eng
