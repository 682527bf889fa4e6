#pragma once

#include <cstdint>

// The device's orientation readings, smoothed: each reading's change of the
// three angles (the signed shortest difference) goes into a ring of the last
// four changes per angle, and each angle's smoothed change is the weighted
// mean of its ring, weights 1, 3, 5 and 7 by slot (x 1/16). The readings
// arrive as the framework's motion events; platform variants only choose
// the kind. Main thread only.
class GyroscopeBase
{
public:
    static constexpr std::int32_t kHistory = 4;

    // Every field cleared, then one update (of zero changes).
    GyroscopeBase();
    virtual ~GyroscopeBase() = default;
    GyroscopeBase(const GyroscopeBase&) = delete;
    GyroscopeBase& operator=(const GyroscopeBase&) = delete;

    // A reading of the three angles (radians): the current angles, then the
    // update of the changes and their smoothed means.
    virtual void SetAngles(float first, float second, float third);

    float GetDelta1() const { return m_delta1; }
    float GetDelta2() const { return m_delta2; }
    float GetDelta3() const { return m_delta3; }
    // The change of the last reading, before smoothing.
    float GetRawChange1() const;
    float GetRawChange2() const;
    float GetRawChange3() const;
    // The frame's step: the readings come with the events, so nothing runs.
    void Tick(std::uint64_t time) { (void)time; }

    // The current angles kept as the reference orientation of gyroscope
    // aiming (the main menu takes it once per entry).
    void TakeReferenceAngles();
    float GetAngle(std::int32_t i) const;
    float GetReferenceAngle(std::int32_t i) const;

private:
    void Update();

    float m_previous2 = 0.0f, m_current2 = 0.0f;
    float m_previous1 = 0.0f, m_current1 = 0.0f;
    float m_previous3 = 0.0f, m_current3 = 0.0f;
    float m_delta2 = 0.0f, m_delta1 = 0.0f, m_delta3 = 0.0f;
    float m_history2[kHistory] = {};
    float m_history1[kHistory] = {};
    float m_history3[kHistory] = {};
    std::int32_t m_ringIndex = 0;
    float m_reference[3] = {};
};
