#pragma once

// The HUD layout builder of the tests: the content kit's layout, list and
// control-automaton writers (the ones the content tool makes the game's HUD
// with), and a readable text description of a layout for test traces. Tests
// and fuzz seeds serve what it writes as numbered resources (LevelResources).

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "contentkit/HudLayoutWriter.h"
#include "support/LevelKit.h"

namespace gametest {

using contentkit::BuildHudAutomaton;
using contentkit::BuildHudLayout;
using contentkit::BuildHudList;
using contentkit::BuildHudRecord;
using contentkit::HudAction;
using contentkit::HudControlSpec;
using contentkit::HudKindWordCount;
using contentkit::HudLink;
using contentkit::HudState;
using contentkit::HudStateSpec;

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
