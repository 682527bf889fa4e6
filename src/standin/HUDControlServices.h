#pragma once

#include <cstdint>
#include <string>

#include "vantle/render/CharacterHandle.h"
#include "zanith/core/rect.h"
#include "zanith/core/vector2d.h"

class Hud;
namespace vantle {
class RenderFX;
}

// Stand-in for what HUD controls and the HUD engine ask of the Hud and the
// application: the HUD input flags (0 to 44) that scripts raise and test,
// the grenade throwback list, the layout editor's placement check
// (recorded), the screen-to-design factors, HUD scales and movie rectangle,
// the HUD movie (its RenderFX and the clips of its "menu_newHUD" and
// "menu_always_visible" states). Tests make one current (s_instance);
// without one the
// level's Hud answers what is its own (input flags, throwback list,
// screen-to-design factors, HUD scales, placement test), the other answers
// are neutral (placement free, factors 1, no movie; no flag without a Hud
// either).
class HUDControlServices
{
public:
    using Vector = zanith::core::vector2df;

    static constexpr std::int32_t kInputFlagCount = 45;

    static HUDControlServices* s_instance;

    // Flags outside 0 to 44 are ignored (a flag from content).
    static void SetInputFlag(std::int32_t flag);
    static bool TestInputFlag(std::int32_t flag, bool consume);
    static bool HasThrowbackGrenades();
    static bool IsPlacementFree(const zanith::core::rect<float>& rect, const Vector& point, const char* clipName);
    static Vector GetScreenToDesign();
    // The HUD's own scales (m_hudScaleX, m_hudScaleY) and the HUD movie's
    // stage rectangle in screen units (left, top).
    static Vector GetHudScale();
    static Vector GetHudMovieOrigin();

    // The HUD movie, null while it is not loaded; whether a clip is the clip
    // of one of the HUD's two top-level states.
    static vantle::RenderFX* GetHudMovie();
    static bool IsTopLevelClip(const vantle::CharacterHandle& clip);


    // A Hud that takes the input flags instead of inputFlags (tests of the
    // HUD's own input processing).
    Hud* flagsHud = nullptr;
    bool inputFlags[kInputFlagCount] = {};
    std::int32_t throwbackCount = 0;
    bool placementFree = true;
    float screenToDesignX = 1.0f;
    float screenToDesignY = 1.0f;
    Vector hudScale{1.0f, 1.0f};
    Vector hudMovieOrigin{0.0f, 0.0f};
    vantle::RenderFX* hudMovie = nullptr;
    vantle::CharacterHandle topLevelClips[2];
};
