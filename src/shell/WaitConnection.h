#pragma once

#include <cstdint>

#include "shell/GameState.h"

// The connection-wait state (type 6): with the settings' loopback flag it
// starts the network transport on the loopback address when entered. Its
// "done" value is the application's (the pre-match message pass).
//
// A client launched to join a local match ("-join") searches the local
// network instead (the transport's broadcast address) and joins the first
// host that answers, searching again until one does, for at most
// kJoinTimeoutMs of game time: then it says so and goes back to the
// Multiplayer page (a join started from the command line ends the program
// with status 1).
//
// A join by code from the Multiplayer page searches the same way over the
// menus' movies, which the main menu leaves loaded for it: their page says
// that the join looks for the match and offers to cancel it, and the state
// runs them until it ends, when it unloads them (the main menu loads them
// afresh, the level its own).
class WaitConnection : public GameState
{
public:
    static constexpr const char* kLoopbackAddress = "127.0.0.1";
    // How often a search that found no host is repeated.
    static constexpr std::int32_t kSearchIntervalMs = 250;
    // How long a join searches before it gives up, in game time (the frames'
    // steps), so that a busy machine's slow frames do not shorten it.
    static constexpr std::int32_t kJoinTimeoutMs = 60000;
    // The reason a cancelled join gives on the Multiplayer page.
    static constexpr const char* kCancelledReason = "join cancelled";

    using GameState::GameState;
    ~WaitConnection() override;
    WaitConnection(const WaitConnection&) = delete;
    WaitConnection& operator=(const WaitConnection&) = delete;

    void OnEnter() override;
    void OnExit() override;
    void Update(std::int32_t dt) override;

    // The player gives up a join by code while this state runs it (the
    // search, or the wait for the match's settings): the transport goes and
    // the game goes back to the Multiplayer page with kCancelledReason.
    // False, doing nothing, when no such join runs.
    static bool CancelJoin();

private:
    // The state while it runs a join by code; null otherwise.
    static WaitConnection* s_joining;

    bool m_searching = false;
    // A join by code from the menus, whose movies show its search.
    bool m_overMenus = false;
    std::int32_t m_sinceSearch = 0;
    std::int32_t m_searched = 0;
};
