#pragma once

#include "platform/engine/BindingFwd.h"
#include "platform/engine/Component.h"
#include "platform/ui/UiEvent.h"

#include <memory>
#include <string>

namespace eng::ui
{

// Plays a video: a named built-in clip (`clip`, clock only) or an mp4 file (`url`). A file is
// prepared first (opened, checked and its length read); in a window its frames are decoded on a
// worker thread and shown through the sprite named by `textureName()` ("video:" + the path).
// Preparing decodes the first frame as a poster; past that, headless runs decode nothing: the
// clock advances by the container's length, so loop events still fire on time.
class VideoPlayer : public Behaviour
{
public:
    VideoPlayer();
    ~VideoPlayer() override;

    // Raised when playback reaches the end of the clip (every lap when looping).
    UiEvent loopPointReached{"loopPointReached"};
    // Raised when Prepare has opened the source and it can play.
    UiEvent prepareCompleted{"prepareCompleted"};

    const std::string& url() const { return mUrl; }
    void SetUrl(std::string path); // a local mp4 file; stops playback and unprepares
    bool isPrepared() const { return mPrepared; }
    // Opens the source, reads its length and raises prepareCompleted; a file that cannot play is
    // logged and leaves the player unprepared (false).
    bool Prepare();
    // The sprite that shows the output: "video:" + the path once a file is prepared, else "".
    std::string textureName() const;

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
    void OnDestroy() override;

    static void Bind(Binder<VideoPlayer>& b);

private:
    void ShowDecodedFrame();

    std::string mUrl;
    bool mPrepared = false;
    struct Decoding; // the worker stream and the frame taken from it; windowed runs only
    std::unique_ptr<Decoding> mDecoding;
    std::string mClip;
    double mLength = 0.0;
    double mTime = 0.0;
    bool mLooping = false;
    bool mPlayOnAwake = true;
    bool mPlaying = false;
};

} // namespace eng::ui
