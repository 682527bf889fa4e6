#pragma once

#include <cstdint>

#include "hud/DraggablePureSWF.h"
#include "hud/HUDControlSWF.h"

namespace zanith::scene {
class ISceneNode;
}

// A draggable slider or swipe area (type 11): the finger's travel in the
// allowed directions sets a value of 0 to 100, shown as the clip's frame;
// released, the value springs back to 50, drains to 0 or fills to 100 by its
// mode. The HUD reads the value, the swipe direction and conditions 416
// (swiped past the threshold) and 417 (no direction allowed).
class DraggableSWF : public HUDControlSWF
{
public:
    // Directions as mask bits (screen y grows downward).
    enum Direction : std::int32_t
    {
        kUp = 1,
        kUpRight = 2,
        kRight = 4,
        kDownRight = 8,
        kDown = 16,
        kDownLeft = 32,
        kLeft = 64,
        kUpLeft = 128,
    };
    // GetDragDirection's answer without a direction.
    static constexpr std::int32_t kNoDirection = 8;

    using HUDControlSWF::HUDControlSWF;

    Structs::DraggablePureSWF* GetRecord() const override
    {
        return static_cast<Structs::DraggablePureSWF*>(m_descriptor);
    }
    void Init() override;
    std::int32_t GetConditionValue(StateAutomat::State* state, std::int32_t id) override;
    void ExecuteAction(std::int32_t id, std::int32_t argument, const char* text) override;
    void Update(std::int32_t ms) override;

    // The travel in the allowed directions since the press began.
    float GetDragDistance() const;
    // 0 to 7 by the direction table, 8 for none.
    std::int32_t GetDragDirection() const;
    // The value shifted by half the range, modulo 100; spring-back mode.
    void WrapValue();

    std::int32_t m_directionMask = 0;
    std::int32_t m_swipeThreshold = 0;
    std::int32_t m_value = 50;
    std::int32_t m_mode = 0;
    zanith::scene::ISceneNode* m_followNode = nullptr;
};
