/*
 * Turns relative names into paths under one root and does the reading, replacing, appending and
 * removing there. Methods that touch a file pass the name through IsSafeRelativePath, mostly by
 * way of PathFor, before the path is built. Whole-file writes meet in WriteRaw, which goes through
 * a temporary file, while AppendLine writes to the file in place. Failures come back as false or
 * nullopt, and the file-system calls take an error_code so that they report instead of throwing.
 */
#include "platform/storage/DataFolder.h"

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace eng
{

namespace
{

// Call it straight after the failing call: a later system call may overwrite errno.
std::string Errno()
{
    return std::strerror(errno);
}

// One write may take fewer bytes than asked, so the loop moves on by what was written until
// nothing is left. A signal that interrupts the call (EINTR) only causes a retry. On false, errno
// still describes the failure, and part of the data may already be in the file.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        ssize_t written = ::write(fd, data, size);
        if (written < 0)
        {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// A rename changes the folder, not the file, so the folder needs its own fsync for the new name to
// survive a power loss. This is best effort: a folder that can't be opened is skipped without a
// word.
void SyncFolder(const std::filesystem::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

DataFolder::DataFolder(Runtime& runtime) : mRoot(runtime.dataDir()) {}

bool DataFolder::IsSafeName(std::string_view name)
{
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (char c : name)
    {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

// Checks each part between slashes as a name of its own. A leading, doubled or trailing '/' yields
// an empty part, which IsSafeName refuses: "a/" gives "a", then "" at the end of the text, and
// fails.
bool DataFolder::IsSafeRelativePath(std::string_view path)
{
    if (path.empty()) return false;
    size_t start = 0;
    while (true)
    {
        size_t end = path.find('/', start);
        std::string_view part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        if (!IsSafeName(part)) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::optional<std::filesystem::path> DataFolder::PathFor(std::string_view relativePath) const
{
    if (!IsSafeRelativePath(relativePath))
    {
        Log::Error(fmt::format("Data folder: refused the file name '{}' (absolute, '..' or separator)",
                               relativePath));
        return std::nullopt;
    }
    return mRoot / std::filesystem::path(std::string(relativePath));
}

bool DataFolder::Exists(std::string_view relativePath) const
{
    if (!IsSafeRelativePath(relativePath)) return false;
    std::error_code error;
    // Only a regular file counts, so a folder of that name reads as absent, and so does a path
    // that can't be examined.
    return std::filesystem::is_regular_file(mRoot / std::string(relativePath), error);
}

std::optional<std::vector<uint8_t>> DataFolder::ReadBytes(std::string_view relativePath) const
{
    std::optional<std::string> text = ReadText(relativePath);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

std::optional<std::string> DataFolder::ReadText(std::string_view relativePath) const
{
    std::optional<std::filesystem::path> path = PathFor(relativePath);
    if (!path) return std::nullopt;
    std::error_code error;
    // A missing file is an ordinary answer, so it returns before the open below could log an error
    // for it.
    if (!std::filesystem::exists(*path, error)) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in)
    {
        Log::Error(fmt::format("Data folder: cannot read '{}': {}", path->string(), Errno()));
        return std::nullopt;
    }
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
    {
        Log::Error(fmt::format("Data folder: reading '{}' failed", path->string()));
        return std::nullopt;
    }
    return content;
}

bool DataFolder::WriteBytes(std::string_view relativePath, std::span<const uint8_t> bytes)
{
    return WriteRaw(relativePath, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool DataFolder::WriteText(std::string_view relativePath, std::string_view text)
{
    return WriteRaw(relativePath, text.data(), text.size());
}

// The order carries the guarantee: write the temporary file, sync it, rename it, then sync the
// folder. Renaming before the sync could leave the final name pointing at incomplete data after a
// crash.
bool DataFolder::WriteRaw(std::string_view relativePath, const char* data, size_t size)
{
    std::optional<std::filesystem::path> path = PathFor(relativePath);
    if (!path) return false;
    std::error_code error;
    std::filesystem::create_directories(path->parent_path(), error);
    if (error)
    {
        Log::Error(fmt::format("Data folder: cannot create '{}': {}", path->parent_path().string(),
                               error.message()));
        return false;
    }
    // The process id separates running processes and the counter separates writes within one, so
    // no two writers at work share a temporary file. It sits beside the target because rename
    // can't cross file systems.
    static std::atomic<uint64_t> counter{0};
    std::filesystem::path temporary =
        path->string() + fmt::format(".tmp-{}-{}", ::getpid(), counter.fetch_add(1));
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        Log::Error(fmt::format("Data folder: cannot write '{}': {}", temporary.string(), Errno()));
        return false;
    }
    bool written = WriteAll(fd, data, size) && ::fsync(fd) == 0;
    // The reason is saved here because close may change errno. If the writing succeeded it stays
    // empty, and a failed rename fills it in below, before unlink can disturb errno.
    std::string failure = written ? "" : Errno();
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path->c_str()) != 0)
    {
        if (failure.empty()) failure = Errno();
        ::unlink(temporary.c_str());
        Log::Error(fmt::format("Data folder: writing '{}' failed: {}", path->string(), failure));
        return false;
    }
    SyncFolder(path->parent_path());
    return true;
}

bool DataFolder::AppendLine(std::string_view relativePath, std::string_view line)
{
    std::optional<std::filesystem::path> path = PathFor(relativePath);
    if (!path) return false;
    std::error_code error;
    // The error is not looked at here: without the folder the open below fails and logs the
    // reason.
    std::filesystem::create_directories(path->parent_path(), error);
    int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        Log::Error(fmt::format("Data folder: cannot append to '{}': {}", path->string(), Errno()));
        return false;
    }
    // The newline is joined on first so that text and line end go out together. With O_APPEND each
    // write lands at the current end of the file, even when another writer has extended it. Unlike
    // WriteRaw, nothing is synced here.
    std::string record(line);
    record.push_back('\n');
    bool written = WriteAll(fd, record.data(), record.size());
    if (!written)
        Log::Error(fmt::format("Data folder: appending to '{}' failed: {}", path->string(), Errno()));
    ::close(fd);
    return written;
}

bool DataFolder::Remove(std::string_view relativePath)
{
    std::optional<std::filesystem::path> path = PathFor(relativePath);
    if (!path) return false;
    std::error_code error;
    // A missing file sets no error, so it counts as removed.
    std::filesystem::remove(*path, error);
    if (error)
    {
        Log::Error(fmt::format("Data folder: cannot remove '{}': {}", path->string(), error.message()));
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> DataFolder::MoveAside(std::string_view relativePath)
{
    std::optional<std::filesystem::path> path = PathFor(relativePath);
    if (!path) return std::nullopt;
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    std::string base = path->string() + fmt::format(".corrupt-{:04}{:02}{:02}T{:02}{:02}{:02}Z",
                                                    parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                                                    parts.tm_hour, parts.tm_min, parts.tm_sec);
    std::filesystem::path target = base;
    std::error_code error;
    // The stamp is only exact to the second, and rename would replace an existing file. A second
    // file set aside within the same second therefore gets "-2" after the "Z", a third "-3".
    for (int n = 2; std::filesystem::exists(target, error); ++n)
        target = base + "-" + std::to_string(n);
    std::filesystem::rename(*path, target, error);
    if (error)
    {
        Log::Error(fmt::format("Data folder: cannot move '{}' aside: {}", path->string(), error.message()));
        return std::nullopt;
    }
    return target;
}

} // namespace eng
