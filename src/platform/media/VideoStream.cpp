/*
 * Runs a VideoDecoder on its own thread and queues timed frames for a player that asks by playback
 * time. The worker waits on `mRoom` while the queue is full; TakeFrameAt and Stop wake it.
 */
#include "platform/media/VideoStream.h"

#include "platform/media/VideoDecoder.h"

namespace eng
{

void VideoStream::Start(const std::string& path)
{
    // Joining the old worker first lets the fields below be reset without the lock, and assigning
    // to a thread that is still joinable would terminate the program.
    Stop();
    mStop = false;
    mError.clear();
    mFrames.clear();
    mThread = std::thread(&VideoStream::Run, this, path);
}

void VideoStream::Stop()
{
    {
        // Set under the lock so that the worker cannot miss it between testing its condition and
        // going to sleep.
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
    }
    mRoom.notify_all();
    if (mThread.joinable()) mThread.join();
}

bool VideoStream::TakeFrameAt(double seconds, Image& frame)
{
    bool taken = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Late frames are skipped: with 0.00, 0.04 and 0.08 queued, asking for 0.05 yields 0.04
        // and leaves 0.08.
        while (!mFrames.empty() && mFrames.front().seconds <= seconds)
        {
            frame = std::move(mFrames.front().image);
            mFrames.pop_front();
            taken = true;
        }
    }
    if (taken) mRoom.notify_all();
    return taken;
}

std::string VideoStream::error()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mError;
}

void VideoStream::Run(std::string path)
{
    VideoDecoder decoder;
    std::string error;
    if (!decoder.Open(path, error))
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mError = error;
        return;
    }
    Timed next;
    // Decoding runs outside the lock, so the player is not held up by it. One more frame may thus
    // wait here beside a full queue.
    while (decoder.NextFrame(next.image, next.seconds))
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mRoom.wait(lock, [this] { return mStop || mFrames.size() < kFramesAhead; });
        if (mStop) return;
        mFrames.push_back(std::move(next));
        next = Timed{};
    }
    std::lock_guard<std::mutex> lock(mMutex);
    mError = decoder.error();
}

} // namespace eng
