/*
 * Checks the fixed tables between event kinds and their names, the names of the flags and the
 * memory layout of two event records. Built-in kinds fill two ranges, 100 to 102 and 200 to 216,
 * and numbers from 1000 up share a single name. The lookup in the other direction is exact and
 * answers -1 for what it does not know.
 */
#include "brum/CoreEvent.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EventKinds, NamesOfKinds)
{
    // The cases stand on both sides of the range ends, such as 102 and 103 or 999 and 1000; -200
    // must not be taken for 200.
    const struct
    {
        int type;
        const char* name;
    } cases[] = {
        {100, "AET_ORIENTATION"},
        {102, "AET_DISPLAY"},
        {200, "IET_MOUSE_BTN_DOWN"},
        {216, "IET_TOUCHPAD_ENDED"},
        {103, "Unknown"},
        {199, "Unknown"},
        {217, "Unknown"},
        {999, "Unknown"},
        {0, "Unknown"},
        {-1, "Unknown"},
        {-200, "Unknown"},
        {1000, "UserEvent"},
        {5000, "UserEvent"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, brum::GetCoreEventTypeName(c.type)) << c.type;
}

TEST(EventKinds, EveryBuiltInNameMapsBackToItsKind)
{
    // A name used for two kinds, or missing from the reverse lookup, would fail in one of these
    // loops.
    for (int type = 100; type <= 102; ++type)
        EXPECT_EQ(type, brum::GetCoreEventTypeFromName(brum::GetCoreEventTypeName(type)));
    for (int type = 200; type <= 216; ++type)
        EXPECT_EQ(type, brum::GetCoreEventTypeFromName(brum::GetCoreEventTypeName(type)));
}

TEST(EventKinds, KindsFromNames)
{
    EXPECT_EQ(216, brum::GetCoreEventTypeFromName("IET_TOUCHPAD_ENDED"));
    // The shared name answers the first user kind, so a number such as 5000 does not map back to
    // itself.
    EXPECT_EQ(1000, brum::GetCoreEventTypeFromName("UserEvent"));
    EXPECT_EQ(-1, brum::GetCoreEventTypeFromName(""));
    EXPECT_EQ(-1, brum::GetCoreEventTypeFromName("Unknown"));
    EXPECT_EQ(-1, brum::GetCoreEventTypeFromName("brum::AET_ORIENTATION"));
    EXPECT_EQ(-1, brum::GetCoreEventTypeFromName("iet_touchpad_ended"));
    EXPECT_EQ(-1, brum::GetCoreEventTypeFromName(nullptr));
}

TEST(EventKinds, FlagNames)
{
    EXPECT_STREQ("none", brum::GetEventFlagsName(0));
    EXPECT_STREQ("external", brum::GetEventFlagsName(1));
    EXPECT_STREQ("posted", brum::GetEventFlagsName(2));
    EXPECT_STREQ("external+posted", brum::GetEventFlagsName(3));
    // 4 is the first value with a bit beyond the two named ones.
    EXPECT_STREQ("unknown", brum::GetEventFlagsName(4));
    EXPECT_STREQ("unknown", brum::GetEventFlagsName(-1));
}

TEST(EventKinds, RecordsKeepTheirPayloadOffsets)
{
    // The byte form and the text form rely on these.
    brum::KeyEvent key;
    brum::TouchEvent touch;
    // Measures the distance in bytes between two addresses in one live record, which also works
    // for a field reached through a getter such as GetFlags.
    const auto offset = [](const void* record, const void* field) {
        return static_cast<const char*>(field) - static_cast<const char*>(record);
    };
    EXPECT_EQ(2, offset(&key, key.GetFlags()));
    EXPECT_EQ(4, offset(&key, &key.device));
    EXPECT_EQ(8, offset(&key, &key.timestamp));
    EXPECT_EQ(16, offset(&key, &key.character));
    EXPECT_EQ(20, offset(&key, &key.keyCode));
    EXPECT_EQ(24, offset(&key, &key.modifiers));
    EXPECT_EQ(20, offset(&touch, &touch.touchId));
    EXPECT_EQ(24, offset(&touch, &touch.position.x));
    EXPECT_EQ(26, offset(&touch, &touch.position.y));
}

} // namespace
