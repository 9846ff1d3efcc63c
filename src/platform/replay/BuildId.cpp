#include "platform/replay/BuildId.h"

#include "platform/engine/Log.h"

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <sstream>

namespace eng
{

namespace
{

// A word-at-a-time mix: the executable is tens of megabytes, so a byte-wise hash would cost a
// visible part of start-up.
struct StreamHash
{
    uint64_t value = 0x243F6A8885A308D3ull;

    void Word(uint64_t word)
    {
        value = (value ^ word) * 0x9E3779B97F4A7C15ull;
        value ^= value >> 29;
    }
    void Bytes(const char* data, size_t size)
    {
        size_t i = 0;
        for (; i + 8 <= size; i += 8)
        {
            uint64_t word;
            std::memcpy(&word, data + i, 8);
            Word(word);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, data + i, size - i);
        Word(tail ^ (static_cast<uint64_t>(size - i) << 56));
    }
};

bool HashFile(const std::string& path, StreamHash& hash)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::array<char, 1 << 16> buffer{};
    while (in)
    {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        hash.Bytes(buffer.data(), static_cast<size_t>(in.gcount()));
    }
    return true;
}

// The shared libraries of a /proc/<pid>/maps listing, each once, in sorted order. Other mapped
// files (a database's shared memory, fonts, the locale archive) are not part of the build.
std::set<std::string> MappedFiles(const std::string& listing)
{
    std::set<std::string> files;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line))
    {
        size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        std::string file = line.substr(slash);
        const std::string name = std::filesystem::path(file).filename().string();
        if (name.find(".so") != std::string::npos) files.insert(std::move(file));
    }
    return files;
}

// A library is named by its path, size and modification time: reading each one would cost more
// than the executable, and a package update changes all three.
void HashLibrary(const std::string& path, StreamHash& hash)
{
    std::error_code ec;
    hash.Bytes(path.data(), path.size());
    uint64_t size = std::filesystem::file_size(path, ec);
    hash.Word(ec ? 0 : size);
    auto stamp = std::filesystem::last_write_time(path, ec);
    hash.Word(ec ? 0 : static_cast<uint64_t>(stamp.time_since_epoch().count()));
}

std::string ReadAll(const char* path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::string ComputeBuildId(const std::string& executable, const std::string& mapsListing)
{
    StreamHash hash;
    if (!HashFile(executable, hash)) return "unknown";
    std::error_code ec;
    std::filesystem::path self = std::filesystem::canonical(executable, ec);
    for (const std::string& file : MappedFiles(mapsListing))
        if (ec || std::filesystem::path(file) != self) HashLibrary(file, hash);
    return fmt::format("{:016x}", hash.value);
}

namespace
{
struct HashedBuild
{
    std::string id;
    double milliseconds = 0.0;
};

std::shared_future<HashedBuild>& PendingBuildId()
{
    static std::shared_future<HashedBuild> pending;
    return pending;
}

std::once_flag gBuildIdStarted;
} // namespace

void StartBuildIdHash()
{
    std::call_once(gBuildIdStarted,
                   []
                   {
                       // The map listing is read here, on the caller's thread, so the libraries
                       // named are those mapped at this point of start-up in every run.
                       std::string maps = ReadAll("/proc/self/maps");
                       PendingBuildId() =
                           std::async(std::launch::async,
                                      [maps = std::move(maps)]
                                      {
                                          const auto start = std::chrono::steady_clock::now();
                                          HashedBuild built{ComputeBuildId("/proc/self/exe", maps)};
                                          built.milliseconds = std::chrono::duration<double, std::milli>(
                                                                   std::chrono::steady_clock::now() - start)
                                                                   .count();
                                          return built;
                                      })
                               .share();
                   });
}

const std::string& BuildId()
{
    StartBuildIdHash();
    static const std::string id = []
    {
        const HashedBuild& built = PendingBuildId().get();
        if (built.id == "unknown")
            Log::Warning("Replay: the executable cannot be read; replays name no build");
        else
            Log::Info(fmt::format("Replay: build {} (hashed in {:.0f} ms)", built.id, built.milliseconds));
        return built.id;
    }();
    return id;
}

} // namespace eng
