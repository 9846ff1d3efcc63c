/*
 * Renames, folder creation and directory syncs that keep a preference store recoverable when the
 * process or machine stops midway. A rescue runs through SalvageName, MoveStore to a DamagedName,
 * then PutInPlace; FinishInterruptedSalvage completes the last step if a stop came before it. No
 * state is kept in memory: which files exist on disk is the only record of progress, so the order
 * of the renames matters. Errors come back as text, with an empty string meaning success.
 */
#include "platform/prefs/PrefsFiles.h"

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>
#include <vector>

namespace eng::prefs_files
{

namespace
{
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Appends to the file name itself with +=, since / would make the suffix a child path: "prefs.db"
// and "-wal" give "prefs.db-wal".
std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix)
{
    std::filesystem::path out = file;
    out += suffix;
    return out;
}

// A new or renamed entry is durable only once the folder holding it is synced. An empty path means
// the current folder, which is what parent_path() gives for a bare file name. This is best effort:
// a failed open or sync is not reported.
void SyncDirectory(const std::filesystem::path& folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

std::string CreateParentFolders(const std::filesystem::path& file)
{
    const std::filesystem::path parent = file.parent_path();
    if (parent.empty())
    {
        return {};
    }
    std::error_code error;
    std::vector<std::filesystem::path> missing;
    // Collects the absent folders, deepest first, before they are created, because afterwards
    // nothing tells new ones from old. For "a/b/c/prefs.db" with only "a" present, the list is
    // a/b/c, a/b.
    for (std::filesystem::path folder = parent; !folder.empty() && !std::filesystem::exists(folder, error);
         folder = folder.parent_path())
    {
        missing.push_back(folder);
        // A root path is its own parent, so the walk would never end without this stop.
        if (folder == folder.parent_path())
        {
            break;
        }
    }
    if (missing.empty())
    {
        return std::filesystem::is_directory(parent, error) ? std::string()
                                                            : parent.string() + " is not a folder";
    }
    std::filesystem::create_directories(parent, error);
    if (error)
    {
        return fmt::format("cannot create {}: {}", parent.string(), error.message());
    }
    for (const std::filesystem::path& folder : missing)
    {
        // Each new folder is an entry in its parent, so the parent is what gets synced: "a/b" for
        // a/b/c, then "a" for a/b.
        SyncDirectory(folder.parent_path());
    }
    return {};
}

std::filesystem::path DamagedName(const std::filesystem::path& file)
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::filesystem::path base = WithSuffix(file, (std::string(".corrupt-") + stamp).c_str());
    std::filesystem::path candidate = base;
    std::error_code error;
    // A leftover -wal also makes a name taken, since SQLite would pair it with the store moved
    // there. Each try builds on base, so the names run base, base-2, base-3 and suffixes do not
    // pile up.
    for (int n = 2; std::filesystem::exists(candidate, error) ||
                    std::filesystem::exists(WithSuffix(candidate, "-wal"), error);
         ++n)
    {
        candidate = WithSuffix(base, fmt::format("-{}", n).c_str());
    }
    return candidate;
}

std::string MoveStore(const std::filesystem::path& file, const std::filesystem::path& target)
{
    std::error_code error;
    // Companions go first: a -wal left beside a fresh store could be replayed into it.
    for (const char* suffix : kCompanions)
    {
        const std::filesystem::path companion = WithSuffix(file, suffix);
        if (!std::filesystem::exists(companion, error))
        {
            continue;
        }
        std::filesystem::rename(companion, WithSuffix(target, suffix), error);
        if (error)
        {
            return fmt::format("cannot move {}: {}", companion.string(), error.message());
        }
    }
    // The main file goes last, so as long as it keeps its name FinishInterruptedSalvage leaves the
    // rescue copy alone.
    std::filesystem::rename(file, target, error);
    if (error)
    {
        return fmt::format("cannot move {}: {}", file.string(), error.message());
    }
    SyncDirectory(file.parent_path());
    return {};
}

std::filesystem::path SalvageName(const std::filesystem::path& file)
{
    // The name is fixed, without a time stamp, so a later run can find the copy again.
    return WithSuffix(file, ".salvage");
}

void RemoveSalvage(const std::filesystem::path& salvage)
{
    std::error_code error;
    std::filesystem::remove(WithSuffix(salvage, "-journal"), error);
    std::filesystem::remove(salvage, error);
}

std::string PutInPlace(const std::filesystem::path& salvage, const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::rename(salvage, file, error);
    if (error)
    {
        return fmt::format("cannot move {}: {}", salvage.string(), error.message());
    }
    SyncDirectory(file.parent_path());
    return {};
}

bool FinishInterruptedSalvage(const std::filesystem::path& file)
{
    const std::filesystem::path salvage = SalvageName(file);
    std::error_code error;
    // A copy with a journal beside it never finished its transaction, and the store it came from
    // was not moved yet (the move waits for the commit), so only a journal-free copy counts.
    if (std::filesystem::exists(file, error) || !std::filesystem::exists(salvage, error) ||
        std::filesystem::exists(WithSuffix(salvage, "-journal"), error))
    {
        return false;
    }
    // When the rename fails the copy stays under its salvage name, and a later call can try again.
    return PutInPlace(salvage, file).empty();
}

} // namespace eng::prefs_files
