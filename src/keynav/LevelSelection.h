#pragma once

#include <cstdint>

struct KeyNavigationState;
class KeyNavHost;

// The campaign's level selection "root.menu_selectLevel": the focus moves
// between the level list (0), the difficulty row (1), the start button (2),
// the credits display (111) and the back button (123). The handler keeps no
// list position or difficulty of its own: every call first reads the
// selected difficulty, the current level and the list's length back from
// the movie, whose scripts own them. Those numbers are the movie's, so the
// arithmetic on them is done wide and an index outside the list is never
// shown.
class LevelSelection
{
public:
    static constexpr std::int32_t kList = 0;
    static constexpr std::int32_t kDifficultyRow = 1;
    static constexpr std::int32_t kStartButton = 2;

    LevelSelection(KeyNavigationState& state, KeyNavHost& host) : m_state(state), m_host(host) {}

    void NavigateMenuSelectLevel(std::int32_t key);

private:
    struct Values
    {
        std::int32_t difficulty; // "_selectedDiff"
        std::int32_t currentMap; // "_currentMap"
        std::int32_t length;     // the list's "dataLength"
    };

    void PaintTitles(std::uint32_t color);
    void PaintDifficultyLabel(std::uint32_t color);
    // The list item of that entry is tapped, after the list is told to show
    // it as selected.
    void ShowEntry(std::int32_t index);
    // Choice 1 to 4, chosen only while it is not dimmed.
    void TryDifficulty(std::int32_t choice);
    void Right(const Values& values);
    void Left(const Values& values);
    void Up(const Values& values);
    void Down(const Values& values);

    KeyNavigationState& m_state;
    KeyNavHost& m_host;
};
