/*
 * Turns 16-bit samples into a WAV file that grows as audio arrives. Opening a file writes a header
 * with a data size of zero; samples are then appended and their bytes counted, and flushing or
 * closing rewrites the header from that count. The file position rests at the end between calls,
 * since the header code seeks to the start and back. Errors go to the log, and a flag keeps
 * repeated write failures from flooding it.
 */
#include "platform/audio/WavWriter.h"

#include "platform/engine/Log.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>

namespace eng
{

namespace
{

constexpr uint64_t kHeaderBytes = 44;
// The RIFF size field is 32 bits wide and holds 36 plus the data size. At this limit of 4294967251
// data bytes it is 4294967287, which still fits.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

void Put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    Put16(p, v & 0xFFFFu);
    Put16(p + 2, v >> 16);
}

} // namespace

bool WavWriter::Open(const std::string& path, int sampleRate, int channels)
{
    // Finishes a file that is still open, so its header gets its final sizes before the members
    // are reset for the new one.
    Close();
    mFile = std::fopen(path.c_str(), "wb");
    if (!mFile)
    {
        Log::Error(fmt::format("audio: cannot write '{}': {}", path, std::strerror(errno)));
        return false;
    }
    mPath = path;
    mSampleRate = sampleRate;
    mChannels = channels;
    mDataBytes = 0;
    mFull = false;
    mFailed = false;
    WriteHeader();
    std::fflush(mFile);
    return true;
}

void WavWriter::WriteHeader()
{
    std::array<uint8_t, kHeaderBytes> h{};
    const auto data = static_cast<uint32_t>(mDataBytes);
    const auto blockAlign = static_cast<uint32_t>(2 * mChannels);
    std::memcpy(h.data(), "RIFF", 4);
    Put32(h.data() + 4, static_cast<uint32_t>(36 + data));
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    Put32(h.data() + 16, 16);
    Put16(h.data() + 20, 1); // PCM
    Put16(h.data() + 22, static_cast<uint32_t>(mChannels));
    Put32(h.data() + 24, static_cast<uint32_t>(mSampleRate));
    Put32(h.data() + 28, static_cast<uint32_t>(mSampleRate) * blockAlign);
    Put16(h.data() + 32, blockAlign);
    Put16(h.data() + 34, 16);
    std::memcpy(h.data() + 36, "data", 4);
    Put32(h.data() + 40, data);
    std::fseek(mFile, 0, SEEK_SET);
    if (std::fwrite(h.data(), 1, h.size(), mFile) != h.size() && !mFailed)
    {
        mFailed = true;
        Log::Error(fmt::format("audio: writing the header of '{}' failed", mPath));
    }
    // Back to the end, or the next Write would overwrite samples right after the header.
    std::fseek(mFile, 0, SEEK_END);
}

void WavWriter::Write(const int16_t* samples, size_t count)
{
    if (!mFile || count == 0) return;
    uint64_t bytes = static_cast<uint64_t>(count) * 2;
    if (mDataBytes + bytes > kMaxDataBytes)
    {
        if (!mFull)
            Log::Warning(
                fmt::format("audio: '{}' reached the WAV size limit; the rest is not recorded", mPath));
        mFull = true;
        // Rounds the remaining room down to whole frames, so a stereo file is not cut between left
        // and right: with 10 bytes left, 10 / 4 * 4 gives 8 bytes, or 4 samples.
        bytes = (kMaxDataBytes - mDataBytes) / (2u * mChannels) * (2u * mChannels);
        count = static_cast<size_t>(bytes / 2);
        if (count == 0) return;
    }
    // WAV is little-endian, like every machine this runs on; convert if that ever changes.
    static_assert(std::endian::native == std::endian::little);
    const size_t written = std::fwrite(samples, 2, count, mFile);
    // Counts what fwrite accepted rather than what was asked, so that after a short write the
    // header does not claim samples that were not taken.
    mDataBytes += static_cast<uint64_t>(written) * 2;
    if (written != count && !mFailed)
    {
        mFailed = true;
        Log::Error(fmt::format("audio: writing '{}' failed: {}", mPath, std::strerror(errno)));
    }
}

void WavWriter::Flush()
{
    if (!mFile) return;
    WriteHeader();
    std::fflush(mFile);
}

void WavWriter::Close()
{
    if (!mFile) return;
    WriteHeader();
    if (std::fclose(mFile) != 0 && !mFailed)
        Log::Error(fmt::format("audio: closing '{}' failed: {}", mPath, std::strerror(errno)));
    mFile = nullptr;
}

} // namespace eng
