/*
 * Exercises the metatypes file of GameObjectManager: building its position table, opening one
 * metatype as a bounded reader, and finding a metatype by name prefix. A test mounts a small
 * framed file as resource 3, opens it through the manager, then asks for entries by number. The
 * manager keeps the file and its table in static members, so they outlive a test unless they are
 * closed. Closing with false drops the file but keeps the table, while closing with true drops
 * both.
 */
#include <gtest/gtest.h>

#include <memory>

#include "objects/GameObjectManager.h"
#include "records/FramedRecordIndex.h"
#include "records/GameObjectHeader.h"
#include "records/RecordReader.h"
#include "resources/ResStream.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/LogFilterScope.h"

namespace {

constexpr std::int32_t kFile = 3;

// Holds the mounted resources for the length of one test. TearDown runs before the members are
// destroyed, so the metatypes file is closed while the resources behind it still exist.
class MetatypesFileTest : public ::testing::Test
{
protected:
    // Has to run before OpenMetatypesFile, which looks the file up by this resource number.
    void Mount(const gametest::Bytes& file)
    {
        resources.Set(kFile, file);
        resources.Mount();
    }
    // Passing true also discards the static table; otherwise the next test would read its own file
    // with this test's positions.
    void TearDown() override { GameObjectManager::CloseMetatypesFile(true); }

    static std::string NameOf(std::int32_t metatype)
    {
        // OpenMetatypeStream returns a new reader that the caller owns.
        std::unique_ptr<RecordReader> in(GameObjectManager::OpenMetatypeStream(metatype));
        if (!in)
            return "<none>";
        Structs::GameObjectHeader header;
        header.Read(*in);
        return header.name ? header.name : "<null>";
    }

