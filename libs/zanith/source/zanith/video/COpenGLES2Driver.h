#pragma once

#include "brum/App.h"
#include "zanith/video/CCommonGLDriver.h"

namespace zanith {
namespace video {

// The OpenGL ES 2.0 driver over EGL: the program's real rendering device.
class COpenGLES2Driver : public CCommonGLDriver
{
public:
    // The window's frame buffer: GL's default frame buffer.
    class CFramebuffer : public CFramebufferBase
    {
    public:
        using CFramebufferBase::CFramebufferBase;
        void bind() override;
    };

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
    // The default frame buffer of the window (handle 0) or another screen's
    // frame buffer object; negative handles have none.
    boost::intrusive_ptr<IFramebuffer> createScreenRenderTarget(const core::dimension2di& size,
                                                                std::int32_t screenHandle) override;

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
