#pragma once

#include <cstdint>

class GameObject;
class World;

// Moves the level from one light set to another over time, as level scripts
// command: each update advances the transition and hands the level's
// irradiance simulator both sets and the blend between them (0 the first,
// 1 the second). With a curve source, the height of the first child of the
// source's model root is the blend instead. Owned by the world.
class LightSwitch
{
public:
    // Curve kinds; any other kind is linear.
    static constexpr std::int32_t kStep = 0;
    static constexpr std::int32_t kLinear = 1;
    static constexpr std::int32_t kSquare = 2;
    static constexpr std::int32_t kCube = 3;
    static constexpr std::int32_t kSquareOut = 12;
    static constexpr std::int32_t kCubeOut = 13;
    static constexpr std::int32_t kCosine = 20;

    explicit LightSwitch(World* world) : m_world(world) {}
    virtual ~LightSwitch() = default;

    virtual void Update(std::int32_t dtMs);
    float GetBlend() const;
    void SwitchForward();
    void SwitchBack();
    void SetCurveSource(GameObject* object) { m_curveSource = object; }
    // The world's removal hook: a removed curve source is forgotten.
    void OnObjectRemoved(const GameObject* object);

    void SetCurveKind(std::int32_t kind) { m_curveKind = kind; }
    void SetDuration(float seconds) { m_duration = seconds; }
    std::int32_t GetCurveKind() const { return m_curveKind; }
    float GetDuration() const { return m_duration; }
    float GetProgress() const { return m_progress; }
    bool IsReversed() const { return m_reverse; }
    GameObject* GetCurveSource() const { return m_curveSource; }

    // The curve's value at progress p.
    static float Curve(std::int32_t kind, float p);

    std::int32_t m_firstSet = 0;
    std::int32_t m_secondSet = 1;

private:
    bool m_reverse = true;
    float m_duration = 1.0f;
    std::int32_t m_curveKind = kLinear;
    float m_progress = 1.0f;
    GameObject* m_curveSource = nullptr;
    World* m_world;
};
