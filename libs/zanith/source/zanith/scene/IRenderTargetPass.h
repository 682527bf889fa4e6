#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {
class IVideoDriver;
}
namespace scene {

class ICameraSceneNode;

// A pass that draws the render-target list into a target of its own (a
// mirror, a cube map, a screen texture) seen through its camera.
class IRenderTargetPass : public IReferenceCounted
{
public:
    virtual std::int32_t getFaceCount() const = 0;
    virtual void selectFace(std::int32_t face) = 0;
    virtual void begin(video::IVideoDriver* driver) = 0;
    virtual void prepare(video::IVideoDriver* driver) = 0;
    virtual void end(video::IVideoDriver* driver) = 0;
    // 0 or 1: one camera view per face; 2: faces drawn into one cleared
    // target with the viewport kept; 3: as 2 with a single face. Other values
    // skip the pass.
    virtual std::uint32_t getMode() const = 0;

    IReferenceCounted* getTarget() const { return m_target.get(); }
    ICameraSceneNode* getCamera() const { return m_camera; }
    std::uint32_t getClearColor() const { return m_clearColor; }

protected:
    boost::intrusive_ptr<IReferenceCounted> m_target;
    ICameraSceneNode* m_camera = nullptr;
    std::uint32_t m_clearColor = 0;
};

} // namespace scene
} // namespace zanith
