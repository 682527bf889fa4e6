#pragma once

#include "zanith/scene/ISceneNode.h"

namespace zanith {
namespace scene {

// The plain grouping node: draws nothing, holds children and a transformation.
// Its box is the unit cube about its origin.
class CEmptySceneNode : public ISceneNode
{
public:
    explicit CEmptySceneNode(std::int32_t id);

    void render(std::uint32_t) override {}
    const core::aabbox3df& getBoundingBox(std::uint32_t) const override { return m_box; }
    std::uint32_t getType() const override { return ESNT_EMPTY; }
    Ptr clone() override;

protected:
    void setBoundingBox(const core::aabbox3df& box) { m_box = box; }

private:
    core::aabbox3df m_box;
};

} // namespace scene
} // namespace zanith
