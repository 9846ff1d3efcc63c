#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioBackendFactory.h"
#include "platform/engine/EngineSystem.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng
{

class Runtime;

// The sound device of one run (runtime.Service<AudioSystem>()): owns the backend, advances it once per
// frame with the unscaled frame time, holds every voice while another system blocks the game (a
// full-screen ad) and keeps the master volume, which is global and outlives scene loads.
//
// The backend is opened on first use, so the app's Configure call (the --record-audio file) must come
// before any sound plays. Without it, a headless run gets no device and a windowed run the sound card.
class AudioSystem final : public EngineSystem
{
public:
    explicit AudioSystem(Runtime& runtime);
    ~AudioSystem() override;

    // Runs ahead of the ad overlay, so held sound resumes before the game hears it closed and the
    // first blocked frame is always seen.
    int Order() const override { return -200; }

    // Picks the output. Ignored (logged) once the backend is open. A headless run only uses a device
    // when it records.
    void Configure(const AudioBackendSettings& settings);
    AudioBackend& backend();
    bool hasBackend() const { return mBackend != nullptr; }

    // Stored as set; the backend clamps it to 0..1 on output.
    float masterVolume() const { return mMasterVolume; }
    void SetMasterVolume(float volume);

    // A voice for a fire-and-forget sound: the caller sets it up and plays it in the same frame; it is
    // destroyed at the end of the first frame in which it is no longer playing. kNoVoice when the
    // device has no voice left.
    VoiceId CreateOneShotVoice(const ClipPtr& clip);
    size_t oneShotCount() const { return mOneShots.size(); }

    // One-shots played, kept under automation for the driver's `sounds` (the newest 512).
    struct PlayedOneShot
    {
        uint64_t number = 0;
        std::string clip;
        std::string object;  // path of the source's object
        float volume = 0.0f; // the source's volume x the volume scale, as set
    };
    static constexpr size_t kPlayedKept = 512;
    bool recordsOneShots() const;
    void RecordOneShot(std::string clip, std::string object, float volume);
    const std::deque<PlayedOneShot>& playedOneShots() const { return mPlayed; }
    uint64_t nextOneShotNumber() const { return mNextPlayed; }

    // True while sound is held for a blocked game.
    bool holding() const { return mHolding; }

    void OnInputPhase() override;
    void OnEndOfFrame() override;
    // While another system holds the game, voices stay paused and the recorder's clock runs on.
    void OnBlockedFrame(float unscaledDeltaTime) override;

private:
    void ReapOneShots();

    Runtime& mRuntime;
    std::optional<AudioBackendSettings> mSettings; // from Configure
    std::unique_ptr<AudioBackend> mBackend;
    float mMasterVolume = 1.0f; // as set
    std::vector<VoiceId> mOneShots;
    std::deque<PlayedOneShot> mPlayed;
    uint64_t mNextPlayed = 0;
    bool mHolding = false;
};

} // namespace eng
