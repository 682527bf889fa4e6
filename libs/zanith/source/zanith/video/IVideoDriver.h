#pragma once

#include "zanith/IReferenceCounted.h"

#include <cstdint>

namespace zanith {
namespace io {
class IFileSystem;
}
namespace video {

class CTextureManager;
class IShaderManager;

// The rendering device. So far it offers what attribute values and the engine
// device need of it: its texture manager, its kind, the window size and the
// orientation of its current render target; drawing, materials and resource
// creation come with the driver code.
class IVideoDriver : public IReferenceCounted
{
public:
    virtual CTextureManager* getTextureManager() const = 0;

    // The engine file system the driver reads and writes through; may be null.
    virtual io::IFileSystem* getFileSystem() const { return nullptr; }
    // The driver's shader manager; may be null.
    virtual IShaderManager* getShaderManager() const { return nullptr; }
    // Lets go of the materials and the batch the driver keeps for batching.
    virtual void clearBatchingState() {}

    // 8 for the OpenGL ES 2.0 driver, 0 for the driver that draws nothing.
    virtual std::uint32_t getDriverTypeCode() const { return 0; }

    // The window changed size.
    virtual void onResize(std::uint32_t width, std::uint32_t height)
    {
        m_screenWidth = width;
        m_screenHeight = height;
    }
    std::uint32_t getScreenWidth() const { return m_screenWidth; }
    std::uint32_t getScreenHeight() const { return m_screenHeight; }

    // Orientation index of the current render target, 0 to 3 (bit 0: turned
    // by 90 degrees).
    std::uint32_t getRenderTargetOrientation() const { return m_renderTargetOrientation; }
    virtual void setRenderTargetOrientation(std::uint32_t orientation) { m_renderTargetOrientation = orientation & 3; }

private:
    std::uint32_t m_screenWidth = 0;
    std::uint32_t m_screenHeight = 0;
    std::uint32_t m_renderTargetOrientation = 0;
};

} // namespace video
} // namespace zanith
