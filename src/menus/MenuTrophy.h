#pragma once

#include "menus/MenuBase.h"

#include <cstdint>
#include <deque>

// The HUD movie's state "ACHIEVEMENTS": the pop-up of a trophy unlocked
// during play (its name and description for five seconds). The pop-up is
// asked of the HUD's component movie with "SHOW_TROPHY"; a trophy reported
// while the movie's "pop_achievement" is up, or while the HUD's movie has
// no component movie, waits and is asked for once the pop-up has gone, one
// per update. The HUD owns it on the main thread.
class MenuTrophy : public MenuBase
{
public:
    static constexpr const char* kStateName = "ACHIEVEMENTS";
    static constexpr const char* kPopupClip = "pop_achievement";
    static constexpr const char* kShowEvent = "SHOW_TROPHY";
    static constexpr std::int32_t kDurationMs = 5000;

    // The HUD's movie: its index in the movie host.
    explicit MenuTrophy(std::int32_t hudMovieIndex = -1);
    ~MenuTrophy() override;

    void SetHudMovieIndex(std::int32_t index) { m_hudMovieIndex = index; }
    // Asks for the pop-up of the trophy (its id and its name's and
    // description's text ids), or queues the trophy id.
    void ShowTrophy(std::int32_t trophyId, std::int32_t nameStringId, std::int32_t descriptionStringId);
    // The state's own form of the pop-up: "setAchievement"(id, text) on the
    // state's clip.
    void SetAchievement(std::int32_t trophyId, std::int32_t nameStringId, std::int32_t descriptionStringId);

    void Update(std::int32_t milliseconds) override;

    std::size_t GetPendingCount() const { return m_pendingTrophies.size(); }
    // The trophy ids waiting, first in first out.
    const std::deque<std::int32_t>& GetPending() const { return m_pendingTrophies; }
    std::int32_t GetElapsed() const { return m_elapsed; }
    // "name\ndescription" of two text ids.
    static std::string TrophyText(std::int32_t nameStringId, std::int32_t descriptionStringId);

private:
    std::int32_t m_hudMovieIndex;
    std::int32_t m_elapsed = 0;
    std::int32_t m_descriptionStringId = -1;
    std::int32_t m_nameStringId = -1;
    std::deque<std::int32_t> m_pendingTrophies;
    const std::int32_t m_duration = kDurationMs;
};
