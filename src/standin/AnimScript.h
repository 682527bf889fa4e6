#pragma once

#include <cstdint>

class GameObject;

// Stand-in for the animation-event script of one model, built over the
// model's dope file: creation, updates (animation, frame, restart), resets
// and deletion are recorded in the call log as
// "AnimScript <dope> <owner>", "AnimScript::Update <animation> <frame> <0|1>",
// "AnimScript::Reset" and "AnimScript::~AnimScript <dope>"; the animation
// and frame of the last update are kept.
class AnimScript
{
public:
    AnimScript(std::int32_t dopeResourceId, GameObject* owner);
    ~AnimScript();
    AnimScript(const AnimScript&) = delete;
    AnimScript& operator=(const AnimScript&) = delete;

    void Update(std::int32_t animationIndex, std::int32_t frame, bool restart);
    // Drops the pending events.
    void Reset();

    std::int32_t GetDopeResourceId() const { return m_dopeResourceId; }
    GameObject* GetOwner() const { return m_owner; }

    std::int32_t m_currentAnimation = -1;
    std::int32_t m_lastFrame = -1;

private:
    std::int32_t m_dopeResourceId;
    GameObject* m_owner;
};
