#include "platform/ui/VideoPlayer.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"

#include <fmt/format.h>

namespace eng::ui
{

VideoPlayer::VideoPlayer()
{
    loopPointReached.SetOwner(this);
}

void VideoPlayer::SetClip(std::string clip)
{
    mClip = std::move(clip);
    Stop();
}

void VideoPlayer::Play()
{
    if (mClip.empty())
    {
        Log::Warning(fmt::format("VideoPlayer on '{}': no clip to play", name()));
        return;
    }
    mPlaying = true;
}

void VideoPlayer::Pause()
{
    mPlaying = false;
}

void VideoPlayer::Stop()
{
    mPlaying = false;
    mTime = 0.0;
}

void VideoPlayer::OnEnable()
{
    if (mPlayOnAwake && !mClip.empty()) Play();
}

void VideoPlayer::OnDisable()
{
    Stop();
}

void VideoPlayer::Update()
{
    if (!mPlaying) return;
    mTime += Time::unscaledDeltaTime();
    if (mLength <= 0.0 || mTime < mLength) return;
    if (mLooping)
    {
        while (mTime >= mLength)
            mTime -= mLength;
    }
    else
    {
        mTime = mLength;
        mPlaying = false;
    }
    loopPointReached.Invoke();
}

void VideoPlayer::Bind(Binder<VideoPlayer>& b)
{
    b.Property<std::string>(
         "clip", [](const VideoPlayer& v) { return v.clip(); },
         [](VideoPlayer& v, const std::string& c) { v.SetClip(c); })
        .Property<bool>(
            "isLooping", [](const VideoPlayer& v) { return v.isLooping(); },
            [](VideoPlayer& v, const bool& l) { v.SetLooping(l); })
        .Property<bool>("isPlaying", [](const VideoPlayer& v) { return v.isPlaying(); })
        .Property<double>("time", [](const VideoPlayer& v) { return v.time(); })
        .Op("Play", &VideoPlayer::Play)
        .Op("Pause", &VideoPlayer::Pause)
        .Op("Stop", &VideoPlayer::Stop);
}

REGISTER_CLASS(VideoPlayer, Behaviour);

} // namespace eng::ui
