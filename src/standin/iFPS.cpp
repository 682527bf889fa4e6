/*
 * Runs one game state inside the application's frame: Init creates and enters it, the frame's
 * updates and queries are forwarded to it, and destruction leaves it. SetCurrentState does each
 * replacement and takes ownership of the state it is given.
 */
#include "standin/iFPS.h"

#include "shell/GameState.h"

iFPS::StateFactory iFPS::s_stateFactory = nullptr;

iFPS::iFPS(brum::ImplAppBase* impl) : Application(impl) {}

// Leaves the state explicitly, since the unique_ptr alone would delete it without calling OnExit.
iFPS::~iFPS() { SetCurrentState(nullptr); }

bool iFPS::Init(const boost::intrusive_ptr<zanith::IDevice>& device)
{
    Application::Init(device);
    SetCurrentState(s_stateFactory != nullptr ? s_stateFactory(this)
                                              : static_cast<GameState*>(CreateState(nullptr, nullptr)));
    return true;
}

bool iFPS::Shutdown(bool game) { return Application::Shutdown(game); }

void iFPS::UpdateAndDraw(std::int32_t dt)
{
    // The state prepares even with a null video driver; only the base class's frame is skipped
    // then.
    if (m_state)
        m_state->PrepareRender();
    if (!IsNullVideoDriver())
        Application::UpdateAndDraw(dt);
}

void iFPS::UpdateStates(std::int32_t dt)
{
    if (m_state)
        m_state->Update(dt);
}

bool iFPS::DrawScene(std::int32_t screen) { return m_state && m_state->DrawScene(screen); }

bool iFPS::DrawOverlay(std::int32_t screen) { return m_state && m_state->DrawOverlay(screen); }

bool iFPS::GetClearColor(std::uint32_t& colour)
{
    // The base class's colour wins; the state is asked only when there is none.
    if (Application::GetClearColor(colour))
        return true;
    return m_state && m_state->GetClearColor(colour);
}

bool iFPS::HasSceneLayer(std::int32_t screen) { return m_state && m_state->UsesPostEffects(screen); }

bool iFPS::DrawsSceneOnScreen(std::int32_t screen) { return m_state && m_state->DrawsSceneOnScreen(screen); }

// Without a state this answers true, unlike the drawing queries above.
bool iFPS::NeedsRendering() { return !m_state || m_state->ShouldRender(); }

bool iFPS::IsLoading() { return false; }

StateAutomat::State* iFPS::CreateState(StateAutomat*, Structs::SA_State* record) { return new GameState(this, record); }

void iFPS::SetCurrentState(GameState* state)
{
    // OnExit runs before the reset deletes the old state, and OnEnter once m_state holds the new
    // one.
    if (m_state)
        m_state->OnExit();
    m_state.reset(state);
    if (m_state)
        m_state->OnEnter();
}
