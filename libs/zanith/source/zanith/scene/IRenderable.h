#pragma once

#include <cstdint>

namespace zanith {
namespace scene {

// What the renderer reaches to draw a node. A node implements it itself and
// normally draws itself; a node may hand it another renderable that draws on
// its behalf (an instancing proxy).
class IRenderable
{
public:
    virtual ~IRenderable() = default;
    virtual void render(std::uint32_t part) = 0;
    virtual void callRenderableSlot2(std::uint32_t part) = 0;
    virtual bool onRegisterSceneNode(std::uint32_t part) = 0;
    virtual bool callRenderableSlot4(std::uint32_t part) = 0;
};

} // namespace scene
} // namespace zanith
