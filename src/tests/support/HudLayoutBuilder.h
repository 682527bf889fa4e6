#pragma once

// The HUD layout builder: layout resources in their file form (a control's
// record, its child count, its children), the state-automaton resources of
// controls (state records of type 11) and a readable text description of a
// layout for test traces. Tests and fuzz seeds serve what it writes as
// numbered resources (LevelResources).

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/LevelKit.h"

namespace gametest {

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
inline std::size_t HudKindWordCount(std::int32_t type)
{
    switch (type) {
    case 2:
        return 2;
    case 6:
        return 10;
    case 8:
        return 7;
    case 10:
        return 1;
    case 11:
        return 3;
    default:
        return 0;
    }
}

inline void PutHudNames(RecordBytes& out, const std::vector<HudLink>& links, bool first)
{
    out.Word(static_cast<std::int32_t>(links.size()));
    for (const HudLink& link : links)
        out.String(first ? link.first : link.second);
}

// The record of one control (without child count), as the reader takes it.
inline Bytes BuildHudRecord(const HudControlSpec& c)
{
    RecordBytes out;
    out.Word(c.type);
    PutHudNames(out, c.links, false);
    PutHudNames(out, c.links, true);
    std::vector<std::int32_t> distances, speeds, kinds, ids, args;
    for (const HudLink& link : c.links) {
        distances.push_back(link.distance);
        speeds.push_back(link.speed);
        kinds.push_back(link.kind);
    }
    for (const HudAction& action : c.actions) {
        ids.push_back(action.id);
        args.push_back(action.argument);
    }
    out.Words(distances).Words(speeds).Words(kinds);
    for (std::int32_t w : {c.startActive, c.resetAlpha, c.returnHome, c.startTouchable, c.pulseAlpha, c.pulsePeriod,
                           c.pulseScale, c.activatable, c.visibilityEnabled, c.touchEnabled, c.startClipState,
                           c.startClipFlag, 0, c.dragThreshold, c.scriptParamA, c.longPressTime, c.scriptParamB,
                           c.scriptParamC, c.altScaleX, c.altScaleY, c.altX, c.altY, c.followFinger, c.keepGrabOffset,
                           c.scaleX, c.scaleY, c.inMultiplayer, c.inSinglePlayer, c.animatedShowHide,
                           c.showsImageForm, c.swayPercent, c.ignoreHudOpacity, c.keepScaleRatio,
                           c.automatonResource})
        out.Word(w);
    out.String(c.name).Words(args).Words(ids);
    for (std::int32_t w : {c.hitShape, c.width, c.height, c.slideIn, c.hitWidth, c.hitHeight})
        out.Word(w);
    out.String(c.partnerName);
    for (std::int32_t w : {c.priority, c.scaleKeepsMargin, c.startVisible, c.visibleWhileTouched, c.x, c.y})
        out.Word(w);
    out.String(c.clipPath);
    if (c.type == 6 || c.type == 7 || c.type == 8)
        out.String(c.kindText);
    // Tag 6 holds its words in one run after the tip's name.
    const std::size_t words = HudKindWordCount(c.type);
    for (std::size_t i = 0; i < words; ++i)
        out.Word(i < c.kindWords.size() ? c.kindWords[i] : 0);
    return out.Get();
}

// A control, its child count and its children, depth first.
inline Bytes BuildHudLayout(const HudControlSpec& root)
{
    RecordBytes out;
    out.Raw(BuildHudRecord(root)).Word(static_cast<std::int32_t>(root.children.size()));
    for (const HudControlSpec& child : root.children)
        out.Raw(BuildHudLayout(child));
    return out.Get();
}

// A HUD list: the right-handed layout ids, then the left-handed ones, each
// with its count.
inline Bytes BuildHudList(const std::vector<std::int32_t>& rightHanded, const std::vector<std::int32_t>& leftHanded)
{
    RecordBytes out;
    out.Words(rightHanded).Words(leftHanded);
    return out.Get();
}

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

inline StateSpec HudState(const HudStateSpec& s)
{
    StateSpec state;
    state.type = 11;
    state.name = s.name;
    state.transitions = s.transitions;
    RecordBytes extra;
    for (std::int32_t w : {s.hudFlag, s.clipState, s.clipFlag, s.message, 0, s.enterAction, s.enterArg, s.exitAction,
                           s.exitArg, s.updateAction, s.updateArg})
        extra.Word(w);
    extra.String(s.text).Word(0);
    state.extra = extra.Get();
    return state;
}

// A control's automaton resource.
inline Bytes BuildHudAutomaton(const std::vector<HudStateSpec>& states)
{
    std::vector<StateSpec> specs;
    for (const HudStateSpec& s : states)
        specs.push_back(HudState(s));
    return BuildAutomaton(specs);
}

// One line per control, indented by depth: name, tag, position, size, the
// flags that are set, links, the action list and the automaton.
inline std::string DescribeHudLayout(const HudControlSpec& c, std::size_t depth = 0)
{
    std::ostringstream out;
    out << std::string(depth * 2, ' ') << (c.name.empty() ? "(unnamed)" : c.name) << " tag " << c.type << " at "
        << c.x << "," << c.y << " size " << c.width << "x" << c.height << " hit " << c.hitWidth << "x" << c.hitHeight
        << " priority " << c.priority;
    const std::pair<const char*, std::int32_t> flags[] = {
        {"active", c.startActive},        {"activatable", c.activatable},   {"visible", c.startVisible},
        {"touchable", c.startTouchable},  {"followFinger", c.followFinger}, {"keepGrabOffset", c.keepGrabOffset},
        {"returnHome", c.returnHome},     {"slideIn", c.slideIn},           {"visibleWhileTouched", c.visibleWhileTouched},
        {"showsImageForm", c.showsImageForm}, {"scaleKeepsMargin", c.scaleKeepsMargin},
        {"animatedShowHide", c.animatedShowHide}};
    out << " flags";
    for (const auto& [flag, value] : flags)
        if (value)
            out << " " << flag;
    if (!c.partnerName.empty())
        out << " partner " << c.partnerName;
    for (const HudLink& link : c.links)
        out << " link(" << link.kind << " " << link.first << "->" << link.second << " d" << link.distance << " s"
            << link.speed << ")";
    for (const HudAction& action : c.actions)
        out << " action(" << action.id << " " << action.argument << ")";
    if (c.automatonResource != -1)
        out << " automaton " << c.automatonResource;
    out << "\n";
    for (const HudControlSpec& child : c.children)
        out << DescribeHudLayout(child, depth + 1);
    return out.str();
}

// The states of an automaton, one line each: name, clip state, actions.
inline std::string DescribeHudAutomaton(const std::vector<HudStateSpec>& states)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const HudStateSpec& s = states[i];
        out << i << " " << s.name << " clip " << s.clipState << " enter " << s.enterAction << "(" << s.enterArg
            << ") update " << s.updateAction << "(" << s.updateArg << ") exit " << s.exitAction << "(" << s.exitArg
            << ") flag " << s.hudFlag << " message " << s.message << " transitions " << s.transitions.size() << "\n";
    }
    return out.str();
}

} // namespace gametest
