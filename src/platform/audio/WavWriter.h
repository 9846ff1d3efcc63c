#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace eng
{

// Streams 16-bit PCM into a RIFF/WAVE file. The header is written on Open and its sizes are
// rewritten by every Flush and by Close, so the file on disk is always a valid WAV holding at least
// everything written up to the last flush, even if the process dies before Close.
class WavWriter
{
public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates or truncates `path`; false (and an error in the log) when it cannot be written.
    bool Open(const std::string& path, int sampleRate, int channels);
    bool IsOpen() const { return mFile != nullptr; }
    // `count` interleaved samples (frames x channels).
    void Write(const int16_t* samples, size_t count);
    void Flush();
    void Close();

    uint64_t FramesWritten() const { return mChannels > 0 ? mDataBytes / (2u * mChannels) : 0; }
    const std::string& Path() const { return mPath; }

private:
    void WriteHeader();

    std::FILE* mFile = nullptr;
    std::string mPath;
    int mSampleRate = 0;
    int mChannels = 0;
    uint64_t mDataBytes = 0; // PCM bytes after the header
    bool mFull = false;      // reached the 4 GiB RIFF limit; later samples are dropped
    bool mFailed = false;    // a write failed; reported once
};

} // namespace eng
