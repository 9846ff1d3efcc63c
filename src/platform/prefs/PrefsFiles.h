#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace eng
{

// File-system steps around the preference store that SQLite does not do for us.
namespace prefs_files
{

// Creates the folders leading to `file` and syncs every folder it created into its parent, so a
// fresh store survives a power cut together with the path that reaches it. Returns "" on success,
// otherwise the reason.
std::string CreateParentFolders(const std::filesystem::path& file);

// The name a damaged store is moved to: "<file>.corrupt-<UTC yyyymmddThhmmssZ>", with "-2", "-3"…
// added when that name is taken.
std::filesystem::path DamagedName(const std::filesystem::path& file);

// Moves `file` and its -wal, -shm and -journal companions to `target` (companions keep their
// suffix, so SQLite still pairs them). Returns "" on success, otherwise the reason; nothing is
// ever deleted.
std::string MoveStore(const std::filesystem::path& file, const std::filesystem::path& target);

// Where the rows rescued from a damaged store are written before it is moved aside.
std::filesystem::path SalvageName(const std::filesystem::path& file);

// Removes a rescue copy and its journal (never the store itself).
void RemoveSalvage(const std::filesystem::path& salvage);

// Renames a complete rescue copy to `file` and syncs the folder. "" on success, otherwise the reason.
std::string PutInPlace(const std::filesystem::path& salvage, const std::filesystem::path& file);

// A stop between moving a damaged store aside and putting its rescue copy in place leaves no store
// and a complete copy: this puts the copy in place. Returns true when it did.
bool FinishInterruptedSalvage(const std::filesystem::path& file);

} // namespace prefs_files

} // namespace eng
