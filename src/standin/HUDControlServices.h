#pragma once

#include <cstdint>

#include "zanith/core/rect.h"
#include "zanith/core/vector2d.h"

// Stand-in for what HUD controls ask of the Hud, the menu manager and the
// application's device, none of them built yet: the HUD input flags (0 to
// 44) that scripts raise and test, the grenade throwback list, the layout
// editor's placement check (recorded), the HUD design size and
// screen-to-design factors, the dual-screen mode and the device's two
// second-output flags. Tests make one current (s_instance); without one the
// answers are neutral (no flag, no grenade, placement free, 960 x 640,
// factors 1, no dual screen, no second output).
class HUDControlServices
{
public:
    static constexpr std::int32_t kInputFlagCount = 45;

    static HUDControlServices* s_instance;

    // Flags outside 0 to 44 are ignored (a flag from content).
    static void SetInputFlag(std::int32_t flag);
    static bool TestInputFlag(std::int32_t flag, bool consume);
    static bool HasThrowbackGrenades();
    static bool IsPlacementFree(const zanith::core::rect<float>& rect, const zanith::core::vector2df& point,
                                const char* clipName);
    static zanith::core::vector2df GetDesignSize();
    static zanith::core::vector2df GetScreenToDesign();
    static bool IsDualScreen();
    static bool HasSecondOutput();

    bool inputFlags[kInputFlagCount] = {};
    std::int32_t throwbackCount = 0;
    bool placementFree = true;
    float designWidth = 960.0f;
    float designHeight = 640.0f;
    float screenToDesignX = 1.0f;
    float screenToDesignY = 1.0f;
    bool dualScreen = false;
    bool secondOutput[2] = {};
};
