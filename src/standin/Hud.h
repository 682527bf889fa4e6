#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <string>

// Stand-in for a level's HUD: button visibility, control-scheme changes, the
// vehicle layout and the mounted mark are recorded; whether it is hidden and can pause, and whether the player
// is in a cutscene, are what tests set.
class Hud
{
public:
    static bool IsPlayerInCutscene() { return s_playerInCutscene; }

    bool IsHidden() const { return hidden; }
    void SetButtonsVisible(bool visible)
    {
        CallLog::Record(std::string("Hud::SetButtonsVisible ") + (visible ? "true" : "false"));
        fireButtonVisible = visible;
    }
    bool IsFireButtonVisible() const { return fireButtonVisible; }
    bool CanPause() const { return canPause; }
    std::int32_t GetControlScheme() const { return controlScheme; }
    // HUD commands (32: the navigation key's action) while the element for
    // them is active.
    bool IsCommandElementActive(std::int32_t) const { return commandElementActive; }
    void SendCommand(std::int32_t command) { CallLog::Record("Hud::SendCommand " + std::to_string(command)); }
    // The vehicle layout and the mounted mark of a mounted player.
    void SetVehicleLayout(bool on) { CallLog::Record(std::string("Hud::SetVehicleLayout ") + (on ? "true" : "false")); }
    void SetMountedMark(bool on) { CallLog::Record(std::string("Hud::SetMountedMark ") + (on ? "true" : "false")); }
    void SetControlScheme(std::int32_t scheme)
    {
        CallLog::Record("Hud::SetControlScheme " + std::to_string(scheme));
        controlScheme = scheme;
    }

    // The look and move controls' sensitivity factor and the current screen's
    // control opacity (0 to 1).
    void SetControlsSensitivity(float factor)
    {
        CallLog::Record("Hud::SetControlsSensitivity " + std::to_string(factor));
    }
    void SetControlOpacity(float opacity) { CallLog::Record("Hud::SetControlOpacity " + std::to_string(opacity)); }

    static bool s_playerInCutscene;

    bool hidden = false;
    bool fireButtonVisible = false;
    bool canPause = true;
    std::int32_t controlScheme = 0;
    bool commandElementActive = true;

    // The loading screen: told that loading is done (the movies hear
    // "ON_LOADING_DONE"), and closed.
    void OnLoadingDone() { CallLog::Record("Hud::OnLoadingDone ON_LOADING_DONE"); }
    void CloseLoadingMovie();
    // The index of the HUD's menu movie.
    std::int32_t menuIndex = 2;

    // The traversal hint: its angle (radians), time (ms), direction (yaw)
    // and hint mark (recorded).
    void ShowTraversalHint(float angle, std::int32_t time, float direction, bool mark)
    {
        CallLog::Record("Hud::ShowTraversalHint " + std::to_string(angle) + " " + std::to_string(time) + " " +
                        std::to_string(direction) + (mark ? " mark" : " nomark"));
    }
};
