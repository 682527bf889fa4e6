#include "TestApp.h"

#include "brum/AppEventSerializer.h"
#include "brum/EventSerializer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Encode(brum::EventSerializer& serializer, const brum::CoreEvent& event, bool* answered = nullptr)
{
    brum::ByteArrayWriter<> writer;
    const bool result = serializer.Serialize(writer, event);
    if (answered != nullptr)
        *answered = result;
    return Bytes(writer.GetData(), writer.GetData() + writer.GetSize());
}

brum::CoreEvent* Decode(brum::EventSerializer& serializer, const Bytes& bytes, brum::EventSlot& record)
{
    brum::ByteArrayReader<> reader(bytes.data(), bytes.data() + bytes.size());
    return serializer.Deserialize(record, reader);
}

TEST(EventSerializer, KeyPress)
{
    brumtest::Framework framework;
    brum::EventSerializer* serializer = framework.events.GetSerializer(brum::IET_KEY_PRESSED);
    ASSERT_NE(nullptr, serializer);

    brum::KeyEvent key;
    key.type = brum::IET_KEY_PRESSED;
    key.SetDevice(framework.input.GetKeyboard(0));
    key.timestamp = 12345;
    key.character = 38;
    key.keyCode = 38;
    key.modifiers = 1;
    bool answered = false;
    const Bytes bytes = Encode(*serializer, key, &answered);
    EXPECT_TRUE(answered);
    const Bytes expected = {0xCC, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x26,
                            0x00, 0x26, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(expected, bytes);

    brum::EventSlot record;
    brum::CoreEvent* decoded = Decode(*serializer, bytes, record);
    ASSERT_EQ(&record.Get(), decoded);
    const brum::KeyEvent& back = static_cast<const brum::KeyEvent&>(*decoded);
    EXPECT_EQ(brum::IET_KEY_PRESSED, back.type);
    EXPECT_EQ(0, back.flags);
    EXPECT_EQ(framework.input.GetKeyboard(0), back.GetDevice());
    EXPECT_EQ(38u, back.character);
    EXPECT_EQ(38u, back.keyCode);
    EXPECT_EQ(1, back.modifiers);
    EXPECT_EQ(0u, back.timestamp); // the time stamp does not travel
}

TEST(EventSerializer, TouchPositionsTravelAsFractionsOfTheScreen)
{
    brumtest::Framework framework;
    framework.app.SetWindowSize(640, 480);
    framework.app.SetOrientation(1);
    brum::EventSerializer* serializer = framework.events.GetSerializer(brum::IET_TOUCHPAD_BEGAN);

    brum::TouchEvent touch;
    touch.type = brum::IET_TOUCHPAD_MOVED;
    touch.flags = brum::EVENT_FLAG_POSTED;
    touch.SetDevice(framework.input.GetGamepad(0));
    touch.touchPad = 0;
    touch.touchId = 9;
    touch.position.x = 320;
    touch.position.y = 240;
    const Bytes bytes = Encode(*serializer, touch);
    ASSERT_EQ(24u, bytes.size());
    const Bytes half = {0x00, 0x00, 0x00, 0x3F};
    EXPECT_EQ(half, Bytes(bytes.begin() + 16, bytes.begin() + 20));
    EXPECT_EQ(half, Bytes(bytes.begin() + 20, bytes.begin() + 24));

    framework.app.SetWindowSize(1280, 720);
    brum::EventSlot record;
    ASSERT_NE(nullptr, Decode(*serializer, bytes, record));
    const brum::TouchEvent& back = static_cast<const brum::TouchEvent&>(record.Get());
    EXPECT_EQ(brum::IET_TOUCHPAD_MOVED, back.type);
    EXPECT_EQ(brum::EVENT_FLAG_POSTED, back.flags);
    EXPECT_EQ(9, back.touchId);
    EXPECT_EQ(640, back.position.x);
    EXPECT_EQ(360, back.position.y);
    EXPECT_EQ(framework.input.GetGamepad(0), back.GetDevice());
}

TEST(EventSerializer, EveryKindWithAByteFormRoundTrips)
{
    brumtest::Framework framework;
    framework.app.SetWindowSize(1000, 500);
    framework.app.SetOrientation(1);
    brum::AppEventSerializer serializer;

    brum::AppEvent orientation;
    orientation.type = brum::AET_ORIENTATION;
    orientation.value = 3;
    brum::MouseEvent mouse;
    mouse.type = brum::IET_MOUSE_WHEEL;
    mouse.SetDevice(framework.input.GetMouse(0));
    mouse.button = -1;
    mouse.position.x = 250;
    mouse.position.y = 125;
    mouse.wheel = -2.5f;
    brum::GamepadSensorEvent gyro;
    gyro.type = brum::IET_GAMEPAD_SENSOR_GYROSCOPE_CHANGED;
    gyro.SetDevice(framework.input.GetGamepad(0));
    gyro.x = 0.25f;
    gyro.y = -1.0f;
    gyro.z = 3.5f;

    brum::EventSlot record;
    ASSERT_NE(nullptr, Decode(serializer, Encode(serializer, orientation), record));
    EXPECT_EQ(3, static_cast<const brum::AppEvent&>(record.Get()).value);

    ASSERT_NE(nullptr, Decode(serializer, Encode(serializer, mouse), record));
    const brum::MouseEvent& mouseBack = static_cast<const brum::MouseEvent&>(record.Get());
    EXPECT_EQ(brum::IET_MOUSE_WHEEL, mouseBack.type);
    EXPECT_EQ(-1, mouseBack.button);
    EXPECT_EQ(250, mouseBack.position.x);
    EXPECT_EQ(125, mouseBack.position.y);
    EXPECT_EQ(-2.5f, mouseBack.wheel);
    EXPECT_EQ(framework.input.GetMouse(0), mouseBack.GetDevice());

    ASSERT_NE(nullptr, Decode(serializer, Encode(serializer, gyro), record));
    const brum::GamepadSensorEvent& gyroBack = static_cast<const brum::GamepadSensorEvent&>(record.Get());
    EXPECT_EQ(0.25f, gyroBack.x);
    EXPECT_EQ(-1.0f, gyroBack.y);
    EXPECT_EQ(3.5f, gyroBack.z);
}

TEST(EventSerializer, KindsWithoutPayloadWriteOnlyTheHeader)
{
    brum::AppEventSerializer serializer;
    for (int type : {102, 206, 207, 208, 209, 210, 1000})
    {
        brum::DisplayEvent event;
        event.type = static_cast<std::uint16_t>(type);
        event.flags = 1;
        bool answered = true;
        const Bytes bytes = Encode(serializer, event, &answered);
        EXPECT_FALSE(answered) << type;
        ASSERT_EQ(4u, bytes.size()) << type;
        EXPECT_EQ(static_cast<unsigned char>(type & 0xFF), bytes[0]);
        EXPECT_EQ(1, bytes[2]);

        brum::EventSlot record;
        brum::ByteArrayReader<> reader(bytes.data(), bytes.data() + bytes.size());
        EXPECT_EQ(nullptr, serializer.Deserialize(record, reader)) << type;
        EXPECT_EQ(4u, reader.GetPosition()) << type;
    }
}

TEST(EventSerializer, TruncatedRecordsDecodeToNull)
{
    brumtest::Framework framework;
    framework.app.SetWindowSize(640, 480);
    brum::AppEventSerializer serializer;

    brum::AppEvent system;
    system.type = brum::AET_SYSTEM;
    brum::MouseEvent mouse;
    mouse.type = brum::IET_MOUSE_BTN_DOWN;
    brum::KeyEvent key;
    key.type = brum::IET_KEY_RELEASED;
    brum::GamepadSensorEvent stick;
    stick.type = brum::IET_GAMEPAD_SENSOR_STICK_CHANGED;
    brum::TouchEvent touch;
    touch.type = brum::IET_TOUCHPAD_ENDED;
    const brum::CoreEvent* events[] = {&system, &mouse, &key, &stick, &touch};

    for (const brum::CoreEvent* event : events)
    {
        const Bytes whole = Encode(serializer, *event);
        for (std::size_t length = 0; length < whole.size(); ++length)
        {
            brum::EventSlot record;
            const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_EQ(nullptr, Decode(serializer, part, record)) << event->type << " cut at " << length;
        }
        brum::EventSlot record;
        EXPECT_NE(nullptr, Decode(serializer, whole, record)) << event->type;
    }
}

} // namespace
