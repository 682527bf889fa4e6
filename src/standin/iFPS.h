#pragma once

#include "automat/StateAutomat.h"
#include "shell/Application.h"

#include <cstdint>
#include <memory>

class GameState;

// Stand-in for the game application until its state automaton, states and
// start-up steps exist: an automaton of one state that the frame drives
// through the game-level queries. The state is the one s_stateFactory makes
// (the program installs the demo scene's), else a plain GameState.
class iFPS : public Application, public StateAutomat::Interface
{
public:
    using StateFactory = GameState* (*)(StateAutomat::Interface* owner);
    static StateFactory s_stateFactory;

    explicit iFPS(brum::ImplAppBase* impl);
    ~iFPS() override;

    using Application::Init;
    using Application::Shutdown;
    bool Init(const boost::intrusive_ptr<zanith::IDevice>& device) override;
    bool Shutdown(bool game) override;
    void UpdateAndDraw(std::int32_t dt) override;
    void UpdateStates(std::int32_t dt) override;
    bool DrawScene(std::int32_t screen) override;
    bool DrawOverlay(std::int32_t screen) override;
    bool GetClearColor(std::uint32_t& colour) override;
    bool HasSceneLayer(std::int32_t screen) override;
    bool DrawsSceneOnScreen(std::int32_t screen) override;
    bool NeedsRendering() override;
    bool IsLoading() override;
    GameState* GetCurrentState() override { return m_state.get(); }
    // The current state's descriptor type: tests set it (2 is gameplay).
    std::int32_t GetCurrentStateType() override { return m_state ? stateType : -1; }
    std::int32_t stateType = 1;

    StateAutomat::State* CreateState(StateAutomat* machine, Structs::SA_State* record) override;
    // Replaces the current state (leaving the old one, entering the new one).
    void SetCurrentState(GameState* state);

private:
    std::unique_ptr<GameState> m_state;
};
