#pragma once

#include "zanith/scene/CEmptySceneNode.h"

namespace zanith {
namespace scene {

constexpr std::uint32_t ESNT_SCENE_MANAGER = makeTypeCode('s', 'm', 'g', 'r');

// The root of a scene manager's graph ("Scene Manager Root", id 0). Its
// attributes are the scene manager's own.
class CSceneManagerRootNode : public CEmptySceneNode
{
public:
    explicit CSceneManagerRootNode(CSceneManager* sceneManager);

    std::uint32_t getType() const override { return ESNT_SCENE_MANAGER; }
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

private:
    CSceneManager* m_owner;
};

} // namespace scene
} // namespace zanith
