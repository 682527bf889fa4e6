#pragma once

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace io {
class IAttributes;
}
namespace scene {

class ISceneNode;

// Lets the caller of a scene load or save keep extra data per node.
class ISceneUserDataHandler
{
public:
    virtual ~ISceneUserDataHandler() = default;
    virtual void onNodeLoaded(ISceneNode* node) = 0;
    virtual void onUserDataRead(ISceneNode* node, io::IAttributes* attributes) = 0;
    // The node's user data to save; null for none.
    virtual boost::intrusive_ptr<io::IAttributes> createUserDataAttributes(ISceneNode* node) = 0;
};

} // namespace scene
} // namespace zanith
