#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <string>

class World;

namespace zanith::scene {
class ISceneNode;
}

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

    // The value level scripts read and the pending count (set by tests).
    std::int32_t scriptValue = 0;
    std::int32_t pendingCount = 0;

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
    // The flash overlay, lit to full strength (alpha 255) by a flash blast;
    // the HUD fades it.
    void LightFlashOverlay()
    {
        CallLog::Record("Hud::LightFlashOverlay 255");
        flashOverlayAlpha = 255;
    }
    std::int32_t flashOverlayAlpha = 0;
    // The prompt icon at a node's screen position or at a screen point
    // (recorded): the world's prompt is marked active and its result pending
    // (-1). Ending it while active shows "Success" (a result other than 0)
    // or "Fail" on the prompt elements (recorded) and forgets it.
    void ShowPromptAtNode(World* world, zanith::scene::ISceneNode* node, std::int32_t icon);
    void ShowPromptAt(World* world, std::int32_t x, std::int32_t y, std::int32_t icon);
    void EndPrompt(World* world);
};
