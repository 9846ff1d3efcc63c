/*
 * Checks the everyday behaviour of PreferenceStore: typed values, listing, deletion, durability
 * settings, detaching to memory and rows it cannot represent. Persistence is shown by writing with
 * one store and reading the same path with another, often after an inner scope has closed the
 * first. WriteMixedValues and ExpectMixedValues are a pair and have to change together; the
 * expectations run on both the live and the reopened store, which holds memory and file to the
 * same result. RawConnection goes to the table directly, past the store's own interface.
 */
#include "PrefsTestSupport.h"

#include "platform/engine/Log.h"
#include "platform/prefs/PreferenceStore.h"

using namespace eng;
using namespace eng::prefs_test;

namespace
{
using Type = PreferenceStore::ValueType;

// Keys a script might pass: SQL text, non-ASCII, an embedded NUL and the empty key all have to
// come back byte for byte.
const std::string kSqlKey = "x'); DROP TABLE prefs; --";
// The explicit length keeps all three bytes; built from the literal alone, the string would stop
// at the NUL and be just "a".
const std::string kNulKey = std::string("a\0b", 3);

void WriteMixedValues(PreferenceStore& store)
{
    store.SetInt("coins", 1250);
    store.SetInt("coins", -7); // overwrite keeps the last value
    store.SetString("name", "Zoë 🏍");
    store.SetString("digits", "12"); // text that looks like a number stays text
    store.SetInt("int.then.string", 3);
    store.SetString("int.then.string", "three");
    store.SetString("string.then.int", "four");
    store.SetInt("string.then.int", 4);
    store.SetInt(kSqlKey, 1);
    store.SetString(kNulKey, std::string("v\0w", 3));
    store.SetInt("", 99);
    store.SetInt("deleted", 5);
    store.DeleteKey("deleted");
    // Deleting a key that was never set must leave the other entries as they are.
    store.DeleteKey("never.there");
}

void ExpectMixedValues(const PreferenceStore& store)
{
    EXPECT_EQ(store.GetInt("coins"), -7);
    EXPECT_EQ(store.GetString("coins", "fallback"), "fallback"); // an int read as a string
    EXPECT_EQ(store.GetString("name"), "Zoë 🏍");
    EXPECT_EQ(store.GetInt("name", 42), 42); // a string read as an int
    EXPECT_EQ(store.GetString("digits"), "12");
    // Reads do not convert between types: the text "12" read as an int gives the default 0, not
    // 12.
    EXPECT_EQ(store.GetInt("digits"), 0);
    EXPECT_EQ(store.GetString("int.then.string"), "three");
    EXPECT_EQ(store.GetInt("int.then.string", -1), -1);
    EXPECT_EQ(store.GetInt("string.then.int"), 4);
    EXPECT_EQ(store.GetString("string.then.int"), "");
    EXPECT_EQ(store.GetInt(kSqlKey), 1);
    EXPECT_EQ(store.GetString(kNulKey), std::string("v\0w", 3));
    EXPECT_EQ(store.GetInt(""), 99);
    EXPECT_FALSE(store.HasKey("deleted"));
    EXPECT_EQ(store.GetInt("deleted", 8), 8);
    EXPECT_TRUE(store.HasKey("name"));

    std::vector<std::pair<std::string, Type>> listed;
    for (const PreferenceStore::Entry& entry : store.Entries())
    {
        listed.emplace_back(entry.key, entry.type);
    }
    // Entries come sorted by key bytes, not in the order written: the empty key first, then the
    // one starting with 'a', and the SQL text last because 'x' follows 's'. The deleted keys are
    // absent.
    const std::vector<std::pair<std::string, Type>> expected = {{"", Type::Int},
                                                                {kNulKey, Type::String},
                                                                {"coins", Type::Int},
                                                                {"digits", Type::String},
                                                                {"int.then.string", Type::String},
                                                                {"name", Type::String},
                                                                {"string.then.int", Type::Int},
                                                                {kSqlKey, Type::Int}};
    EXPECT_EQ(listed, expected);
}
} // namespace

class PreferenceStoreTest : public PrefsFolderTest
{
};

TEST_F(PreferenceStoreTest, EveryWriteAndTypeSwitchSurvivesAReopen)
{
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(StoreFile())); // the "data" folder does not exist yet
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.File(), StoreFile());
        WriteMixedValues(store);
        ExpectMixedValues(store);
    }
    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(StoreFile()));
    ExpectMixedValues(reopened);
}

