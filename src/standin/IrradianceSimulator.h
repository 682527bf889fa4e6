#pragma once

#include "standin/CallLog.h"

class CustomSceneManager;

// Stand-in for the level's light simulation as the scene manager uses it:
// made for the scene manager, reset by its clear (recorded), the infra flag
// and the ambient value used while the infra view is on (set by tests).
class IrradianceSimulator
{
public:
    explicit IrradianceSimulator(CustomSceneManager* scene) : m_scene(scene) {}
    virtual ~IrradianceSimulator() = default;
    IrradianceSimulator(const IrradianceSimulator&) = delete;
    IrradianceSimulator& operator=(const IrradianceSimulator&) = delete;

    void Reset() { CallLog::Record("IrradianceSimulator::Reset"); }
    bool IsActive() const { return true; }

    CustomSceneManager* m_scene;
    bool m_infra = false;
    float m_infraAmbient = 0.0f;
};
