#include "standin/HUDControlServices.h"

#include <string>

#include "standin/CallLog.h"

HUDControlServices* HUDControlServices::s_instance = nullptr;

void HUDControlServices::SetInputFlag(std::int32_t flag)
{
    if (s_instance && flag >= 0 && flag < kInputFlagCount)
        s_instance->inputFlags[flag] = true;
}

bool HUDControlServices::TestInputFlag(std::int32_t flag, bool consume)
{
    if (!s_instance || flag < 0 || flag >= kInputFlagCount)
        return false;
    const bool raised = s_instance->inputFlags[flag];
    if (consume)
        s_instance->inputFlags[flag] = false;
    return raised;
}

bool HUDControlServices::HasThrowbackGrenades() { return s_instance && s_instance->throwbackCount > 0; }

bool HUDControlServices::IsPlacementFree(const zanith::core::rect<float>&, const zanith::core::vector2df& point,
                                         const char* clipName)
{
    CallLog::Record("Hud::IsPlacementFree " + std::to_string(point.X) + " " + std::to_string(point.Y) + " " +
                    (clipName ? clipName : ""));
    return !s_instance || s_instance->placementFree;
}

zanith::core::vector2df HUDControlServices::GetDesignSize()
{
    return s_instance ? zanith::core::vector2df(s_instance->designWidth, s_instance->designHeight)
                      : zanith::core::vector2df(960.0f, 640.0f);
}

zanith::core::vector2df HUDControlServices::GetScreenToDesign()
{
    return s_instance ? zanith::core::vector2df(s_instance->screenToDesignX, s_instance->screenToDesignY)
                      : zanith::core::vector2df(1.0f, 1.0f);
}

bool HUDControlServices::IsDualScreen() { return s_instance && s_instance->dualScreen; }

bool HUDControlServices::HasSecondOutput()
{
    return s_instance && (s_instance->secondOutput[0] || s_instance->secondOutput[1]);
}
