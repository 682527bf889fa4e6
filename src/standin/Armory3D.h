#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <string>

// Stand-in for the armoury's 3D weapon viewer the main menu owns: its
// update, drawing and scene clearing are recorded; whether a weapon scene
// is shown is what tests set (cleared with the scene).
class Armory3D
{
public:
    void Update(std::int32_t ms) { CallLog::Record("Armory3D::Update " + std::to_string(ms)); }
    void Draw() { CallLog::Record("Armory3D::Draw"); }
    void ClearScene()
    {
        CallLog::Record("Armory3D::ClearScene");
        hasScene = false;
    }
    bool HasScene() const { return hasScene; }

    bool hasScene = false;
    // The weapon's rotation about the vertical axis in radians (may be
    // negative), as the armory's rotate native sets it.
    float weaponRotation = 0.0f;
};
