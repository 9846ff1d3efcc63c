#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng
{

class Runtime;

// Files in the app's persistent data folder (the runtime's data folder). Paths are relative to
// the folder: absolute paths, "." and ".." parts and backslashes are refused, so nothing outside
// it is ever reached. A name that comes from outside data (a download, a descriptor) must pass
// IsSafeName, which refuses separators too. Writes are atomic: a temporary file in the same
// folder is written, synced and renamed over the old one, so a reader sees the old bytes or the
// new ones, never a mix.
class DataFolder
{
public:
    explicit DataFolder(Runtime& runtime);
    explicit DataFolder(std::filesystem::path root) : mRoot(std::move(root)) {}

    const std::filesystem::path& root() const { return mRoot; }

    // One plain file name: not empty, at most 255 bytes, no '/', '\\' or NUL, not "." or "..".
    static bool IsSafeName(std::string_view name);
    // Safe names joined by '/': "cache/x.json" passes, "/x", "a/../b" and "a//b" do not.
    static bool IsSafeRelativePath(std::string_view path);
    // The full path of a safe relative path; nullopt (with an error line) otherwise.
    std::optional<std::filesystem::path> PathFor(std::string_view relativePath) const;

    bool Exists(std::string_view relativePath) const;
    // nullopt when the file is missing (silently) or unreadable (with an error line).
    std::optional<std::vector<uint8_t>> ReadBytes(std::string_view relativePath) const;
    std::optional<std::string> ReadText(std::string_view relativePath) const;
    // Creates missing folders below the root. False, with an error line, when it fails; the old
    // file is then untouched.
    bool WriteBytes(std::string_view relativePath, std::span<const uint8_t> bytes);
    bool WriteText(std::string_view relativePath, std::string_view text);
    // Appends `line` and a newline in one write (JSON-lines logs).
    bool AppendLine(std::string_view relativePath, std::string_view line);
    // True when the file is gone afterwards (missing counts).
    bool Remove(std::string_view relativePath);
    // Moves a damaged file aside to "<name>.corrupt-<UTC yyyymmddThhmmssZ>" so that nothing is
    // lost when a fresh one is started; returns the new name.
    std::optional<std::filesystem::path> MoveAside(std::string_view relativePath);

private:
    bool WriteRaw(std::string_view relativePath, const char* data, size_t size);

    std::filesystem::path mRoot;
};

} // namespace eng
