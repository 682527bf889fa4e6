#include "contentkit/MacroWriter.h"

#include "brum/App.h"
#include "brum/CoreEvent.h"
#include "brum/EventManager.h"
#include "brum/InputManager.h"
#include "brum/Macro.h"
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

// The framework under a macro's playback on a 1280 x 720 screen: the App
// records what reaches it.
struct Playback : Services, brum::App
{
    Playback() : brum::App(&events, &inputs, nullptr, nullptr)
    {
        SetWindowSize(1280, 720);
        events.AddEventReceiver(this, 200);
    }
    ~Playback() override { events.RemoveEventReceiver(this); }

    bool OnEvent(const brum::CoreEvent& event) override
    {
        if (event.type == brum::IET_KEY_PRESSED || event.type == brum::IET_KEY_RELEASED)
            delivered.push_back({frame, event.type, static_cast<std::int32_t>(
                                                        static_cast<const brum::KeyEvent&>(event).keyCode), 0, 0});
        else if (event.type == brum::IET_MOUSE_MOVED) {
            const auto& move = static_cast<const brum::MouseEvent&>(event);
            delivered.push_back({frame, event.type, 0, move.position.x, move.position.y});
        }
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
constexpr std::int32_t kMoved = brum::IET_MOUSE_MOVED;

} // namespace

// Keys go down at the first frame of the step that holds them and up at the
// first of one that does not (or after the last step); a look is a first move
// at the mouse's place, then its shares, which add up to the whole; the macro
// plays to its last frame and no further.
TEST(MacroWriter, StepsHoldTheirKeysAndSpreadTheirLookOverTheirFrames)
{
    contentkit::MacroSpec spec;
    spec.steps = {{{}, {0, 0}, 3},
                  {{HudBindings::kKeyW}, {0, 0}, 2},
                  {{HudBindings::kKeyW, HudBindings::kKeySpace}, {10, -4}, 4},
                  {{HudBindings::kKeySpace}, {0, 0}, 1}};
    EXPECT_EQ(11, contentkit::MacroFrames(spec));

    Playback playback;
    EXPECT_EQ(11, playback.Play(contentkit::BuildMacro(spec)));
    const std::vector<Delivered> expected = {
        {4, kPressed, kW, 0, 0},        {6, kPressed, kSpace, 0, 0}, {6, kMoved, 0, 640, 360},
        {6, kMoved, 0, 643, 359},       {7, kMoved, 0, 645, 358},    {8, kMoved, 0, 648, 357},
        {9, kMoved, 0, 650, 356},       {10, kReleased, kW, 0, 0},   {11, kReleased, kSpace, 0, 0},
    };
    EXPECT_EQ(expected, playback.delivered);

    // Records on the first frame need no marker before them, and a macro of
    // steps without keys ends with its last step.
    spec.steps = {{{HudBindings::kKeyW}, {0, 0}, 2}, {{}, {0, 0}, 5}};
    Playback first;
    EXPECT_EQ(7, first.Play(contentkit::BuildMacro(spec)));
    EXPECT_EQ((std::vector<Delivered>{{1, kPressed, kW, 0, 0}, {3, kReleased, kW, 0, 0}}), first.delivered);
}

// Positions run on past the screen and wrap at 2^16 as the event's 16-bit
// positions do: the differences of the positions delivered, taken as the
// game's mouse look takes them, add up to every pixel of the look.
TEST(MacroWriter, ALongLookWrapsItsPositionsAndLosesNoPixel)
{
    contentkit::MacroSpec spec;
    spec.steps = {{{}, {70001, -33333}, 100}, {{}, {-5, 7}, 3}};
    Playback playback;
    EXPECT_EQ(103, playback.Play(contentkit::BuildMacro(spec)));
    ASSERT_EQ(105u, playback.delivered.size()) << "two first moves and one a frame";
    std::int64_t sum[2] = {0, 0};
    for (std::size_t i = 1; i < playback.delivered.size(); ++i) {
        if (i == 101)
            continue; // the second step's first move
        const Delivered& from = playback.delivered[i - 1];
        const Delivered& to = playback.delivered[i];
        sum[0] += static_cast<std::int16_t>(static_cast<std::uint16_t>(to.x - from.x));
        sum[1] += static_cast<std::int16_t>(static_cast<std::uint16_t>(to.y - from.y));
    }
    EXPECT_EQ(70001 - 5, sum[0]);
    EXPECT_EQ(-33333 + 7, sum[1]);
}
