/*
 * Checks the rules for file names inside the data folder and what its reads, writes, appends and
 * moves leave on disk. Names are tested first as plain strings, then through a folder, where a
 * refused name must fail without touching the disk. The write tests go by what remains afterwards:
 * the new contents after a success, the old state after a failure, and no ".tmp-" file in either
 * case. Each test with a folder builds its own Runtime and works in that runtime's data directory.
 */
#include "platform/storage/DataFolder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

TEST(DataFolderTest, NamesThatCouldLeaveTheFolderAreRefused)
{
    struct Case
    {
        std::string name;
        bool safeName;
        bool safePath;
    };
    // A safe name is one path part; a safe path may join several with "/". Only a part that is
    // exactly "." or ".." is refused, so "..hidden" passes. The length given for the string with
    // the zero byte keeps the bytes after it, which a plain literal would lose. The last name has
    // 256 characters, one more than the 255 bytes common file systems allow.
    const std::vector<Case> cases = {
        {"GeneralCrossPromotion.json", true, true},
        {"CPIcon_0.png", true, true},
        {"..hidden", true, true},
        {"cache/remote.json", false, true},
        {"", false, false},
        {".", false, false},
        {"..", false, false},
        {"../escape", false, false},
        {"cache/../../escape", false, false},
        {"/etc/passwd", false, false},
        {"a//b", false, false},
        {"a/", false, false},
        {"a\\..\\b", false, false},
        {std::string("a\0b", 3), false, false},
        {std::string(256, 'x'), false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(eng::DataFolder::IsSafeName(c.name), c.safeName) << c.name;
        EXPECT_EQ(eng::DataFolder::IsSafeRelativePath(c.name), c.safePath) << c.name;
    }
}

TEST(DataFolderTest, RefusedNamesTouchNothingAndLogWhy)
{
    eng::Runtime runtime;
    eng::DataFolder folder(runtime);
    // Where "../escaped.txt" would land if the name were followed.
    const std::filesystem::path outside = runtime.dataDir().parent_path() / "escaped.txt";
    const uint64_t before = eng::Log::LastNumber();
    EXPECT_FALSE(folder.WriteText("../escaped.txt", "x"));
    EXPECT_FALSE(folder.AppendLine("../escaped.txt", "x"));
    EXPECT_FALSE(folder.ReadText("../escaped.txt").has_value());
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_TRUE(eng::Log::Contains("refused the file name '../escaped.txt'", before));
}

TEST(DataFolderTest, BytesAndTextRoundTripAndOverwriteAtomically)
{
    eng::Runtime runtime;
    eng::DataFolder folder(runtime);
    // A zero byte, a high byte and a newline would show a write that stops at zero or translates
    // line ends.
    const std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', 0x00, 0xff, '\n'};
    // Nothing has made the "media" folder, so the write has to create it.
    ASSERT_TRUE(folder.WriteBytes("media/CPPromo_0.png", bytes));
    EXPECT_EQ(folder.ReadBytes("media/CPPromo_0.png"), bytes);
    ASSERT_TRUE(folder.WriteText("descriptor.json", "{\"Version\":1}"));
    ASSERT_TRUE(folder.WriteText("descriptor.json", "{\"Version\":2}"));
    EXPECT_EQ(folder.ReadText("descriptor.json"), "{\"Version\":2}");
    // A missing file gives no value at all, which keeps it apart from a file that is empty.
    EXPECT_FALSE(folder.ReadText("absent.json").has_value());
    EXPECT_FALSE(folder.Exists("absent.json"));
    // The first append creates the file, and the line end is added by AppendLine, not by the
    // caller.
    ASSERT_TRUE(folder.AppendLine("events.jsonl", "{\"a\":1}"));
    ASSERT_TRUE(folder.AppendLine("events.jsonl", "{\"a\":2}"));
    EXPECT_EQ(folder.ReadText("events.jsonl"), "{\"a\":1}\n{\"a\":2}\n");
    EXPECT_TRUE(folder.Remove("descriptor.json"));
    EXPECT_FALSE(folder.Exists("descriptor.json"));

    // No temporary file is left behind by the writes.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(runtime.dataDir()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST(DataFolderTest, AFailedWriteKeepsWhatWasThere)
{
    eng::Runtime runtime;
    eng::DataFolder folder(runtime);
    // A folder where the file should go makes the final rename fail.
    std::filesystem::create_directories(runtime.dataDir() / "taken" / "inside");
    const uint64_t before = eng::Log::LastNumber();
    EXPECT_FALSE(folder.WriteText("taken", "new"));
    EXPECT_TRUE(eng::Log::Contains("writing", before));
    // The inner folder shows that the target was not emptied to make room for the new file.
    EXPECT_TRUE(std::filesystem::is_directory(runtime.dataDir() / "taken" / "inside"));
    for (const auto& entry : std::filesystem::directory_iterator(runtime.dataDir()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST(DataFolderTest, DamagedFilesAreMovedAsideNotDeleted)
{
    eng::Runtime runtime;
    eng::DataFolder folder(runtime);
    ASSERT_TRUE(folder.WriteText("state.json", "{broken"));
    auto first = folder.MoveAside("state.json");
    ASSERT_TRUE(folder.WriteText("state.json", "{broken again"));
    // The same name is moved aside twice in quick succession, so the new name needs more than a
    // coarse time stamp to stay unique. Otherwise the second move would overwrite the first
    // damaged file.
    auto second = folder.MoveAside("state.json");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_NE(first->filename().string().find("state.json.corrupt-"), std::string::npos);
    EXPECT_FALSE(folder.Exists("state.json"));
    EXPECT_TRUE(std::filesystem::exists(*first));
    EXPECT_TRUE(std::filesystem::exists(*second));
}

} // namespace
