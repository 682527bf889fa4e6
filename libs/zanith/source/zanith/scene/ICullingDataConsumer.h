#pragma once

#include <cstdint>

namespace zanith {
namespace scene {

class ISceneNode;

// Receives the drawable parts of a node during a cull: a node calls process
// once for every part it wants drawn.
class ICullingDataConsumer
{
public:
    virtual ~ICullingDataConsumer() = default;
    virtual void process(ISceneNode* node, std::uint32_t part) = 0;
};

} // namespace scene
} // namespace zanith
