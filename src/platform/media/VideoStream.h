#pragma once

#include "platform/render/Image.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace eng
{

// Decodes one video file on a worker thread, a few frames ahead of the player; the main thread
// takes the frame due at its playback time. Frames cross threads by move under one mutex.
class VideoStream
{
public:
    static constexpr size_t kFramesAhead = 3;

    VideoStream() = default;
    ~VideoStream() { Stop(); }
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    // Starts decoding `path` from its beginning (stopping any earlier stream).
    void Start(const std::string& path);
    void Stop();
    // Moves the latest frame due at `seconds` into `frame`; false when no new frame is due.
    bool TakeFrameAt(double seconds, Image& frame);
    // The decoding error that ended the stream early, "" otherwise.
    std::string error();

private:
    struct Timed
    {
        Image image;
        double seconds = 0.0;
    };
    void Run(std::string path);

    std::thread mThread;
    std::mutex mMutex;
    std::condition_variable mRoom;
    std::deque<Timed> mFrames;
    std::string mError;
    bool mStop = false;
};

} // namespace eng
