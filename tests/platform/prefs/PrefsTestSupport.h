#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

struct sqlite3;

namespace eng::prefs_test
{

// Each test gets a fresh folder under the system's temporary folder, removed afterwards.
class PrefsFolderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path StoreFile() const { return mFolder / "data" / "prefs.db"; }
    // Files in the store's folder whose name marks them as a moved-aside damaged store.
    std::vector<std::filesystem::path> MovedAside() const;

    std::filesystem::path mFolder;
};

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
// True when one log line written after `after` contains every fragment.
bool LogLineWithAll(uint64_t after, const std::vector<std::string>& fragments);

// A second, plain SQLite connection to the store's file, as another program would hold it.
class RawConnection
{
public:
    explicit RawConnection(const std::filesystem::path& file);
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    ~RawConnection();

    // Runs fixed SQL and fails the test on error.
    void Exec(const std::string& sql);
    // First column of the first row ("" when there is none).
    std::string Query(const std::string& sql);

private:
    sqlite3* mDb = nullptr;
};

// The store's file with a suffix (its -wal, -shm, .salvage or .corrupt-… companions).
inline std::filesystem::path WithSuffix(std::filesystem::path file, const char* suffix)
{
    file += suffix;
    return file;
}

} // namespace eng::prefs_test
