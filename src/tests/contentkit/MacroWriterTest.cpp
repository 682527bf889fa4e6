#include "contentkit/MacroWriter.h"

#include "brum/App.h"
#include "brum/CoreEvent.h"
#include "brum/EventManager.h"
#include "brum/InputManager.h"
#include "brum/Macro.h"
#include "brum/PlatformEvent.h"
#include "hud/HudBindings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// What a macro delivered: the frame, the kind, and the key code or the
// position.
struct Delivered
{
    std::int32_t frame;
    std::int32_t type;
    std::int32_t key;
    std::int16_t x, y;
    bool operator==(const Delivered& other) const
    {
        return frame == other.frame && type == other.type && key == other.key && x == other.x && y == other.y;
    }
};

std::ostream& operator<<(std::ostream& out, const Delivered& d)
{
    return out << "{" << d.frame << " " << d.type << " " << d.key << " " << d.x << "," << d.y << "}";
}

// The framework's services, built before the App that uses them and gone
// after it.
struct Services
{
    brum::EventManager events;
    brum::InputManager inputs;
};

constexpr std::int32_t kMoved = brum::IET_MOUSE_MOVED;

// The framework under a macro's playback on a 1280 x 720 screen: the App
// records what reaches it, and its platform the mouse's motion it plays
// (as a move of that motion).
struct Playback : Services, brum::App, brum::PlatformEventSource
{
    Playback() : brum::App(&events, &inputs, nullptr, nullptr)
    {
        SetWindowSize(1280, 720);
        events.AddEventReceiver(this, 200);
        inputs.SetPlatformEventSource(this);
    }
    ~Playback() override
    {
        inputs.SetPlatformEventSource(nullptr);
        events.RemoveEventReceiver(this);
    }

    bool GetEvent(brum::PlatformEvent&) override { return false; }
    bool Play(const brum::PlayedInput& input) override
    {
        if (input.kind != brum::PlayedInput::MOUSE_MOVE)
            return false;
        delivered.push_back({frame, kMoved, 0, static_cast<std::int16_t>(input.xy[0]),
                             static_cast<std::int16_t>(input.xy[1])});
        return true;
    }

    bool OnEvent(const brum::CoreEvent& event) override
    {
        if (event.type == brum::IET_KEY_PRESSED || event.type == brum::IET_KEY_RELEASED)
            delivered.push_back({frame, event.type, static_cast<std::int32_t>(
                                                        static_cast<const brum::KeyEvent&>(event).keyCode), 0, 0});
        else if (event.type == brum::IET_MOUSE_MOVED)
            ADD_FAILURE() << "a look is the mouse's motion, not a position of the screen";
        return false;
    }

    // Plays the text as the framework plays a run's macro, which it ends once
    // its frames played reach its frame count; the frames it played.
    std::int32_t Play(const std::string& text)
    {
        brum::Macro macro(&events, "", false, 0);
        macro.SetData(text.data(), static_cast<std::uint32_t>(text.size()));
        macro.Play();
        for (frame = 1; frame < 100000; ++frame) {
            if (macro.GetFramesPlayed() >= macro.GetTotalFrames())
                return frame - 1;
            macro.Update();
        }
        return -1;
    }

    std::int32_t frame = 0;
    std::vector<Delivered> delivered;
};

constexpr std::int32_t kW = HudBindings::kKeyW;
constexpr std::int32_t kSpace = HudBindings::kKeySpace;
constexpr std::int32_t kPressed = brum::IET_KEY_PRESSED;
constexpr std::int32_t kReleased = brum::IET_KEY_RELEASED;

} // namespace

// Keys go down at the first frame of the step that holds them and up at the
// first of one that does not (or after the last step); a look is a first move
// of nothing (which tells the game where the mouse is), then its shares in
// the mouse's pixels, which add up to the whole, whatever the screen's size;
// the macro plays to its last frame and no further.
TEST(MacroWriter, StepsHoldTheirKeysAndSpreadTheirLookOverTheirFrames)
{
    contentkit::MacroSpec spec;
    spec.steps = {{{}, {0, 0}, 3},
                  {{HudBindings::kKeyW}, {0, 0}, 2},
                  {{HudBindings::kKeyW, HudBindings::kKeySpace}, {10, -4}, 4},
                  {{HudBindings::kKeySpace}, {0, 0}, 1}};
    EXPECT_EQ(11, contentkit::MacroFrames(spec));

    const std::vector<Delivered> expected = {
        {4, kPressed, kW, 0, 0},   {6, kPressed, kSpace, 0, 0}, {6, kMoved, 0, 0, 0},
        {6, kMoved, 0, 3, -1},     {7, kMoved, 0, 2, -1},       {8, kMoved, 0, 3, -1},
        {9, kMoved, 0, 2, -1},     {10, kReleased, kW, 0, 0},   {11, kReleased, kSpace, 0, 0},
    };
    for (const std::int32_t width : {1280, 640}) {
        Playback playback;
        playback.SetWindowSize(width, width * 9 / 16);
        EXPECT_EQ(11, playback.Play(contentkit::BuildMacro(spec)));
        EXPECT_EQ(expected, playback.delivered) << width;
    }

    // Records on the first frame need no marker before them, and a macro of
    // steps without keys ends with its last step.
    spec.steps = {{{HudBindings::kKeyW}, {0, 0}, 2}, {{}, {0, 0}, 5}};
    Playback first;
    EXPECT_EQ(7, first.Play(contentkit::BuildMacro(spec)));
    EXPECT_EQ((std::vector<Delivered>{{1, kPressed, kW, 0, 0}, {3, kReleased, kW, 0, 0}}), first.delivered);
}

// A look far past the screen's size loses no pixel: the motions played add
// up to every pixel of it.
TEST(MacroWriter, ALongLookLosesNoPixel)
{
    contentkit::MacroSpec spec;
    spec.steps = {{{}, {70001, -33333}, 100}, {{}, {-5, 7}, 3}};
    Playback playback;
    EXPECT_EQ(103, playback.Play(contentkit::BuildMacro(spec)));
    ASSERT_EQ(105u, playback.delivered.size()) << "two first moves and one a frame";
    std::int64_t sum[2] = {0, 0};
    for (const Delivered& move : playback.delivered) {
        sum[0] += move.x;
        sum[1] += move.y;
    }
    EXPECT_EQ(70001 - 5, sum[0]);
    EXPECT_EQ(-33333 + 7, sum[1]);
}
