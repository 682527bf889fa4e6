// The perk set: its bit order, the equip rule over the perk table, the
// profile's JSON form and the byte form a peer sends, which must name the
// local table's size.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "profile/PerkSet.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/ProgressionTables.h"

namespace perk_set {

using Bytes = std::vector<std::uint8_t>;

std::vector<std::int32_t> Held(const PerkSet& set)
{
    std::vector<std::int32_t> held;
    for (std::int32_t i = -1; i <= set.GetBitCount(); ++i)
        if (set.HasPerk(i))
            held.push_back(i);
    return held;
}

Bytes Written(const PerkSet& set)
{
    std::uint8_t bytes[64] = {};
    BufferStream buffer(BufferStream::kWrite, sizeof(bytes), bytes);
    DataStream out(&buffer, 0);
    set.Write(out);
    return Bytes(bytes, bytes + buffer.Tell());
}

// Reads the bytes into the set; the bytes the read consumed in consumed.
bool ReadInto(PerkSet& set, Bytes bytes, std::int32_t* consumed = nullptr)
{
    BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()), bytes.data());
    DataStream in(&buffer, 0);
    const bool read = set.Read(in);
    if (consumed != nullptr)
        *consumed = in.Tell();
    return read;
}

// Perks 0 (class 1, rank 1), 1 and 2 (class 1, rank 4) and 3 (class 2,
// rank 1), titled "a", "b", "b2" and "d".
class PerkSetTest : public ::testing::Test
{
protected:
    PerkSetTest()
    {
        std::vector<contentkit::PerkSource> perks = gametest::Perks(4);
        const std::int32_t classes[] = {1, 1, 1, 2};
        const std::int32_t ranks[] = {1, 4, 4, 1};
        const char* titles[] = {"a", "b", "b2", "d"};
        for (std::size_t i = 0; i < perks.size(); ++i) {
            perks[i].perkClass = classes[i];
            perks[i].unlockRank = ranks[i];
            perks[i].profileTitle = titles[i];
        }
        tables.SetPerks(perks);
    }

    gametest::ProgressionTables tables;
};

TEST_F(PerkSetTest, EquippingKeepsOneClassAndOnePerkPerUnlockRank)
{
    PerkSet set(4);
    set.AddPerk(0);
    set.AddPerk(1);
    EXPECT_EQ((std::vector<std::int32_t>{0, 1}), Held(set));
    set.AddPerk(2);
    EXPECT_EQ((std::vector<std::int32_t>{0, 2}), Held(set)) << "the same rank replaces";
    set.AddPerk(3);
    EXPECT_EQ((std::vector<std::int32_t>{3}), Held(set)) << "another class empties the set";

    // Outside the set nothing changes, and nothing is held.
    for (const std::int32_t outside : {-1, 4}) {
        set.AddPerk(outside);
        set.RemovePerk(outside);
        EXPECT_FALSE(set.HasPerk(outside));
        EXPECT_EQ((std::vector<std::int32_t>{3}), Held(set));
    }
    set.RemovePerk(3);
    EXPECT_TRUE(Held(set).empty());

    // A copy is a set of its own.
    set.AddPerk(0);
    PerkSet copy(set);
    PerkSet assigned(1);
    assigned = set;
    set.Clear();
    EXPECT_EQ((std::vector<std::int32_t>{0}), Held(copy));
    EXPECT_EQ((std::vector<std::int32_t>{0}), Held(assigned));
    EXPECT_EQ(4, assigned.GetBitCount());
    EXPECT_TRUE(Held(set).empty());
}

TEST_F(PerkSetTest, PerkZeroIsTheTopBitOfTheFirstByte)
{
    PerkSet first(12);
    first.AddPerk(0);
    EXPECT_EQ((Bytes{12, 0x80, 0x00}), Written(first));
    PerkSet ninth(12);
    ninth.AddPerk(9);
    EXPECT_EQ((Bytes{12, 0x00, 0x40}), Written(ninth));
}

// Every size a table may have comes back whole, the last perk too (also
// where the size leaves 1 to 3 bits in the last byte).
TEST_F(PerkSetTest, TheByteFormCarriesEveryPerkOfEverySize)
{
    for (std::int32_t bits = 1; bits <= 127; ++bits) {
        SCOPED_TRACE(bits);
        PerkSet sent(bits);
        sent.AddPerk(0);
        sent.AddPerk(bits - 1);
        const Bytes bytes = Written(sent);
        ASSERT_EQ(static_cast<std::size_t>(1 + (bits + 7) / 8), bytes.size());
        PerkSet received(bits);
        ASSERT_TRUE(ReadInto(received, bytes));
        EXPECT_EQ(Held(sent), Held(received));
    }
}

// A count other than the set's own is refused and logged: the set is left
// empty and the bytes the form claims are consumed, as far as they are there.
TEST_F(PerkSetTest, AForeignOrCutShortByteFormLeavesTheSetEmpty)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool read;
        std::int32_t consumed;
    };
    const std::vector<Case> cases = {
        {"the set's own count", {16, 0x10, 0x01, 0xAA}, true, 3},
        {"empty", {}, false, 0},
        {"negative count", {0xFF, 0xFF}, false, 1},
        {"smaller count", {4, 0xF0, 0xAA}, false, 2},
        {"larger count", {17, 0xFF, 0xFF, 0xFF, 0xAA}, false, 4},
        {"bits cut short", {16, 0xFF}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PerkSet set(16);
        set.AddPerk(0);
        std::int32_t consumed = -1;
        gametest::LogFilterScope filters(false, 0);
        AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
        gametest::ConsoleCapture console;
        EXPECT_EQ(c.read, ReadInto(set, c.bytes, &consumed));
        EXPECT_EQ(c.consumed, consumed);
        const std::string log = console.Take();
        if (c.read) {
            EXPECT_EQ((std::vector<std::int32_t>{3, 15}), Held(set));
            EXPECT_EQ("", log);
        } else {
            EXPECT_TRUE(Held(set).empty());
            EXPECT_NE(std::string::npos, log.find("PerkSet::Read")) << log;
        }
    }
}

TEST_F(PerkSetTest, TheJsonFormIsTheTitlesAndALaterTitleCanDisplaceAnEarlier)
{
    PerkSet set(4);
    webmoor::Json::Value out(7);
    set.Serialize(out);
    EXPECT_EQ("[]\n", webmoor::WriteJson(out));

    set.AddPerk(0);
    set.AddPerk(2);
    set.Serialize(out);
    EXPECT_EQ("[\"a\",\"b2\"]\n", webmoor::WriteJson(out));

    struct Case
    {
        const char* json;
        std::vector<std::int32_t> held;
    };
    for (const Case& c : {Case{R"(["a", "b2"])", {0, 2}}, Case{R"(["b", "b2"])", {2}},
                          Case{R"(["b2", "d"])", {3}}, Case{R"(["x", 3, null, "a"])", {0}},
                          Case{R"({"a": "a"})", {}}, Case{"[]", {}}}) {
        SCOPED_TRACE(c.json);
        PerkSet read(4);
        read.AddPerk(1);
        read.Deserialize(webmoor::ParseJson(c.json));
        EXPECT_EQ(c.held, Held(read));
    }
}

} // namespace perk_set