TEST_F(PreferenceStoreTest, EntriesCarryTheValueOfTheirType)
{
    PreferenceStore store;
    // The store was never opened, so it works in memory, and "b" is written before "a" to show
    // that the listing sorts.
    store.SetString("b", "text");
    store.SetInt("a", 3);
    const std::vector<PreferenceStore::Entry> entries = store.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].type, Type::Int);
    EXPECT_EQ(entries[0].intValue, 3);
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_EQ(entries[1].type, Type::String);
    EXPECT_EQ(entries[1].stringValue, "text");
}

TEST_F(PreferenceStoreTest, DeleteAllEmptiesTheFileAndLaterWritesStillPersist)
{
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(StoreFile()));
        store.SetInt("level", 4);
        store.SetString("bike", "red");
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("level"));
        EXPECT_TRUE(store.Entries().empty());
        store.SetInt("after", 1);
    }
    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(StoreFile()));
    // Had DeleteAll cleared only memory, level and bike would be back here and the count would be
    // 3.
    ASSERT_EQ(reopened.Entries().size(), 1u);
    EXPECT_EQ(reopened.GetInt("after"), 1);
}

TEST_F(PreferenceStoreTest, RunsInWalModeWithFullSynchronisation)
{
    PreferenceStore store;
    ASSERT_TRUE(store.Open(StoreFile()));
    store.SetInt("k", 1);
    const PreferenceStore::Durability durability = store.ReadDurability();
    EXPECT_EQ(durability.journalMode, "wal");
    // SQLite numbers FULL as 2. In WAL mode that syncs the log at every commit, which NORMAL, 1,
    // does not.
    EXPECT_EQ(durability.synchronous, 2);
    // The journal mode is recorded in the file itself, so another connection sees it too.
    RawConnection other(StoreFile());
    EXPECT_EQ(other.Query("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(other.Query("SELECT value FROM prefs WHERE key = 'k'"), "1");

    PreferenceStore memory;
    // A store without a file has no journal or sync setting to report, so it answers with an empty
    // mode and -1.
    EXPECT_EQ(memory.ReadDurability().journalMode, "");
    EXPECT_EQ(memory.ReadDurability().synchronous, -1);
}

TEST_F(PreferenceStoreTest, OpenInMemoryDetachesFromTheFile)
{
    PreferenceStore store;
    ASSERT_TRUE(store.Open(StoreFile()));
    store.SetInt("kept", 1);
    store.OpenInMemory();
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(store.File().empty());
    EXPECT_FALSE(store.HasKey("kept"));
    store.SetInt("memory.only", 2);
    // Run after detaching, this must not reach the file, or "kept" would be missing from the
    // reopened store.
    store.DeleteAll();

    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(StoreFile()));
    EXPECT_EQ(reopened.GetInt("kept"), 1);
    EXPECT_FALSE(reopened.HasKey("memory.only"));
}

TEST_F(PreferenceStoreTest, RowsOfOtherTypesAreSkippedButKeptInTheFile)
{
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(StoreFile()));
        store.SetInt("good", 1);
    }
    {
        RawConnection other(StoreFile());
        // Each row fails in its own way: 1.5 is not an integer, 5000000000 is one but exceeds the
        // 32-bit maximum of 2147483647, and a blob and NULL are neither integer nor text.
        other.Exec("INSERT INTO prefs VALUES ('real', 1.5), ('huge', 5000000000), ('blob', x'00ff'), "
                   "('null', NULL)");
    }
    const uint64_t mark = Log::LastNumber();
    PreferenceStore store;
    ASSERT_TRUE(store.Open(StoreFile()));
    EXPECT_EQ(store.GetInt("good"), 1);
    for (const char* key : {"real", "huge", "blob", "null"})
    {
        EXPECT_FALSE(store.HasKey(key)) << key;
        EXPECT_TRUE(LogLineWithAll(mark, {"'" + std::string(key) + "'", "ignored"})) << key;
    }
    RawConnection other(StoreFile());
    // The good row plus the four skipped ones: loading must not delete what it cannot read.
    EXPECT_EQ(other.Query("SELECT count(*) FROM prefs"), "5");
}
