#pragma once

#include <cstdint>

#include "standin/CallLog.h"

class GameObject;
class World;

// Stand-in for the World's light switch: a timed blend of the scene's light
// simulation between two values that level scripts start and stop. Each
// update advances the progress by dt / duration (up to 1) and hands the
// scene manager the two values and a blend level: the curve of the
// progress (0 step, 2 and 3 powers, 12 and 13 eased out, 20 a cosine, any
// other kind the progress itself), inverted while it runs, or the level of
// the target's node when it follows an object. Starting and stopping are
// recorded.
class LightSwitch
{
public:
    explicit LightSwitch(World* world) : m_world(world) {}
    virtual ~LightSwitch() = default;

    virtual void Update(std::int32_t dtMs);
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
    void SetTarget(GameObject* object) { m_target = object; }
    // The curve's value at progress p.
    static float Curve(std::int32_t kind, float p);

    std::int32_t m_first = 0;
    std::int32_t m_second = 1;
    bool m_running = true;
    float m_duration = 1.0f;
    std::int32_t m_curve = 1;
    float m_progress = 1.0f;
    GameObject* m_target = nullptr;
    // The level the target's node reports (set by tests).
    float m_targetLevel = 0.0f;
    World* m_world;
};
