#pragma once

#include "zanith/video/IVideoDriver.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {

class CBrumDevice;

namespace video {

// The OpenGL ES 2.0 driver on the EGL display, surface and context of the
// device's application, set up for the window size of its creation settings.
// Null when any of the three is missing or the context cannot be made current.
boost::intrusive_ptr<IVideoDriver> createOpenGLES2Driver(CBrumDevice* device);

} // namespace video
} // namespace zanith
