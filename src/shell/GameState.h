#pragma once

#include "automat/StateAutomat.h"

#include <cstdint>

// Base of every state of the application's state automaton. The
// interpreter enters, updates and leaves the current state; the
// application's frame asks it how to render each screen. Every hook's
// default does nothing: a plain state draws nothing, asks for no clear and
// lets every frame render. Main thread only.
class GameState : public StateAutomat::State
{
public:
    GameState(StateAutomat::Interface* owner, Structs::SA_State* record);
    ~GameState() override;

    virtual void OnEnter();
    virtual void OnExit();
    // dt: the application's clamped frame time in milliseconds.
    virtual void Update(std::int32_t dt);
    // Once per frame, before any screen is drawn.
    virtual void PrepareRender();
    virtual bool DrawScene(std::int32_t screen);
    virtual bool DrawOverlay(std::int32_t screen);
    // colour: bytes red, green, blue, alpha in memory order; left alone when
    // the answer is false (no clear asked).
    virtual bool GetClearColor(std::uint32_t& colour);
    virtual bool UsesPostEffects(std::int32_t screen);
    virtual bool DrawsSceneOnScreen(std::int32_t screen);
    // What the state draws of its own on the screen (everything but the
    // menus' movies) is the same as in the last frame drawn: nothing, or a
    // picture it keeps. A frame whose movies did not change either may then
    // be left undrawn.
    virtual bool DrawsStill(std::int32_t screen);
    virtual bool ShouldRender();

protected:
    StateAutomat::Interface* m_owner;
};
