#pragma once

// The shell tests' recording in-game state and game state: what the
// application and the loading state asked of them, in the call log.

#include <cstdint>
#include <string>

#include "automat/StateAutomat.h"
#include "shell/GameState.h"
#include "shell/Gameplay.h"
#include "support/CallLog.h"

namespace gametest {

// An in-game state whose loads are scripted for the loading state's tests:
// ResetLoading, LoadLevel (with the world to load) and UnloadLevel are
// recorded, and a load answers done after loadCallsToFinish calls.
class ScriptedGameplay : public Gameplay
{
public:
    void ResetLoading() override { CallLog::Record("Gameplay::ResetLoading"); }
    bool LoadLevel() override
    {
        CallLog::Record("Gameplay::LoadLevel " + std::to_string(m_currentWorldId));
        return ++loadCalls >= loadCallsToFinish;
    }
    void UnloadLevel() override { CallLog::Record("Gameplay::UnloadLevel"); }

    std::int32_t loadCallsToFinish = 1;
    std::int32_t loadCalls = 0;
};

// A state that records every hook in the call log; its clear colour and
// post-effect answer are what tests set.
class RecordingState : public GameState
{
public:
    explicit RecordingState(StateAutomat::Interface* owner) : GameState(owner, nullptr) {}
    void OnEnter() override { CallLog::Record("state OnEnter"); }
    void OnExit() override { CallLog::Record("state OnExit"); }
    void Update(std::int32_t dt) override { CallLog::Record("state Update " + std::to_string(dt)); }
    void PrepareRender() override { CallLog::Record("state PrepareRender"); }
    bool DrawScene(std::int32_t screen) override
    {
        CallLog::Record("state DrawScene " + std::to_string(screen));
        return true;
    }
    bool DrawOverlay(std::int32_t screen) override
    {
        CallLog::Record("state DrawOverlay " + std::to_string(screen));
        return true;
    }
    bool GetClearColor(std::uint32_t& colour) override
    {
        CallLog::Record("state GetClearColor");
        if (clear)
            colour = clearColour;
        return clear;
    }
    bool UsesPostEffects(std::int32_t) override
    {
        CallLog::Record("state UsesPostEffects");
        return postEffects;
    }
    bool ShouldRender() override
    {
        CallLog::Record("state ShouldRender");
        return true;
    }

    bool clear = true;
    std::uint32_t clearColour = 0xFF203040u;
    bool postEffects = true;
};

} // namespace gametest
