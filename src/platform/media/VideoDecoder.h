#pragma once

#include "platform/render/Image.h"

#include <memory>
#include <string>

namespace eng
{

// What a video file holds, read from its container.
struct VideoInfo
{
    double durationSeconds = 0.0; // 0 when the container does not say
    int width = 0;
    int height = 0;
    std::string codec; // "h264" or "mpeg4"
};

// Reads an mp4 file frame by frame (libavformat, libavcodec, libswscale). Only local files of the
// mp4 family are opened, and only H.264 and MPEG-4 Part 2 video up to 1280x720 is decoded: a
// playlist, a concat list or a file with external references in its place could otherwise make
// the demuxer open other files or network addresses. Not thread-safe: one thread at a time.
class VideoDecoder
{
public:
    static constexpr int kMaxLongSide = 1280;
    static constexpr int kMaxShortSide = 720;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False, with `error` saying why ("cannot play ..."), when the file is refused or unreadable.
    bool Open(const std::string& path, std::string& error);
    const VideoInfo& info() const { return mInfo; }
    // The next frame in RGBA, top row first, and its time in seconds; false at the end of the
    // stream or on a decoding error (then `error()` says which).
    bool NextFrame(Image& frame, double& seconds);
    const std::string& error() const { return mError; }

private:
    struct State;
    bool ReceiveFrame(Image& frame, double& seconds);

    std::unique_ptr<State> mState;
    VideoInfo mInfo;
    std::string mError;
};

} // namespace eng
