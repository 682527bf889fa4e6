#include "standin/HUDControlServices.h"

#include <string>

#include "shell/Application.h"
#include "shell/TouchScreenAndroid.h"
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

bool HUDControlServices::IsPlacementFree(const zanith::core::rect<float>&, const Vector& point, const char* clipName)
{
    CallLog::Record("Hud::IsPlacementFree " + std::to_string(point.X) + " " + std::to_string(point.Y) + " " +
                    (clipName ? clipName : ""));
    return !s_instance || s_instance->placementFree;
}

bool HUDControlServices::IsCustomizeMode() { return s_instance && s_instance->customizeMode; }

HUDControlServices::Vector HUDControlServices::GetDesignSize()
{
    return s_instance ? Vector(s_instance->designWidth, s_instance->designHeight) : Vector(960.0f, 640.0f);
}

HUDControlServices::Vector HUDControlServices::GetScreenToDesign()
{
    return s_instance ? Vector(s_instance->screenToDesignX, s_instance->screenToDesignY) : Vector(1.0f, 1.0f);
}

HUDControlServices::Vector HUDControlServices::GetHudScale()
{
    return s_instance ? s_instance->hudScale : Vector(1.0f, 1.0f);
}

HUDControlServices::Vector HUDControlServices::GetHudMovieOrigin()
{
    return s_instance ? s_instance->hudMovieOrigin : Vector(0.0f, 0.0f);
}

std::int32_t HUDControlServices::GetLayoutIndex() { return s_instance ? s_instance->layoutIndex : 0; }

bool HUDControlServices::IsDualScreen() { return s_instance && s_instance->dualScreen; }

bool HUDControlServices::IsSecondControllerOn() { return s_instance && s_instance->secondController; }

bool HUDControlServices::HasSecondOutput()
{
    return s_instance && (s_instance->secondOutput[0] || s_instance->secondOutput[1]);
}

vantle::RenderFX* HUDControlServices::GetHudMovie() { return s_instance ? s_instance->hudMovie : nullptr; }

bool HUDControlServices::IsTopLevelClip(const vantle::CharacterHandle& clip)
{
    if (!s_instance || !clip.isValid())
        return false;
    return clip == s_instance->topLevelClips[0] || clip == s_instance->topLevelClips[1];
}

void HUDControlServices::SetCurrentMovie(bool hudMovie)
{
    const std::int32_t index =
        s_instance ? (hudMovie ? s_instance->hudMovieIndex : s_instance->inGameMenuMovieIndex) : -1;
    CallLog::Record("MenuManager::SetCurrentMovie " + std::to_string(index));
}

HUDControlServices::Vector HUDControlServices::GetDisplayFactor()
{
    return s_instance ? s_instance->displayFactor : Vector(1.0f, 1.0f);
}

HUDControlServices::Vector HUDControlServices::GetHudScaleFactors()
{
    return s_instance ? s_instance->hudScaleFactors : Vector(1.0f, 1.0f);
}

void HUDControlServices::SetPendingRescale(std::int32_t count)
{
    if (s_instance)
        s_instance->pendingRescale = count;
}

std::int32_t HUDControlServices::GetPendingRescale() { return s_instance ? s_instance->pendingRescale : 0; }

bool HUDControlServices::IsHighDefinition() { return s_instance && s_instance->highDefinition; }

HUDControlServices::Vector HUDControlServices::GetScreenSize()
{
    if (s_instance && s_instance->screenSize.X > 0.0f && s_instance->screenSize.Y > 0.0f)
        return s_instance->screenSize;
    if (Application::s_instance)
        return Vector(static_cast<float>(Application::s_instance->GetScreenWidth()),
                      static_cast<float>(Application::s_instance->GetScreenHeight()));
    return Vector(0.0f, 0.0f);
}

TouchScreenBase* HUDControlServices::GetTouchScreen()
{
    if (s_instance && s_instance->touchScreen)
        return s_instance->touchScreen;
    return Application::s_instance ? Application::s_instance->m_touchScreen : nullptr;
}
