#pragma once

#include <cstdint>

#include "hud/Thumbstick.h"
#include "hud/TouchPadPureSWF.h"

// A touch pad (type 8): keeps the finger's movement of its recent frames in a
// ring and answers their mean speed, scaled by sensitivity, for looking
// around. The first frame of a press that begins with no other finger down
// counts a quarter, so that a finger put down does not jerk the view. An
// inner control, when the record names one, follows the finger.
class TouchPad : public Thumbstick
{
public:
    using Thumbstick::Thumbstick;
    ~TouchPad() override;

    Structs::TouchPadPureSWF* GetRecord() const override
    {
        return static_cast<Structs::TouchPadPureSWF*>(m_descriptor);
    }
    void Init() override;
    void Reset() override;
    const Touch* UpdateTouch() override;
    void Update(std::int32_t ms) override;
    std::int32_t GetConditionValue(StateAutomat::State* state, std::int32_t id) override;
    void ExecuteAction(std::int32_t id, std::int32_t argument, const char* text) override;

    Vector GetOutput() const;
    // sx and sy from 0 (the record's minimum) to 1 (its maximum).
    void SetSensitivity(float sx, float sy);
    // A longer history than this is cut to it (the record is outside data).
    static constexpr std::int32_t kMaxHistoryLength = 1023;

    // The entries of the ring: historyLength + 1, at least 1.
    std::int32_t GetHistorySize() const { return m_historySize; }

    Vector m_sensitivity{1.0f, 1.0f};
    std::int32_t m_historyIndex = 0;
    float* m_historyX = nullptr;
    float* m_historyY = nullptr;
    HUDControl* m_inner = nullptr;
    bool m_onInner = false;
    bool m_damped = false;

private:
    std::int32_t m_historySize = 1;
};
