/*
 * Gives preference-store tests a throwaway folder, raw access to the bytes in it, and a separate
 * SQLite connection for inspecting or disturbing the database. The fixture's SetUp must succeed
 * before StoreFile or MovedAside mean anything, because both build on mFolder. The free functions
 * keep no state of their own, while RawConnection holds one database handle from construction to
 * destruction.
 */
#include "PrefsTestSupport.h"

#include "platform/engine/Log.h"

#include <fstream>
#include <sqlite3.h>
#include <sstream>
#include <stdlib.h>
#include <sys/stat.h>

namespace eng::prefs_test
{

void PrefsFolderTest::SetUp()
{
    // mkdtemp replaces the six X characters in place, so the pattern lives in a writable string
    // that holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    mFolder = pattern;
}

void PrefsFolderTest::TearDown()
{
    std::error_code error;
    // Tests that make files read-only would otherwise leave them behind for a non-root runner.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mFolder, error))
    {
        ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
    }
    std::filesystem::remove_all(mFolder, error);
}

std::vector<std::filesystem::path> PrefsFolderTest::MovedAside() const
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    // With an error_code, a missing data folder gives an empty loop, so the result is an empty
    // list rather than an exception.
    for (const auto& entry : std::filesystem::directory_iterator(StoreFile().parent_path(), error))
    {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
        {
            found.push_back(entry.path());
        }
    }
    return found;
}

std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool LogLineWithAll(uint64_t after, const std::vector<std::string>& fragments)
{
    for (const LogLine& line : Log::LinesAfter(after))
    {
        // Reset per line, so the fragments must share one line, in whatever order; an empty
        // fragment list matches the first line.
        bool all = true;
        for (const std::string& fragment : fragments)
        {
            all = all && line.text.find(fragment) != std::string::npos;
        }
        if (all)
        {
            return true;
        }
    }
    return false;
}

RawConnection::RawConnection(const std::filesystem::path& file)
{
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
}

RawConnection::~RawConnection()
{
    sqlite3_close(mDb);
}

void RawConnection::Exec(const std::string& sql)
{
    char* message = nullptr;
    int rc = sqlite3_exec(mDb, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message != nullptr ? message : "");
    sqlite3_free(message);
}

std::string RawConnection::Query(const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    std::string value;
    EXPECT_EQ(sqlite3_prepare_v2(mDb, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    // A NULL in the first column has a null text pointer, so it too reads as the empty string.
    if (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW &&
        sqlite3_column_text(statement, 0) != nullptr)
    {
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return value;
}

} // namespace eng::prefs_test
