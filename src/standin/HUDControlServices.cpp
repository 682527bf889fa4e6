/*
 * Answers come from the instance a test made current or, without one, from the Hud that Gameplay
 * reports at that moment; with neither, a neutral value is returned. Nothing is cached, so a test
 * can set or clear the instance between calls. Input flags have a further route, as the instance
 * can pass them to a Hud of its own. The movie queries never turn to the level's Hud.
 */
#include "standin/HUDControlServices.h"

#include <string>

#include "hud/Hud.h"
#include "shell/Gameplay.h"
#include "standin/CallLog.h"

HUDControlServices* HUDControlServices::s_instance = nullptr;

namespace {

// Without a test's services, the level's Hud answers what is its own.
Hud* LevelHud() { return Gameplay::CurrentHud(); }

} // namespace

void HUDControlServices::SetInputFlag(std::int32_t flag)
{
    if (!s_instance) {
        if (Hud* hud = LevelHud())
            hud->SetInputFlag(flag);
        return;
    }
    if (s_instance->flagsHud) {
        s_instance->flagsHud->SetInputFlag(flag);
        return;
    }
    // This bound protects the array alone: 44 is the last index stored and 45 is dropped. The Hud
    // routes above pass the flag on as it came.
    if (flag >= 0 && flag < kInputFlagCount)
        s_instance->inputFlags[flag] = true;
}

bool HUDControlServices::TestInputFlag(std::int32_t flag, bool consume)
{
    if (!s_instance) {
        Hud* hud = LevelHud();
        return hud && hud->TestInputFlag(flag, consume);
    }
    if (s_instance->flagsHud)
        return s_instance->flagsHud->TestInputFlag(flag, consume);
    if (flag < 0 || flag >= kInputFlagCount)
        return false;
    // Read before the clearing below, so a consuming test still reports a raised flag once and the
    // next test gives false.
    const bool raised = s_instance->inputFlags[flag];
    if (consume)
        s_instance->inputFlags[flag] = false;
    return raised;
}

bool HUDControlServices::HasThrowbackGrenades()
{
    if (!s_instance) {
        const Hud* hud = LevelHud();
        return hud && hud->HasThrowbackGrenades();
    }
    return s_instance->throwbackCount > 0;
}

bool HUDControlServices::IsPlacementFree(const zanith::core::rect<float>& rect, const Vector& point,
                                         const char* clipName)
{
    // Recorded before the source is chosen, so the log shows the request whoever answers it. A
    // null clip name becomes empty text, as a std::string cannot be built from null.
    CallLog::Record("Hud::IsPlacementFree " + std::to_string(point.X) + " " + std::to_string(point.Y) + " " +
                    (clipName ? clipName : ""));
    if (s_instance)
        return s_instance->placementFree;
    const Hud* hud = LevelHud();
    return !hud || hud->IsPlacementFree(rect, point, clipName);
}

HUDControlServices::Vector HUDControlServices::GetScreenToDesign()
{
    if (s_instance)
        return Vector(s_instance->screenToDesignX, s_instance->screenToDesignY);
    if (const Hud* hud = LevelHud())
        return Vector(hud->m_screenToDesignX, hud->m_screenToDesignY);
    return Vector(1.0f, 1.0f);
}

HUDControlServices::Vector HUDControlServices::GetHudScale()
{
    if (s_instance)
        return s_instance->hudScale;
    if (const Hud* hud = LevelHud())
        return Vector(hud->m_hudScaleX, hud->m_hudScaleY);
    return Vector(1.0f, 1.0f);
}

HUDControlServices::Vector HUDControlServices::GetHudMovieOrigin()
{
    return s_instance ? s_instance->hudMovieOrigin : Vector(0.0f, 0.0f);
}

vantle::RenderFX* HUDControlServices::GetHudMovie() { return s_instance ? s_instance->hudMovie : nullptr; }

bool HUDControlServices::IsTopLevelClip(const vantle::CharacterHandle& clip)
{
    // An invalid handle is turned away first, so it cannot match an entry of topLevelClips that
    // was left unset.
    if (!s_instance || !clip.isValid())
        return false;
    return clip == s_instance->topLevelClips[0] || clip == s_instance->topLevelClips[1];
}