    gametest::LogFilterScope filters;
    gametest::LevelResources resources;
};

TEST_F(MetatypesFileTest, TableIsBuiltOnceAndKeptAcrossCloses)
{
    Mount(gametest::BuildFramedRecords({gametest::BuildObjectHeader(4, 0, "Door_A"),
                                        gametest::BuildObjectHeader(-1, 1, "Unused"),
                                        gametest::BuildObjectHeader(7, 2, "SlaveMPRifle_00")}));
    GameObjectManager::OpenMetatypesFile(kFile);
    ASSERT_NE(GameObjectManager::s_metatypesFilePos, nullptr);
    // The pointer is kept so that the later comparison can show the same table is reused, not
    // rebuilt with equal contents.
    const FramedRecordIndex* table = GameObjectManager::s_metatypesFilePos;
    // The entry of type -1 counts too, because metatypes are numbered by their place in the file.
    EXPECT_EQ(GameObjectManager::s_numMetatypes, 3);
    // The last entry is read before the first, so positions must come from the table and not from
    // reading onward.
    EXPECT_EQ(NameOf(2), "SlaveMPRifle_00");
    EXPECT_EQ(NameOf(0), "Door_A");

    // Opening again reads nothing; a close that keeps the table lets the
    // reopen skip the count and lengths.
    GameObjectManager::OpenMetatypesFile(kFile);
    GameObjectManager::CloseMetatypesFile(false);
    EXPECT_EQ(GameObjectManager::s_metatypesFile, nullptr);
    GameObjectManager::OpenMetatypesFile(kFile);
    EXPECT_EQ(GameObjectManager::s_metatypesFilePos, table);
    // Position 0 right after reopening shows that nothing was read from the file.
    EXPECT_EQ(GameObjectManager::s_metatypesFile->Tell(), 0);
    EXPECT_EQ(NameOf(0), "Door_A");

    GameObjectManager::CloseMetatypesFile(true);
    EXPECT_EQ(GameObjectManager::s_metatypesFilePos, nullptr);
}

TEST_F(MetatypesFileTest, FindsByPrefixSkippingUnused)
{
    Mount(gametest::BuildFramedRecords({gametest::BuildObjectHeader(-1, 0, "SlaveMPRifle"),
                                        gametest::BuildObjectHeader(4, 11, "Door"),
                                        gametest::BuildObjectHeader(7, 12, "SlaveMPRifleHeavy"),
                                        gametest::BuildObjectHeader(7, 13, "")}));
    GameObjectManager::OpenMetatypesFile(kFile);
    // The text before "_" is the prefix, here SlaveMPRifle, and SlaveMPRifleHeavy begins with it.
    // The result is 12, the number in the entry's header, not its index 2.
    EXPECT_EQ(GameObjectManager::FindMetatypeByPrefix("SlaveMPRifle_00"), 12); // the -1 entry is skipped
    EXPECT_EQ(GameObjectManager::FindMetatypeByPrefix("Door"), 11);              // no "_": compared whole
    // The prefix is Doors, and the stored name Door is shorter than that, so it does not match.
    EXPECT_EQ(GameObjectManager::FindMetatypeByPrefix("Doors_00"), -1);
    // The entry with an empty name must not match either, or 13 would come back here.
    EXPECT_EQ(GameObjectManager::FindMetatypeByPrefix("Window"), -1);
}

// Metatypes come from scripts and the network: a bad number or a closed file
// answers null with a line; a damaged file builds no table.
TEST_F(MetatypesFileTest, RefusesBadMetatypesAndDamagedFiles)
{
    // Four words, sixteen bytes in all, announce two entries whose lengths run past the end of the
    // file.
    Mount(gametest::RecordBytes().Word(2).Word(4).Word(1).Word(1000).Get());
    {
        gametest::ConsoleCapture console;
        GameObjectManager::OpenMetatypesFile(kFile);
        EXPECT_NE(console.Take().find("ERROR: the metatypes file (resource 3) is refused"), std::string::npos);
    }
    EXPECT_EQ(GameObjectManager::s_metatypesFilePos, nullptr);
    // Without a table even metatype 0 is unknown. A fresh capture per number makes sure that each
    // refusal prints its own line.
    for (std::int32_t metatype : {0, -1, 2}) {
        gametest::ConsoleCapture console;
        EXPECT_EQ(GameObjectManager::OpenMetatypeStream(metatype), nullptr);
        EXPECT_NE(console.Take().find("ERROR: no metatype"), std::string::npos);
    }
    GameObjectManager::CloseMetatypesFile(true);
    gametest::ConsoleCapture console;
    EXPECT_EQ(GameObjectManager::OpenMetatypeStream(0), nullptr);
    // A closed file gets a different message from an unknown number, so a log tells the two causes
    // apart.
    EXPECT_NE(console.Take().find("the metatypes file is closed"), std::string::npos);
}

// An empty entry keeps a number between two kinds and holds none: asked for,
// it is no metatype, as one past the end is.
TEST_F(MetatypesFileTest, AnEmptyEntryHoldsNoKind)
{
    Mount(gametest::BuildFramedRecords({gametest::BuildObjectHeader(4, 0, "Door"), {},
                                        gametest::BuildObjectHeader(4, 2, "Gate")}));
    GameObjectManager::OpenMetatypesFile(kFile);
    {
        gametest::ConsoleCapture console;
        EXPECT_EQ(GameObjectManager::OpenMetatypeStream(1), nullptr);
        EXPECT_NE(console.Take().find("ERROR: no metatype 1: the metatypes file is open"), std::string::npos);
        // The empty entry still takes up number 1, so Gate stays reachable as 2.
        std::unique_ptr<RecordReader> gate(GameObjectManager::OpenMetatypeStream(2));
        EXPECT_NE(gate, nullptr);
    }
}

// A record reader over a metatype stops at the entry's end.
TEST_F(MetatypesFileTest, RecordReadsStopAtTheEntry)
{
    // Entry 0 stops after its type and metatype, with no name behind them.
    Mount(gametest::BuildFramedRecords({gametest::RecordBytes().Word(4).Word(0).Get(),
                                        gametest::BuildObjectHeader(5, 1, "Next")}));
    GameObjectManager::OpenMetatypesFile(kFile);
    std::unique_ptr<RecordReader> in(GameObjectManager::OpenMetatypeStream(0));
    ASSERT_NE(in, nullptr);
    Structs::GameObjectHeader header;
    EXPECT_FALSE(header.Read(*in)); // the name's length would come from the next entry
    EXPECT_EQ(header.name, nullptr);
}

} // namespace
