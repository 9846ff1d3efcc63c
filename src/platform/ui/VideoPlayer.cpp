/*
 * Runs a playback clock and, for files in a window, shows the decoded frame that matches it.
 * Prepare probes the file, stores its length and registers the poster sprite; Play prepares on
 * demand and starts the stream; Update advances the clock, fetches the frame and handles the end.
 * A set url takes precedence over a clip, which has a clock but no decoding.
 */
#include "platform/ui/VideoPlayer.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/media/VideoDecoder.h"
#include "platform/media/VideoStream.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteFactory.h"

#include <fmt/format.h>

namespace eng::ui
{

struct VideoPlayer::Decoding
{
    VideoStream stream;
    eng::Image frame;
};

VideoPlayer::VideoPlayer()
{
    loopPointReached.SetOwner(this);
    prepareCompleted.SetOwner(this);
}

// Defined here because the unique_ptr needs the complete Decoding type to delete it.
VideoPlayer::~VideoPlayer() = default;

// The length belongs to the old file, so it is cleared until Prepare reads the new one.
void VideoPlayer::SetUrl(std::string path)
{
    Stop();
    mUrl = std::move(path);
    mPrepared = false;
    mLength = 0.0;
}

std::string VideoPlayer::textureName() const
{
    return mPrepared && !mUrl.empty() ? "video:" + mUrl : std::string();
}

bool VideoPlayer::Prepare()
{
    if (mUrl.empty())
    {
        // A built-in clip needs no opening.
        mPrepared = !mClip.empty();
        if (mPrepared) prepareCompleted.Invoke();
        return mPrepared;
    }
    VideoDecoder probe;
    std::string error;
    if (!probe.Open(mUrl, error))
    {
        Log::Warning(fmt::format("VideoPlayer on '{}': {}", name(), error));
        mPrepared = false;
        return false;
    }
    mLength = probe.info().durationSeconds;
    // Must be set before the sprite is registered, since textureName() is empty while unprepared.
    mPrepared = true;
    // The first frame is the poster shown until playback delivers frames (headless runs decode
    // no more than this one); a file whose first frame does not decode shows black.
    eng::Image poster;
    double firstFrameTime = 0.0;
    if (!probe.NextFrame(poster, firstFrameTime))
    {
        poster = eng::Image(probe.info().width, probe.info().height);
        // Sets the fourth byte of each pixel, its alpha, to opaque: a 2×1 poster has 8 bytes, so
        // bytes 3 and 7.
        for (size_t i = 3; i < poster.pixels.size(); i += 4)
            poster.pixels[i] = 255;
    }
    Runtime::Current().Service<RenderSystem>().RegisterSprite(SpriteImage{textureName(), std::move(poster)});
    prepareCompleted.Invoke();
    return true;
}

void VideoPlayer::OnDestroy()
{
    mDecoding.reset();
}

// Does nothing for clips and headless runs, where Play never creates mDecoding. When the stream
// has no new frame to give, the texture keeps the last one.
void VideoPlayer::ShowDecodedFrame()
{
    if (!mDecoding) return;
    if (mDecoding->stream.TakeFrameAt(mTime, mDecoding->frame))
        Runtime::Current().Service<RenderSystem>().RegisterTexture(textureName(), mDecoding->frame);
}

void VideoPlayer::SetClip(std::string clip)
{
    Stop();
    mClip = std::move(clip);
    mUrl.clear();
    mPrepared = false;
}

void VideoPlayer::Play()
{
    if (mClip.empty() && mUrl.empty())
    {
        Log::Warning(fmt::format("VideoPlayer on '{}': no clip to play", name()));
        return;
    }
    if (!mUrl.empty() && !mPrepared && !Prepare()) return;
    // Checked after Prepare because a prepareCompleted listener may itself call Play; the outer
    // call then stops here and does not start the stream twice.
    if (mPlaying) return;
    mPlaying = true;
    if (!mUrl.empty() && !Runtime::Current().options().headless)
    {
        if (!mDecoding) mDecoding = std::make_unique<Decoding>();
        // Only a start from zero opens the stream; resuming after Pause goes on with the one
        // already running.
        if (mTime == 0.0) mDecoding->stream.Start(mUrl);
    }
}

void VideoPlayer::Pause()
{
    mPlaying = false;
}

void VideoPlayer::Stop()
{
    mPlaying = false;
    mTime = 0.0;
    if (mDecoding) mDecoding->stream.Stop();
}

void VideoPlayer::OnEnable()
{
    if (mPlayOnAwake && !mClip.empty()) Play();
}

void VideoPlayer::OnDisable()
{
    // Stop also rewinds, so a player that is enabled again starts from the beginning.
    Stop();
}

void VideoPlayer::Update()
{
    if (!mPlaying) return;
    // Unscaled time keeps the video running at normal speed when the game's time scale changes.
    mTime += Time::unscaledDeltaTime();
    ShowDecodedFrame();
    if (mLength <= 0.0 || mTime < mLength) return;
    if (mLooping)
    {
        // Keeps the overshoot so that laps do not drift: with a length of 2.0, a time of 4.5
        // becomes 0.5.
        while (mTime >= mLength)
            mTime -= mLength;
        if (mDecoding) mDecoding->stream.Start(mUrl);
    }
    else
    {
        mTime = mLength;
        mPlaying = false;
    }
    // Raised last, when clock and flags are settled, so what a listener does with Play, Stop or
    // SetUrl is not overwritten here.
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
        .Property<std::string>(
            "url", [](const VideoPlayer& v) { return v.url(); },
            [](VideoPlayer& v, const std::string& u) { v.SetUrl(u); })
        .Property<bool>("isPrepared", [](const VideoPlayer& v) { return v.isPrepared(); })
        .Property<bool>("isPlaying", [](const VideoPlayer& v) { return v.isPlaying(); })
        .Property<std::string>("texture", [](const VideoPlayer& v) { return v.textureName(); })
        .Property<double>("time", [](const VideoPlayer& v) { return v.time(); })
        .Op("Prepare", &VideoPlayer::Prepare)
        .Op("Play", &VideoPlayer::Play)
        .Op("Pause", &VideoPlayer::Pause)
        .Op("Stop", &VideoPlayer::Stop);
}

REGISTER_CLASS(VideoPlayer, Behaviour);

} // namespace eng::ui
