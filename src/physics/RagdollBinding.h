#pragma once

#include <cstdint>
#include <memory>

class PhysicsBody;
namespace zanith::scene {
class ISceneNode;
}

// A body tied to the scene node of the same name: the node follows the body,
// and with a weight above 0 the body is steered towards the node's animated
// pose. Kept by value per scene object in the manager.
struct RagdollBinding
{
    PhysicsBody* body = nullptr;
    zanith::scene::ISceneNode* node = nullptr;
    // The forearms' twist node, which follows the body too; else null.
    zanith::scene::ISceneNode* twistNode = nullptr;
    // The body's transform at the last checkpoint save (16 floats: three
    // rotation rows, then the origin); null before one.
    std::unique_ptr<float[]> savedTransform;
    std::uint8_t savedBroken = 0;
    // -1.0 for level props.
    float weight = 0.0f;
};
