#pragma once

#include <cstddef>
#include <cstdint>

class GameObject;

// The level-script action families of the HUD (buttons, texts, timers, view
// limits, the death menu), of the match (area effects, jamming, mode
// zones) and of the level (world values and effects, light, music, sounds,
// checkpoints, the end of a mission): the ids each handles, as ranges, and
// one handler that runs any of them. GameObject::ExecuteHudAction,
// ExecuteMatchAction and ExecuteLevelAction carry them out.
struct ScriptActionIdRange
{
    std::int32_t first;
    std::int32_t last;
};

inline constexpr ScriptActionIdRange kHudActionIds[] = {
    {183, 185}, {187, 188}, {193, 235}, {259, 259}, {282, 291},
    {294, 295}, {300, 300}, {315, 315}, {399, 399}, {422, 424},
};
inline constexpr ScriptActionIdRange kMatchActionIds[] = {{93, 97}, {153, 153}, {400, 402}, {467, 468}};
inline constexpr ScriptActionIdRange kLevelActionIds[] = {
    {133, 133}, {135, 135}, {138, 139}, {148, 149}, {179, 179}, {236, 236}, {303, 303}, {316, 316}, {319, 321},
    {379, 379}, {386, 386}, {414, 415}, {419, 421}, {425, 429}, {431, 441}, {445, 445}, {447, 454}, {457, 464},
};

template <std::size_t N>
constexpr bool IsScriptActionIn(const ScriptActionIdRange (&ranges)[N], std::int32_t action)
{
    for (const ScriptActionIdRange& range : ranges)
        if (action >= range.first && action <= range.last)
            return true;
    return false;
}

// Runs an action of the three families on the object; other ids do nothing.
void RunLevelScriptAction(GameObject& self, std::int32_t action, std::int32_t argument);

// Registers the three families' ids with an action table that takes a
// handler for a range of ids (AddRange(first, last, handler)).
template <typename Table>
void AddLevelScriptActions(Table& table)
{
    for (const ScriptActionIdRange& range : kHudActionIds)
        table.AddRange(range.first, range.last, &RunLevelScriptAction);
    for (const ScriptActionIdRange& range : kMatchActionIds)
        table.AddRange(range.first, range.last, &RunLevelScriptAction);
    for (const ScriptActionIdRange& range : kLevelActionIds)
        table.AddRange(range.first, range.last, &RunLevelScriptAction);
}
