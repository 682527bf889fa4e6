#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith {
namespace scene {

class CSceneManager;
class ISceneNode;

// Decides which scene nodes are drawn for the active camera, and hears of
// changes to the scene graph. The scene manager keeps a list of cullers; nodes
// notify every culler of their scene manager when their structure, animators,
// visibility or scene manager change.
class ICuller : public IReferenceCounted
{
public:
    // True when the culler ran the scene's time step itself.
    virtual bool animate(CSceneManager* sceneManager, bool flag) = 0;
    // Culls the subtree of root (the scene manager's root when null) and lets
    // the nodes that pass register for rendering.
    virtual void cull(CSceneManager* sceneManager, boost::intrusive_ptr<ISceneNode>& root) = 0;
    virtual void cull(CSceneManager* sceneManager, std::vector<boost::intrusive_ptr<ISceneNode>>& roots) = 0;

    // parent is null when the node's animators changed.
    virtual void onNodeChanged(ISceneNode* parent, ISceneNode* node) = 0;
    virtual void onNodeVisibilityChanged(ISceneNode* node) = 0;
    virtual void onActiveCameraChanged(CSceneManager* sceneManager) = 0;
    virtual void onNodeSceneManagerChanged(CSceneManager* sceneManager, ISceneNode* node) = 0;

    // Counts of the last cull.
    virtual std::uint32_t getVisitedNodeCount() const = 0;
    virtual std::uint32_t getTestedNodeCount() const = 0;
    virtual std::uint32_t getCulledNodeCount() const = 0;
    virtual std::uint32_t getAnimatedNodeCount() const = 0;
};

} // namespace scene
} // namespace zanith
