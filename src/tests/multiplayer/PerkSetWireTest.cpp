// A character's perks on the wire: the count as a signed byte, then the
// bits, first perk in the top bit; a count a peer cannot mean is refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "standin/PerkSet.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Taking the bytes by value gives the stream writable storage that lasts until the read is done,
// even when the caller's case is const.
bool ReadInto(PerkSet& set, Bytes bytes)
{
    BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()), bytes.data());
    DataStream in(&buffer, 0);
    return set.Read(in);
}

TEST(PerkSetWire, PerksTravelTopBitFirstAndComeBackWhole)
{
    PerkSet sent(12);
    sent.Add(0);
    sent.Add(9);
    sent.Add(11);
    std::uint8_t bytes[8] = {};
    BufferStream buffer(BufferStream::kWrite, sizeof(bytes), bytes);
    DataStream out(&buffer, 0);
    sent.Write(out);
    ASSERT_EQ(3, buffer.Tell()) << "(12 + 4) / 8 bytes after the count";
    // Perk 0 is 0x80 of the first byte; perks 9 and 11 are bits 1 and 3 from the top of the
    // second, 0x40 + 0x10 = 0x50.
    EXPECT_EQ((Bytes{12, 0x80, 0x50}), Bytes(bytes, bytes + 3));

    PerkSet received(12);
    // Perk 5 was never sent, so the loop below fails if reading merges into the old perks instead
    // of replacing them.
    received.Add(5);
    ASSERT_TRUE(ReadInto(received, Bytes(bytes, bytes + 3)));
    for (std::int32_t perk = 0; perk < 12; ++perk)
        EXPECT_EQ(sent.HasPerk(perk), received.HasPerk(perk)) << perk;
}

TEST(PerkSetWire, CountsAPeerCannotMeanAreRefusedAndLeaveTheSet)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool read;
    };
    // The set holds 16 perks. 0xFF is -1 as a signed byte; a count of 9 gives (9 + 4) / 8 = 1
    // byte, which has no bit for perk 8.
    const std::vector<Case> cases = {
        {"empty", {}, false},
        {"negative count", {0xFF, 0xFF}, false},
        {"count above the table", {17, 0xFF, 0xFF, 0xFF}, false},
        {"last perks would not travel", {9, 0xFF}, false},
        {"bits cut short", {16, 0xFF}, false},
        {"no perks", {0}, true},
        {"fewer than the table", {4, 0xF0}, true},
        {"the whole table", {16, 0x00, 0x01}, true},
    };
    for (const Case& c : cases) {
        PerkSet set(16);
        // Perk 3 is the trace a read would wipe if it cleared the set before refusing.
        set.Add(3);
        EXPECT_EQ(c.read, ReadInto(set, c.bytes)) << c.what;
        if (!c.read) {
            EXPECT_TRUE(set.HasPerk(3)) << c.what << ": a refused block changes nothing";
        }
    }
}

} // namespace
