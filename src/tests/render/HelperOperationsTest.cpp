/*
 * Checks small helpers that work on plain data: the search and lookup in a raw array of match
 * records, the state of a newly made comms device, and the drag arithmetic of a HUD control. The
 * record tests build their byte array through one function and hand its address to the helpers.
 * The drag tests share a fixture that sets the allowed directions and two touch points directly,
 * so no input events are needed before a helper is called.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hud/DraggableSWF.h"
#include "multiplayer/CommsDevice.h"
#include "render/MatchRecords.h"
#include "support/ConsoleCapture.h"
#include "support/SettingsFixtures.h"

namespace {

// Five 884-byte records whose time stamps are the given values; every other
// byte is filled so that a wrong stride reads garbage.
std::vector<std::uint8_t> MatchRecords(const std::vector<std::int32_t>& stamps)
{
    // The stamp sits at the start of a record. Four filler bytes read as a signed number are
    // negative, so a misplaced read would tend to win as the oldest. More stamps than records
    // would write past the end.
    std::vector<std::uint8_t> bytes(kMatchRecordCount * kMatchRecordSize, 0xA5);
    for (std::size_t i = 0; i < stamps.size(); ++i)
        std::memcpy(bytes.data() + i * kMatchRecordSize, &stamps[i], sizeof(std::int32_t));
    return bytes;
}

TEST(MatchRecords, OldestAndNewestCompareSignedAndTieToTheLowestIndex)
{
    struct Case
    {
        std::vector<std::int32_t> stamps;
        std::int32_t oldest;
        std::int32_t newest;
    };
    // Equal stamps resolve to the lower index: in 2, 2, 1, 1, 7 the oldest is 2, not 3. In the
    // fourth row -1 is the oldest; compared unsigned it would be the newest. The extreme values
    // also catch a comparison by subtraction, which would overflow.
    for (const Case& c : std::vector<Case>{{{5, 3, 3, 9, 1}, 4, 3},
                                           {{2, 2, 1, 1, 7}, 2, 4},
                                           {{6, 6, 6, 6, 6}, 0, 0},
                                           {{10, 0, -1, 7, 2147483647}, 2, 4},
                                           {{0, -2147483647 - 1, 5, -3, 4}, 1, 2}}) {
        SCOPED_TRACE(::testing::PrintToString(c.stamps));
        std::vector<std::uint8_t> records = MatchRecords(c.stamps);
        EXPECT_EQ(FindOldestMatchRecord(records.data()), c.oldest);
        EXPECT_EQ(FindNewestMatchRecord(records.data()), c.newest);
    }
    // Without an array the answer is index 0, which a caller cannot tell from a real first record.
    EXPECT_EQ(FindOldestMatchRecord(nullptr), 0);
    EXPECT_EQ(FindNewestMatchRecord(nullptr), 0);
}

TEST(MatchRecords, RecordsAreFoundOnlyInsideTheArray)
{
    std::vector<std::uint8_t> records = MatchRecords({0, 1, 2, 3, 4});
    // Comparing addresses pins the record size to 884 bytes: index 4 must lead to byte 3536.
    for (std::int32_t i = 0; i < kMatchRecordCount; ++i)
        EXPECT_EQ(GetMatchRecord(records.data(), i), records.data() + 884 * i);
    for (const std::int32_t outside : {-1, 5, 1000, -2147483647 - 1})
        EXPECT_EQ(GetMatchRecord(records.data(), outside), nullptr) << outside;
    EXPECT_EQ(GetMatchRecord(nullptr, 0), nullptr);
}

TEST(CommsDeviceRecord, ANewRecordIsEmptyWithDefaultMatchSettings)
{
    gametest::SettingsScope scope;
    // Has to exist before the device, because the line looked for below is printed while the
    // device is being constructed.
    gametest::ConsoleCapture console;
    CommsDevice device;
    EXPECT_NE(console.Take().find("GameSettings::SetWorldId - old world id -1 - new world id 4751"),
              std::string::npos);
    EXPECT_EQ(device.m_matchSettings.worldId, 4751);
    // Compares the full length of the array, so leftover bytes behind a first terminator would be
    // noticed too.
    EXPECT_EQ(std::string(device.m_name, sizeof device.m_name), std::string(256, '\0'));
    EXPECT_EQ(device.m_address, (std::array<std::uint8_t, 16>{}));
    EXPECT_EQ(device.m_zero, 0);
    EXPECT_EQ(device.m_key, 0u);
    EXPECT_EQ(std::string(device.m_keyString, sizeof device.m_keyString), std::string(65, '\0'));
}

// The drag helpers on the HUD's draggable control itself (no movie bound).
class DragHelpers : public ::testing::Test
{
protected:
    DragHelpers() : control(11, nullptr, nullptr, nullptr) {}
    void Drag(std::int32_t mask, float dx, float dy)
    {
        control.m_directionMask = mask;
        // The start is away from the origin, so a helper that used the touch position instead of
        // the distance moved would give wrong amounts.
        control.m_touchStart = {100, 200};
        control.m_touchPosition = {100 + dx, 200 + dy};
    }
    DraggableSWF control;
};

TEST_F(DragHelpers, TheAmountFollowsTheFirstAllowedAxis)
{
    struct Case
    {
        std::int32_t mask;
        float dx, dy;
        float amount;
    };
    // A single direction counts movement its own way and gives 0 for the opposite; a pair of
    // opposite bits gives a signed amount. The diagonal rows fit the smaller of the two
    // components: mask 0x02 with (5, -3) gives min(5, 3) = 3, and with (5, 3) it gives min(5, -3),
    // cut to 0.
    for (const Case& c : std::vector<Case>{{0x04, -10, 0, 0},
                                           {0x04, 10, 0, 10},
                                           {0x40, -10, 0, 10},
                                           {0x40, 10, 0, 0},
                                           {0x44, -10, 0, -10},
                                           // Left-right wins over up-down.
                                           {0x54, 0, 30, 0},
                                           {0x10, 0, 7, 7},
                                           {0x01, 0, -7, 7},
                                           {0x11, 0, -7, -7},
                                           {0x02, 5, -3, 3},
                                           {0x02, 5, 3, 0},
                                           {0x20, -5, 3, 5},
                                           {0x22, -5, 3, -5},
                                           {0x80, -3, -5, 5},
                                           {0x08, 3, 5, 3},
                                           {0x08, 3, -5, 0},
                                           {0x88, -3, -5, -5},
                                           {0x00, 40, 40, 0}}) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.mask << std::dec << " " << c.dx << "," << c.dy);
        Drag(c.mask, c.dx, c.dy);
        EXPECT_FLOAT_EQ(control.GetDragDistance(), c.amount);
    }
}

TEST_F(DragHelpers, TheDirectionNeedsAPairedMask)
{
    struct Case
    {
        std::int32_t mask;
        float dx, dy;
        std::int32_t direction;
    };
    // Bit n of the mask belongs to direction n, and 8 means none. An axis pair without movement
    // falls to 6 or 0, the side of negative coordinates. A diagonal needs both components to
    // agree, so 0x88 with (4, -2) gives 8, as do two pairs at once (0x66) and a lone bit (0x04).
    for (const Case& c : std::vector<Case>{{0x88, 4, 2, 3},
                                           {0x88, -4, -2, 7},
                                           {0x88, 4, -2, 8},
                                           {0x22, 4, -2, 1},
                                           {0x22, -4, 2, 5},
                                           {0x22, 4, 2, 8},
                                           {0x66, 4, 0, 8},
                                           {0x66, -4, 2, 8},
                                           {0x44, 0, 0, 6},
                                           {0x44, 1, 0, 2},
                                           {0x11, 0, 0, 0},
                                           {0x11, 0, 1, 4},
                                           {0x04, 10, 0, 8}}) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.mask << std::dec << " " << c.dx << "," << c.dy);
        Drag(c.mask, c.dx, c.dy);
        EXPECT_EQ(control.GetDragDirection(), c.direction);
    }
}

TEST_F(DragHelpers, FlippingMovesTheValueByHalfTheRangeAndStopsTheSlide)
{
    // From 50 upwards 50 is taken off, below it 50 is added, so the value stays within 0..100.
    // Flipping twice restores the value except for 100, which goes to 50 and then to 0.
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{0, 50}, {100, 50}, {50, 0}, {49, 99}, {51, 1}}) {
        control.m_value = from;
        // Any mode other than 0 would do; it makes the reset visible.
        control.m_mode = 3;
        control.WrapValue();
        EXPECT_EQ(control.m_value, to) << from;
        EXPECT_EQ(control.m_mode, 0) << from;
    }
}

} // namespace
