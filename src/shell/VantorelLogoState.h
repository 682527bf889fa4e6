#pragma once

#include "shell/GameState.h"
#include "vantle/render/CharacterHandle.h"

#include <cstdint>

namespace vantle {
struct FunctionCall;
}

// The state that opens the application (descriptor type 9): the maker's logo
// plays as a video inside a menu movie, and the state is finished once the
// movie hides the video clip "mc_video". The automaton then moves on and the
// exit unloads the menu movies. Main thread only.
class VantorelLogoState : public GameState
{
public:
    // The logo movie.
    static constexpr std::int32_t kLogoMovie = 14196;

    VantorelLogoState(StateAutomat::Interface* owner, Structs::SA_State* record);
    ~VantorelLogoState() override;

    void OnEnter() override;
    void OnExit() override;
    void Update(std::int32_t dt) override;
    bool GetClearColor(std::uint32_t& colour) override;

    bool IsFinished() const { return m_finished; }

    // The movie's natives: the logo video's path (the menus' video path of
    // "logo_vantorel.ogg"), and its audio start, which does nothing: the
    // video's own sound track plays with it.
    static void NativeGetVantorelLogoPath(const vantle::FunctionCall& fn);
    static void NativeStartVantorelLogoAudio(const vantle::FunctionCall& fn);

    bool m_finished = false;
    // Empty outside the state.
    vantle::CharacterHandle m_videoClip;
};
