#pragma once

#include <cstdint>

#include "hud/ClickableObjectPureSWF.h"
#include "hud/HUDControlSWF.h"

class GameObject;
namespace zanith::scene {
class ISceneNode;
}

// A clickable mark (type 9) that offers an object or a point of the world
// for the player to tap: it follows a scene node's screen position, or
// stays where it was put, shows the object's kind as its frame and name,
// and is hidden and released while it has nothing to offer. Its hit area is
// at least 110 pixels each way, so that a small mark is still easy to tap.
class ClickableObject : public HUDControlSWF
{
public:
    static constexpr float kMinHitSize = 110.0f;
    // Objects of this metatype show frame 24.
    static constexpr std::int32_t kFramedMetatype = 1658;
    static constexpr std::int32_t kFramedMetatypeFrame = 24;

    using HUDControlSWF::HUDControlSWF;

    Structs::ClickableObjectPureSWF* GetRecord() const override
    {
        return static_cast<Structs::ClickableObjectPureSWF*>(m_descriptor);
    }
    std::int32_t GetConditionValue(StateAutomat::State* state, std::int32_t id) override;
    bool HoldCountsAsPress() const override { return true; }
    void ExecuteAction(std::int32_t id, std::int32_t argument, const char* text) override;
    void Update(std::int32_t ms) override;

    void ShowAt(const Vector& point);
    void SetTargetNode(zanith::scene::ISceneNode* node);
    void SetTargetObject(GameObject* object);

    GameObject* m_targetObject = nullptr;
    zanith::scene::ISceneNode* m_targetNode = nullptr;
    Vector m_frozenPosition;
    bool m_frozen = false;

private:
    // Hidden (or its hide animation asked for) and unfrozen.
    void Drop();
};
