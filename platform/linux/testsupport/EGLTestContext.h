#pragma once

// A headless OpenGL ES 2.0 context on Mesa's software rasteriser, current while
// the object lives. Every test that makes a GL context makes it through this
// helper, so that Mesa's driver stays loaded for the leak check; a test that
// cannot have one fails, since the test command installs Mesa.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

namespace platform {
namespace test {

class EGLTestContext
{
public:
    // Makes the context current on a width × height RGBA8 pbuffer (with a
    // 24-bit depth and 8-bit stencil buffer when asked); false (and why) where
    // it cannot be had.
    bool make(const char*& why, EGLint width = 16, EGLint height = 16, bool depthStencil = false)
    {
        display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE) {
            why = "no EGL display";
            return false;
        }
        initialized = true;
        ++liveDisplays();
        const EGLint depth = depthStencil ? 24 : 0;
        const EGLint stencil = depthStencil ? 8 : 0;
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                           EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                           EGL_DEPTH_SIZE, depth, EGL_STENCIL_SIZE, stencil, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        if (eglChooseConfig(display, configAttributes, &config, 1, &count) == EGL_TRUE && count == 1) {
            chosen = config;
            context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
            surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
        }
        if (context == EGL_NO_CONTEXT || surface == EGL_NO_SURFACE ||
            eglMakeCurrent(display, surface, surface, context) != EGL_TRUE) {
            why = "no OpenGL ES 2.0 pbuffer";
            return false;
        }
        keepDriverLoaded();
        return true;
    }

    // Mesa's driver keeps a few caches in its globals for the life of the
    // process; when eglTerminate unloads it, the leak checker would take them
    // for leaks. Kept loaded, they stay reachable.
    static void keepDriverLoaded()
    {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line)) {
            const auto slash = line.find('/');
            if (slash == std::string::npos || line.find("_dri.so") == std::string::npos)
                continue;
            dlopen(line.c_str() + slash, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
    }

    ~EGLTestContext()
    {
        if (display == EGL_NO_DISPLAY)
            return;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface != EGL_NO_SURFACE)
            eglDestroySurface(display, surface);
        for (EGLContext shared : sharedContexts)
            eglDestroyContext(display, shared);
        if (context != EGL_NO_CONTEXT)
            eglDestroyContext(display, context);
        // Every caller in the process gets the same default display, and
        // terminating it destroys every context on it: only the last context
        // alive terminates it.
        if (initialized && --liveDisplays() == 0)
            eglTerminate(display);
        eglReleaseThread();
    }

    // A further context sharing this one's objects, to be made current
    // without a surface on another thread; destroyed with this object.
    EGLContext createShared()
    {
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        EGLContext shared = eglCreateContext(display, chosen, context, contextAttributes);
        if (shared != EGL_NO_CONTEXT)
            sharedContexts.push_back(shared);
        return shared;
    }

    EGLDisplay getDisplay() const { return display; }
    EGLSurface getSurface() const { return surface; }
    EGLContext getContext() const { return context; }

private:
    // The objects that initialised the display and have not yet ended.
    static std::atomic<int>& liveDisplays()
    {
        static std::atomic<int> count{0};
        return count;
    }

    EGLDisplay display = EGL_NO_DISPLAY;
    bool initialized = false;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLConfig chosen = nullptr;
    std::vector<EGLContext> sharedContexts;
};

} // namespace test
} // namespace platform
