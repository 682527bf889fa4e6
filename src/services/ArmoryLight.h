#pragma once

// The armoury's 3D view as the engine side asks it: the angle of its light,
// which turns with the weapon shown, for the materials that draw in it. The
// shell installs its answer when its objects are made; tests may install
// their own. Without one installed, there is no armoury view.
class ArmoryLight
{
public:
    virtual ~ArmoryLight() = default;

    // The light's angle about the vertical, 0 to 2 pi radians; false, with
    // the angle untouched, without an armoury view.
    virtual bool FindLightAngle(float& angle) const = 0;

    // The installed answer, or null.
    static ArmoryLight* Get() { return s_installed; }
    static void Install(ArmoryLight* light) { s_installed = light; }

private:
    static inline ArmoryLight* s_installed = nullptr;
};
