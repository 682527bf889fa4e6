#pragma once

#include "brum/App.h"
#include "zanith/video/gl/CCommonGLDriver.h"

namespace zanith {
namespace video {

// The OpenGL ES 2.0 driver over EGL: the program's real rendering device.
class COpenGLES2Driver : public CCommonGLDriver
{
public:
    explicit COpenGLES2Driver(IDevice* device);
    ~COpenGLES2Driver() override;

    // Copies the EGL display, surface and context of the framework's record;
    // false unless all three are there.
    bool setContext(const brum::App::GraphicsContextInfo& context);
    void* getEGLDisplay() const { return m_display; }
    void* getEGLSurface() const { return m_surface; }
    void* getEGLContext() const { return m_context; }

    std::uint32_t getDriverTypeCode() const override { return 8; }

    void setViewPortImpl(const core::recti& viewport) override;
    void clearBuffersImpl(std::uint32_t flags) override;

private:
    // The screen target while it is the current render target, else null.
    IFramebuffer* currentScreen() const;

    void* m_display = nullptr;
    void* m_surface = nullptr;
    void* m_context = nullptr;
    void* m_config = nullptr;
};

} // namespace video
} // namespace zanith
