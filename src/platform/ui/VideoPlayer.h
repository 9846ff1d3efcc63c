#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/ui/UiEvent.h"

#include <string>

namespace eng::ui
{

// Playback state of a video clip (the cross-promotion panel). No frames are decoded: the clock
// runs in real time while playing, so a clip of known length ends, or loops, on time.
class VideoPlayer : public Behaviour
{
public:
    VideoPlayer();

    // Raised when playback reaches the end of the clip (every lap when looping).
    UiEvent loopPointReached{"loopPointReached"};

    const std::string& clip() const { return mClip; }
    void SetClip(std::string clip);           // stops playback and rewinds
    double length() const { return mLength; } // seconds; 0 = unknown, plays until stopped
    void SetLength(double seconds) { mLength = seconds > 0.0 ? seconds : 0.0; }
    bool isLooping() const { return mLooping; }
    void SetLooping(bool looping) { mLooping = looping; }
    bool playOnAwake() const { return mPlayOnAwake; }
    void SetPlayOnAwake(bool value) { mPlayOnAwake = value; }
    bool isPlaying() const { return mPlaying; }
    double time() const { return mTime; } // seconds into the clip

    // Playing without a clip is refused (logged).
    void Play();
    void Pause();
    void Stop(); // and rewind

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Bind(Binder<VideoPlayer>& b);

private:
    std::string mClip;
    double mLength = 0.0;
    double mTime = 0.0;
    bool mLooping = false;
    bool mPlayOnAwake = true;
    bool mPlaying = false;
};

} // namespace eng::ui
