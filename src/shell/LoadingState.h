#pragma once

#include "shell/GameState.h"

#include <cstdint>

// The loading state (type 4): loads the requested level through the in-game
// state on entry while the loading movie plays, then waits for the player's
// tap (a campaign mission) or lets the game start at once. Its "done" value
// is m_readyToPlay, which the main menu's start handler also sets. A load
// that does not finish is tried again on each update, each failed attempt
// logged; after kMaxLoadAttempts the state gives up and returns to the main
// menu through the UI error path. Main thread only.
class LoadingState : public GameState
{
public:
    static constexpr std::int32_t kMaxLoadAttempts = 8;
    // The one loading state, set by its constructor.
    static LoadingState* s_instance;
    // Whether the loading state exists and is current (the loading pump runs only then).
    static bool IsLoadingActive() { return s_instance != nullptr && s_instance->IsActive(); }

    LoadingState(StateAutomat::Interface* owner, Structs::SA_State* record);
    ~LoadingState() override;

    void OnEnter() override;
    void OnExit() override;
    void Update(std::int32_t dt) override;
    // Only the menus' movies show: the loading page, and the mission's page
    // once the level has loaded (opaque: nothing of the level is drawn).
    bool DrawsStill(std::int32_t) override { return true; }
    bool IsActive() const { return m_active; }
    void Finish();

    bool m_finished = false;
    bool m_active = false;
    bool m_readyToPlay = false;
    // Failed load attempts since the state was entered.
    std::int32_t m_failedLoads = 0;

private:
    // One load attempt: Finish when it reports done, else one log line, and
    // the way out once the attempts are used up.
    void TryLoad();
};
