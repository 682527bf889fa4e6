#include "brum/EventText.h"

#include "TestApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <locale>
#include <sstream>
#include <string>

namespace {

template <typename Record>
brum::EventSlot Slot(const Record& record)
{
    brum::EventSlot slot;
    std::memcpy(slot.bytes, &record, sizeof(record));
    return slot;
}

class EventTextTest : public ::testing::Test
{
protected:
    void SetUp() override { framework.app.SetWindowSize(640, 480); }

    std::string Write(const brum::CoreEvent& event, std::uint32_t flags = 0)
    {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        brum::WriteEventText(out, event, flags);
        return out.str();
    }

    brumtest::Framework framework;
};

TEST_F(EventTextTest, WritesEachKindsPayload)
{
    brum::KeyEvent key;
    key.type = brum::IET_KEY_PRESSED;
    key.flags = brum::EVENT_FLAG_POSTED;
    key.SetDevice(framework.input.GetKeyboard(0));
    key.character = 'a';
    key.keyCode = 10;
    key.modifiers = 1;

    brum::TouchEvent touch;
    touch.type = brum::IET_TOUCHPAD_MOVED;
    touch.touchPad = 0;
    touch.touchId = 7;
    touch.position.x = 320;
    touch.position.y = 240;

    brum::MouseEvent wheel;
    wheel.type = brum::IET_MOUSE_WHEEL;
    wheel.button = -1;
    wheel.position.x = 160;
    wheel.position.y = 360;
    wheel.wheel = -1.5f;

    brum::GamepadSensorEvent gyro;
    gyro.type = brum::IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED;
    gyro.x = 0.25f;
    gyro.y = -2;
    gyro.z = 1e-7f;

    brum::AppEvent orientation;
    orientation.type = brum::AET_ORIENTATION;
    orientation.value = 3;

    brum::GamepadButtonEvent button;
    button.type = brum::IET_GAMEPAD_BUTTON_PRESSED;
    button.button = 4;

    struct Case
    {
        brum::EventSlot event;
        const char* text;
        bool payload;
    };
    const Case cases[] = {
        {Slot(key), "IET_KEY_PRESSED 204 none 0 0 97 10 1\n", true},
        {Slot(touch), "IET_TOUCHPAD_MOVED 215 none 0 0 0 7 0.5 0.5\n", true},
        {Slot(wheel), "IET_MOUSE_WHEEL 203 none 0 0 -1 0.25 0.75 -1.5\n", true},
        {Slot(gyro), "IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED 213 none 0 0 0 0.25 -2 1e-07\n", true},
        {Slot(orientation), "AET_ORIENTATION 100 none 0 3\n", true},
        {Slot(button), "IET_GAMEPAD_BUTTON_PRESSED 206 none 0 ", false},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        EXPECT_EQ(brum::WriteEventText(out, c.event.Get(), 0), c.payload) << c.text;
        EXPECT_EQ(out.str(), c.text);
    }
    EXPECT_EQ(Write(key, 3), "IET_KEY_PRESSED 204 external+posted 3 0 97 10 1\n")
        << "the flags written are the argument's";
}

TEST_F(EventTextTest, PositionsReplayAtTheCurrentScreenSize)
{
    brum::TouchEvent touch;
    touch.type = brum::IET_TOUCHPAD_BEGAN;
    touch.touchId = 3;
    touch.position.x = 320;
    touch.position.y = 240;
    std::istringstream in(Write(touch));

    framework.app.SetWindowSize(1280, 720);
    brum::EventSlot record;
    std::uint32_t flags = 99;
    ASSERT_TRUE(brum::ReadEventText(record, in, flags));
    const auto& replayed = static_cast<const brum::TouchEvent&>(record.Get());
    EXPECT_EQ(replayed.type, brum::IET_TOUCHPAD_BEGAN);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(replayed.touchId, 3);
    EXPECT_EQ(replayed.position.x, 640);
    EXPECT_EQ(replayed.position.y, 360);
    EXPECT_EQ(replayed.GetDevice(), framework.input.GetGamepad(0));
}

TEST_F(EventTextTest, RecordsWithoutPayloadShareALineAndStillParse)
{
    brum::GamepadButtonEvent button;
    button.type = brum::IET_GAMEPAD_BUTTON_RELEASED;
    brum::KeyEvent key;
    key.type = brum::IET_KEY_RELEASED;
    key.character = 0xFFFF;
    key.keyCode = 95;
    key.modifiers = 6;
    std::istringstream in(Write(button) + Write(key));

    brum::EventSlot record;
    std::uint32_t flags = 0;
    ASSERT_TRUE(brum::ReadEventText(record, in, flags));
    EXPECT_EQ(record.Get().type, brum::IET_GAMEPAD_BUTTON_RELEASED);
    ASSERT_TRUE(brum::ReadEventText(record, in, flags));
    const auto& read = static_cast<const brum::KeyEvent&>(record.Get());
    EXPECT_EQ(read.type, brum::IET_KEY_RELEASED);
    EXPECT_EQ(read.character, 0xFFFFu);
    EXPECT_EQ(read.keyCode, 95u);
    EXPECT_EQ(read.modifiers, 6);
    EXPECT_EQ(read.GetDevice(), framework.input.GetKeyboard(0));
    EXPECT_FALSE(brum::ReadEventText(record, in, flags)) << "the end of the text";
}

TEST_F(EventTextTest, DisplayRecordsCarryTheirPairCount)
{
    brum::DisplayEvent display;
    display.type = brum::AET_DISPLAY;
    display.first = ' ';
    display.second = 0;
    display.fourth = '\n';
    display.pairCount = 2;
    display.pairs[0][0] = 1;
    display.pairs[0][1] = 2;
    display.pairs[1][0] = 65535;
    display.pairs[1][1] = 4;
    brum::AppEvent after;
    after.type = brum::AET_SYSTEM;
    after.value = 2;
    const std::string text = Write(display) + Write(after);
    EXPECT_EQ(text, "AET_DISPLAY 102 none 0 10 32 0 2 1 2 65535 4\nAET_SYSTEM 101 none 0 2\n");

    std::istringstream in(text);
    brum::EventSlot record;
    std::uint32_t flags = 0;
    ASSERT_TRUE(brum::ReadEventText(record, in, flags));
    const auto& read = static_cast<const brum::DisplayEvent&>(record.Get());
    EXPECT_EQ(read.first, ' ');
    EXPECT_EQ(read.second, 0);
    EXPECT_EQ(read.fourth, '\n');
    EXPECT_EQ(read.pairCount, 2);
    EXPECT_EQ(read.pairs[1][0], 65535);
    EXPECT_EQ(read.pairs[1][1], 4);
    ASSERT_TRUE(brum::ReadEventText(record, in, flags)) << "the next record is still in step";
    EXPECT_EQ(static_cast<const brum::AppEvent&>(record.Get()).value, 2);
}

TEST_F(EventTextTest, RejectsRecordsThatDoNotParse)
{
    const char* const texts[] = {
        "",
        "IET_KEY_PRESSED 204 none",
        "IET_KEY_PRESSED 204 none 0 0 97",
        "IET_KEY_PRESSED x none 0 0 97 10 1",
        "IET_KEY_PRESSED 204 none 0 0 70000 10 1",
        "AET_DISPLAY 102 none 0 1 2 3 17",
        "AET_DISPLAY 102 none 0 256 2 3 0",
        "AET_DISPLAY 102 none 0 1 2 3 2 5 6",
        "SOMETHING 70000 none 0",
    };
    for (const char* text : texts) {
        std::istringstream in(text);
        brum::EventSlot record;
        std::uint32_t flags = 0;
        EXPECT_FALSE(brum::ReadEventText(record, in, flags)) << '"' << text << '"';
    }
}

} // namespace
