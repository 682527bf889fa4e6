#pragma once

// HUD layout resources in their file form (a control's record, its child
// count, its children, depth first), the HUD lists that name them, and the
// state-automaton resources of controls (state records of type 11): the
// content tool writes the game's HUD with them, the tests and fuzz seeds
// their fixtures.

#include "contentkit/AutomatonWriter.h"
#include "contentkit/RecordWriter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace contentkit {

// One link of a control: kind 0 second follows first, 1 first follows
// second, 2 second inside the first's hit shape, 3 outside.
struct HudLink
{
    std::string first;
    std::string second;
    std::int32_t distance = 0;
    std::int32_t speed = 0;
    std::int32_t kind = 0;
};

// One entry of a control's action list.
struct HudAction
{
    std::int32_t id = 0;
    std::int32_t argument = 0;
};

// A control and its children. The defaults make an active, visible,
// touchable 100 x 100 button (tag 3) at the parent's origin, of both game
// kinds, without clip, automaton, links or actions.
struct HudControlSpec
{
    std::int32_t type = 3;
    std::string name;
    std::vector<HudLink> links;
    std::int32_t startActive = 1;
    std::int32_t resetAlpha = 255;
    std::int32_t returnHome = 0;
    std::int32_t startTouchable = 1;
    std::int32_t pulseAlpha = 100;
    std::int32_t pulsePeriod = 1000;
    std::int32_t pulseScale = 20;
    std::int32_t activatable = 1;
    std::int32_t visibilityEnabled = 1;
    std::int32_t touchEnabled = 1;
    std::int32_t startClipState = 1;
    std::int32_t startClipFlag = 0;
    std::int32_t dragThreshold = 10;
    std::int32_t scriptParamA = 0;
    std::int32_t longPressTime = 500;
    std::int32_t scriptParamB = 0;
    std::int32_t scriptParamC = 0;
    std::int32_t altScaleX = -1;
    std::int32_t altScaleY = -1;
    std::int32_t altX = -1;
    std::int32_t altY = -1;
    std::int32_t followFinger = 0;
    std::int32_t keepGrabOffset = 0;
    std::int32_t scaleX = 100;
    std::int32_t scaleY = 100;
    std::int32_t inMultiplayer = 1;
    std::int32_t inSinglePlayer = 1;
    std::int32_t animatedShowHide = 0;
    std::int32_t showsImageForm = 0;
    std::int32_t swayPercent = 0;
    std::int32_t ignoreHudOpacity = 0;
    std::int32_t keepScaleRatio = 0;
    std::int32_t automatonResource = -1;
    std::vector<HudAction> actions;
    std::int32_t hitShape = 0;
    std::int32_t width = 100;
    std::int32_t height = 100;
    std::int32_t slideIn = 0;
    std::int32_t hitWidth = -1;
    std::int32_t hitHeight = -1;
    std::string partnerName;
    std::int32_t priority = 0;
    std::int32_t scaleKeepsMargin = 0;
    std::int32_t startVisible = 1;
    std::int32_t visibleWhileTouched = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // The kind's part: the clip path (every tag), the strings of tags 6, 7
    // and 8 (tip, spare, inner control) and the kind's words in file order
    // (missing words are written as 0).
    std::string clipPath;
    std::string kindText;
    std::vector<std::int32_t> kindWords;
    std::vector<HudControlSpec> children;
};

// How many words the part of a kind holds after its strings.
std::size_t HudKindWordCount(std::int32_t type);

// The record of one control (without child count), as the reader takes it.
Bytes BuildHudRecord(const HudControlSpec& c);

// A control, its child count and its children, depth first.
Bytes BuildHudLayout(const HudControlSpec& root);

// A HUD list: the right-handed layout ids, then the left-handed ones, each
// with its count.
Bytes BuildHudList(const std::vector<std::int32_t>& rightHanded, const std::vector<std::int32_t>& leftHanded);

// One state of a control's automaton (state type 11), its fields in the
// record's order.
struct HudStateSpec
{
    HudStateSpec(std::string name_ = "", std::vector<std::vector<std::int32_t>> transitions_ = {},
                 std::int32_t hudFlag_ = 0, std::int32_t clipState_ = -1, std::int32_t clipFlag_ = 0,
                 std::int32_t message_ = 0, std::int32_t enterAction_ = -1, std::int32_t enterArg_ = 0,
                 std::int32_t exitAction_ = -1, std::int32_t exitArg_ = 0, std::int32_t updateAction_ = -1,
                 std::int32_t updateArg_ = 0, std::string text_ = "")
        : name(std::move(name_)), transitions(std::move(transitions_)), hudFlag(hudFlag_), clipState(clipState_),
          clipFlag(clipFlag_), message(message_), enterAction(enterAction_), enterArg(enterArg_),
          exitAction(exitAction_), exitArg(exitArg_), updateAction(updateAction_), updateArg(updateArg_),
          text(std::move(text_))
    {
    }

    std::string name;
    std::vector<std::vector<std::int32_t>> transitions;
    std::int32_t hudFlag;
    std::int32_t clipState;
    std::int32_t clipFlag;
    std::int32_t message;
    std::int32_t enterAction;
    std::int32_t enterArg;
    std::int32_t exitAction;
    std::int32_t exitArg;
    std::int32_t updateAction;
    std::int32_t updateArg;
    std::string text;
};

StateSpec HudState(const HudStateSpec& s);

// A control's automaton resource.
Bytes BuildHudAutomaton(const std::vector<HudStateSpec>& states);

} // namespace contentkit
