#pragma once

#include <cstdint>

#include "standin/CallLog.h"

class GameObject;
class World;

// Stand-in for the World's light-simulation switch as level scripts drive
// it: the curve kind, the duration (seconds), the progress and running mark
// that starting and stopping reset, and the object it follows.
class LightSwitch
{
public:
    explicit LightSwitch(World* world) : m_world(world) {}

    void Start()
    {
        CallLog::Record("LightSwitch::Start");
        m_progress = 0.0f;
        m_running = true;
    }
    void Stop()
    {
        CallLog::Record("LightSwitch::Stop");
        m_progress = 0.0f;
        m_running = false;
    }
    void SetTarget(GameObject* target) { m_target = target; }

    std::int32_t m_firstValue = 0;
    std::int32_t m_secondValue = 1;
    bool m_running = true;
    float m_duration = 1.0f;
    std::int32_t m_curveKind = 1;
    float m_progress = 1.0f;
    GameObject* m_target = nullptr;
    World* m_world;
};
