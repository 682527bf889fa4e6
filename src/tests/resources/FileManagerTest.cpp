/*
 * Builds a resource index in memory from pairs of path and name, loads it into a FileManager and
 * asks for files and folders by id, name, path and prefix. An id is the position of the pair in
 * the list, so the numbers expected below are positions in the list the test loaded, and one more
 * entry, "data/zz" named "zz", follows the last pair. The fixture gives each of its tests a
 * manager of its own. MarkResourceUsed, Create and Destroy work on FileManager::s_mgr instead, so
 * a test that sets it has to clear it again before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "resources/FileManager.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/ResourceFixtures.h"

namespace {

using gametest::BuildResArray;
using gametest::IndexEntry;

// Ids 0 to 6 in this order, which is sorted by path but not by name: "b_tga" (id 1) sorts before
// "box_bsdb" (id 0), since '_' is below 'o'. Moving a line changes the ids the tests expect.
const std::vector<IndexEntry> kIndex = {
    {"data/3d/box.bsdb", "box_bsdb"},
    {"data/a/B.Tga", "b_tga"},
    {"data/a/b_tga_x.bin", "b_tga_x_bin"},
    {"data/x/animations/run.anim", "tp_run_anim"},
    {"data/x/animations/walk.anim", "tp_walk_anim"},
    {"data/y/animations/idle.anim", "npc_idle_anim"},
    {"root_file", "root_file"},
};

struct FileManagerTest : ::testing::Test
{
    void Load(const std::vector<IndexEntry>& entries)
    {
        // The bytes are gone when Load returns, so a manager that kept pointers into them would
        // read freed memory in the lookups that follow.
        const gametest::Bytes bytes = BuildResArray(entries);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(manager.Load(bytes.data(), static_cast<std::int32_t>(bytes.size())));
    }
    FileManager manager;
};

TEST_F(FileManagerTest, HoldsTheRecordsAndTheExtraEntry)
{
    Load(kIndex);
    const std::int32_t n = static_cast<std::int32_t>(kIndex.size());
    ASSERT_EQ(manager.GetCount(), n + 1);
    EXPECT_STREQ(manager.GetPath(1), "data/a/B.Tga");
    EXPECT_STREQ(manager.GetName(1), "b_tga");
    // The extra entry takes the id after the last record, here 7, which makes the count 8.
    EXPECT_STREQ(manager.GetPath(n), "data/zz");
    EXPECT_STREQ(manager.GetName(n), "zz");
    EXPECT_EQ(manager.FindFile("zz"), n);
    EXPECT_EQ(manager.FindFileByPath("data/a/b_tga_x.bin"), 2);
    EXPECT_EQ(manager.FindFileByPath("data/a/b_tga_x"), -1);

    // Exactly large enough: seven characters of "data/3d" and the terminator.
    char folder[8];
    EXPECT_STREQ(manager.GetFolder(0, folder, sizeof folder), "data/3d");
    // Room for four characters and the terminator, so the folder is cut to "data" and still
    // terminated.
    char shortFolder[5];
    EXPECT_STREQ(manager.GetFolder(0, shortFolder, sizeof shortFolder), "data");
    // The path of id 6 has no slash, which gives an empty folder and not a null pointer.
    EXPECT_STREQ(manager.GetFolder(6, folder, sizeof folder), "");
}

TEST_F(FileManagerTest, FindsNamesExactlyAndByPrefix)
{
    Load(kIndex);
    EXPECT_EQ(manager.FindFile("b_tga"), 1);
    // Only the start of "b_tga_x_bin", so the exact search must miss it while the prefix search
    // below answers 2.
    EXPECT_EQ(manager.FindFile("b_tga_x"), -1);
    EXPECT_EQ(manager.FindFile("B_tga"), -1);
    EXPECT_EQ(manager.FindFileByPrefix("b_tga"), 1);
    EXPECT_EQ(manager.FindFileByPrefix("b_tga_x"), 2);
    // Ids 3 and 4 both match; the shorter name wins, "tp_run_anim" with 11 characters against
    // "tp_walk_anim" with 12.
    EXPECT_EQ(manager.FindFileByPrefix("tp_"), 3);
    EXPECT_EQ(manager.FindFileByPrefix("q"), -1);
    // Sorts behind the last name, "zz", so the search runs to the end of the names without a
    // match.
    EXPECT_EQ(manager.FindFileByPrefix("zzz"), -1);

    // An array and not a literal, because the name is rewritten in place: capitals become small
    // letters, the space and the dot become '_', and the length stays the same.
    char name[] = "My File.TGA";
    FileManager::NormalizeName(name);
    EXPECT_STREQ(name, "my_file_tga");
}

TEST_F(FileManagerTest, WalksTheFolderTree)
{
    Load(kIndex);
    const FileManager::FolderNode* node = manager.FindFolder("data/3d");
    ASSERT_NE(node, nullptr);
    // The name is read with its length, so the test does not depend on a terminator after it.
    EXPECT_EQ(std::string(node->name, node->length), "3d");
    EXPECT_EQ(manager.FindFolder("data/3e"), nullptr);
    // The path of a file is not a folder, even though the index holds it.
    EXPECT_EQ(manager.FindFolder("data/3d/box.bsdb"), nullptr);
    ASSERT_NE(manager.FindFolder(""), nullptr);
    EXPECT_EQ(manager.FindFolder("")->length, 0u);
    EXPECT_TRUE(manager.FolderContains("", "root_file"));

    // The file part of the path is compared here, with its case, and not the resource name: id 1
    // is "B.Tga" in its folder though its name is "b_tga".
    EXPECT_TRUE(manager.FolderContains("data/a", "B.Tga"));
    EXPECT_FALSE(manager.FolderContains("data/a", "b_tga"));
    EXPECT_FALSE(manager.FolderContains("data/b", "B.Tga"));

    // The first call, with no room, only asks for the count; the second fills an array of that
    // size.
    std::vector<std::int32_t> ids(static_cast<std::size_t>(manager.ListFolder("data", nullptr, 0)));
    manager.ListFolder("data", ids.data(), static_cast<std::int32_t>(ids.size()));
    // Only files directly in the folder are listed. "data" holds just the extra entry, and the
    // files of data/a or data/3d do not count.
    EXPECT_EQ(ids, std::vector<std::int32_t>{7});

    std::int32_t found[4] = {};
    // The prefix is compared with the resource names, not the file names: "B.Tga" is found because
    // it is stored as "b_tga".
    ASSERT_EQ(manager.ListFolderByPrefix("data/a", "b_tga", found, 4), 2);
    EXPECT_EQ(found[0], 1);
    EXPECT_EQ(found[1], 2);
    std::pair<std::int32_t, std::int32_t> pairs[4];
    ASSERT_EQ(manager.ListFolderPairsByPrefix("data/x/animations", "tp_w", pairs, 4), 1);
    EXPECT_EQ(pairs[0], std::make_pair(4, -1));
    EXPECT_EQ(manager.ListFolderByPrefix("data/none", "b", found, 4), 0);
}

// Found from outside: the lists wrote into caller arrays of unknown size.
// Each writes at most the capacity it is given (arrays of exactly that size,
// so that the sanitizer sees a write past them) and still answers how many
// there are.
TEST_F(FileManagerTest, ListsNeverWritePastTheCapacity)
{
    Load(kIndex);
    for (std::int32_t capacity : {0, 1}) {
        std::vector<std::int32_t> ids(static_cast<std::size_t>(capacity));
        EXPECT_EQ(manager.ListFolder("data/a", ids.data(), capacity), 2) << capacity;
        EXPECT_EQ(manager.ListFolderByPrefix("data/a", "b_tga", ids.data(), capacity), 2) << capacity;
        // Both listings have written to the one slot by now, and both put the folder's first id
        // there.
        if (capacity == 1) {
            EXPECT_EQ(ids[0], 1);
        }
        std::vector<std::pair<std::int32_t, std::int32_t>> pairs(static_cast<std::size_t>(capacity));
        EXPECT_EQ(manager.ListFolderPairsByPrefix("data/a", "b_tga", pairs.data(), capacity), 2) << capacity;
        EXPECT_EQ(manager.ListLoaded(ids.data(), capacity), 0) << capacity;
    }
    std::int32_t one = 0;
    EXPECT_EQ(manager.ListFolder("data/a", &one, -1), 2); // a negative capacity holds nothing
    EXPECT_EQ(one, 0);
}

// A folder name that continues a sibling's name with a byte below '/' ("a-b"
// after "a") is found whatever order the index lists them in, and the prefix
// listings keep the folder's order even when its names are not sorted.
TEST_F(FileManagerTest, FindsFoldersInAnyIndexOrder)
{
    // Ids 0 and 2 share a folder but are split by id 1, so the folder cannot be taken as one
    // unbroken run of the index.
    Load({{"data/a/x.bin", "z_last"}, {"data/a-b/y.bin", "y_bin"}, {"data/a/w.bin", "a_first"}});
    EXPECT_NE(manager.FindFolder("data/a"), nullptr);
    EXPECT_NE(manager.FindFolder("data/a-b"), nullptr);
    std::int32_t found[2] = {};
    // An empty prefix takes both files. Sorted by name "a_first" (id 2) would come first, so the
    // answer 0, 2 shows the index order.
    ASSERT_EQ(manager.ListFolderByPrefix("data/a", "", found, 2), 2);
    EXPECT_EQ(found[0], 0);
    EXPECT_EQ(found[1], 2);
}

TEST_F(FileManagerTest, AnswersAnimationFoldersWithTheirSlash)
{
    Load(kIndex);
    EXPECT_STREQ(manager.FindAnimationFolder("tp_run"), "data/x/animations/");
    EXPECT_STREQ(manager.FindAnimationFolder("npc_"), "data/y/animations/");
    // "tp_walk_anim" is id 4, and data/x/animations begins with id 3; only a folder's first file
    // is compared with the prefix.
    EXPECT_EQ(manager.FindAnimationFolder("tp_walk"), nullptr); // not the folder's first file
    EXPECT_EQ(manager.FindAnimationFolder(nullptr), nullptr);
}

TEST_F(FileManagerTest, UsageFlagsAreSetFromAnyThread)
{
    Load(kIndex);
    // MarkResourceUsed is static and reaches the manager through this pointer, so it is set before
    // the threads start. It is cleared only after the joins, and before the fixture destroys the
    // manager it points to.
    FileManager::s_mgr = &manager;
    std::vector<std::thread> threads;
    for (std::int32_t t = 0; t < 4; ++t)
        threads.emplace_back([t] { FileManager::MarkResourceUsed(t); });
    for (std::thread& thread : threads)
        thread.join();
    FileManager::s_mgr = nullptr;
    FileManager::MarkResourceUsed(5); // no manager: nothing

    for (std::int32_t id = 0; id < manager.GetCount(); ++id) {
        // Each thread marked one id, 0 to 3. Id 5 staying unmarked shows that the call without a
        // manager changed nothing.
        EXPECT_EQ(manager.IsResourceUsed(id), id < 4) << id;
        EXPECT_EQ(manager.IsResourceUsedRecently(id), id < 4) << id;
    }
    manager.ClearRecentUse();
    // Only the recent flag is cleared; the lasting one stays.
    EXPECT_TRUE(manager.IsResourceUsed(2));
    EXPECT_FALSE(manager.IsResourceUsedRecently(2));
    EXPECT_EQ(manager.CountLoaded(), 0);
}

TEST_F(FileManagerTest, BadIdsAnswerNothingAndLog)
{
    Load(kIndex);
    gametest::LogFilterScope filters;
    gametest::ConsoleCapture console;
    const std::int32_t count = manager.GetCount();
    // Filled beforehand, so that the empty text below proves GetFolder clears the buffer for a bad
    // id as well as answering null.
    char folder[16] = "x";
    EXPECT_EQ(manager.GetPath(count), nullptr);
    EXPECT_EQ(manager.GetName(-1), nullptr);
    EXPECT_EQ(manager.GetEntry(count), nullptr);
    EXPECT_EQ(manager.GetFolder(count, folder, sizeof folder), nullptr);
    EXPECT_STREQ(folder, "");
    EXPECT_FALSE(manager.IsResourceUsed(-5));
    const std::string out = console.Take();
    // The count is 8, so 8 is the first id past the end, and the line names the id that was asked
    // for.
    EXPECT_NE(out.find("Error in : FileManager::GetPath(int id = 8). Invalid id\n"), std::string::npos);
    EXPECT_NE(out.find("Error in : FileManager::IsResourceUsed(int id = -5)"), std::string::npos);
}

TEST_F(FileManagerTest, DamagedOrMissingIndexLoadsEmpty)
{
    gametest::LogFilterScope filters;
    gametest::Bytes whole = BuildResArray(kIndex);
    struct Case
    {
        const char* what;
        gametest::Bytes bytes;
    };
    gametest::Bytes huge;
    zanith::test::put32(huge, 0xFFFFFFFFu);
    zanith::test::put32(huge, 0);
    gametest::Bytes negativeCount;
    zanith::test::put32(negativeCount, 0xFFFFFFFEu);
    zanith::test::put32(negativeCount, 0);
    // One record whose path "data" is complete, followed by a name length of -1.
    gametest::Bytes negative;
    zanith::test::put32(negative, 1);
    zanith::test::put32(negative, 4);
    zanith::test::putText(negative, "data");
    zanith::test::put32(negative, 0xFFFFFFFFu);
    const std::vector<Case> cases = {
        {"count beyond the file", huge},
        {"negative count", negativeCount},
        {"negative name length", negative},
        {"cut inside a record", gametest::Bytes(whole.begin(), whole.end() - 3)},
        {"cut inside the count", gametest::Bytes(whole.begin(), whole.begin() + 2)},
    };
    // The same manager is loaded again and again, so each failed load has to leave just the extra
    // entry, now with id 0.
    for (const Case& c : cases) {
        gametest::ConsoleCapture console;
        EXPECT_FALSE(manager.Load(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()))) << c.what;
        EXPECT_EQ(manager.GetCount(), 1) << c.what;
        EXPECT_STREQ(manager.GetName(0), "zz") << c.what;
        EXPECT_NE(console.Take().find("data/Res.array is damaged"), std::string::npos) << c.what;
    }
    // No bytes at all count as an empty index and not as a damaged one, so this load succeeds.
    EXPECT_TRUE(manager.Load(nullptr, 0));
    EXPECT_EQ(manager.GetCount(), 1);
}

// Over an index of thousands of names, some stored twice, every name is
// found, and as the first of its equals in sorted order (what the prefix
// search, whose shortest match is the name itself, answers); names one byte
// longer or shorter than a stored one are not.
TEST_F(FileManagerTest, FindFileAnswersForEveryNameOfALargeIndex)
{
    std::vector<IndexEntry> entries;
    for (int i = 0; i < 3000; ++i) {
        // The names run from obj_0 to obj_2599 and then start over, so the first 400 are stored
        // twice: ids 0 and 2600 are both "obj_0".
        const std::string name = "obj_" + std::to_string(i % 2600);
        entries.push_back({"data/m/" + std::to_string(i) + ".bsdb", name});
    }
    Load(entries);
    for (int i = 0; i < 2600; ++i) {
        const std::string name = "obj_" + std::to_string(i);
        const std::int32_t id = manager.FindFile(name.c_str());
        ASSERT_GE(id, 0) << name;
        EXPECT_STREQ(manager.GetName(id), name.c_str());
        // "obj_1" is also the start of "obj_10" and "obj_100"; both searches must settle on the
        // same id for the whole name.
        EXPECT_EQ(id, manager.FindFileByPrefix(name.c_str())) << name;
        EXPECT_EQ(manager.FindFile((name + "x").c_str()), -1) << name;
    }
    EXPECT_EQ(manager.FindFile("obj_"), -1);
    EXPECT_EQ(manager.FindFile("zz"), 3000);
}

// An empty path or name keeps its id but is matched by no lookup.
TEST_F(FileManagerTest, EmptyStringsKeepTheirIdsAndMatchNothing)
{
    gametest::LogFilterScope filters;
    gametest::ConsoleCapture console;
    // Id 0 lacks its path and id 1 its name, which makes the two entries of the log line; with the
    // extra entry there are four ids.
    Load({{"", "nameless_path"}, {"data/a/x.bin", ""}, {"data/a/y.bin", "y_bin"}});
    EXPECT_NE(console.Take().find("2 entries of data/Res.array have no path or name"), std::string::npos);
    EXPECT_EQ(manager.GetCount(), 4);
    EXPECT_STREQ(manager.GetPath(0), "");
    EXPECT_EQ(manager.FindFile(""), -1);
    EXPECT_EQ(manager.FindFileByPrefix(""), 3); // the shortest name, "zz"
    EXPECT_EQ(manager.FindFileByPath(""), -1);
    EXPECT_EQ(manager.FindFile("nameless_path"), 0);
    EXPECT_FALSE(manager.FolderContains("", ""));
    // A file without a name is still listed in its folder.
    EXPECT_EQ(manager.ListFolder("data/a", nullptr, 0), 2);
}

// The index is read through the file streams: stored compressed in data_5
// under the checksum of "data/Res.array".
TEST(FileManagerCreate, LoadsTheIndexFromTheArchivesOrStartsEmpty)
{
    gametest::LogFilterScope filters;
    {
        // The inner scope removes the archive before the second half, which needs an index that
        // cannot be found.
        gametest::GameFiles files;
        ASSERT_TRUE(files.AddArchive(
            "data_5", {{gametest::CompressedMember("data/Res.array"), [] {
                            const gametest::Bytes index = BuildResArray(kIndex);
                            const gametest::Bytes entry = gametest::CompressedEntry(std::string(index.begin(), index.end()));
                            return std::string(entry.begin(), entry.end());
                        }()}}));
        FileManager::Create();
        ASSERT_NE(FileManager::s_mgr, nullptr);
        EXPECT_EQ(FileManager::s_mgr->GetCount(), static_cast<std::int32_t>(kIndex.size()) + 1);
        EXPECT_EQ(FileManager::s_mgr->FindFile("b_tga_x_bin"), 2);
        FileManager::Destroy();
        EXPECT_EQ(FileManager::s_mgr, nullptr);
    }
    gametest::GameFiles files;
    gametest::ConsoleCapture console;
    FileManager::Create();
    // A failed open still leaves a usable manager holding the extra entry, so Destroy is needed
    // here too.
    EXPECT_EQ(FileManager::s_mgr->GetCount(), 1);
    EXPECT_NE(console.Take().find("ERROR: OpenYOX: Failed to open file data/Res.array -- \n"), std::string::npos);
    FileManager::Destroy();
}

} // namespace
