#pragma once

#include "zanith/scene/ICuller.h"

namespace zanith {
namespace scene {

// The counters and quiet defaults shared by the cullers: no time step of its
// own, the notifications ignored. The cull operations stay with each culler.
class ICullerBase : public ICuller
{
public:
    bool animate(CSceneManager*, bool) override { return false; }
    void onNodeChanged(ISceneNode*, ISceneNode*) override {}
    void onNodeVisibilityChanged(ISceneNode*) override {}
    void onActiveCameraChanged(CSceneManager*) override {}
    void onNodeSceneManagerChanged(CSceneManager*, ISceneNode*) override {}

    std::uint32_t getVisitedNodeCount() const override { return m_visited; }
    std::uint32_t getTestedNodeCount() const override { return m_tested; }
    std::uint32_t getCulledNodeCount() const override { return m_culled; }
    std::uint32_t getAnimatedNodeCount() const override { return 0; }

protected:
    std::uint32_t m_visited = 0;
    std::uint32_t m_tested = 0;
    std::uint32_t m_culled = 0;
};

} // namespace scene
} // namespace zanith
