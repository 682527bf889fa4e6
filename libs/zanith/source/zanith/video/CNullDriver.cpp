#include "zanith/video/CNullDriver.h"

#include "zanith/os/Printer.h"

namespace zanith {
namespace video {

CNullDriver::CNullDriver()
{
    os::Printer::log("    Driver : Null", 1);
    os::Printer::log("    Renderer : NullDriver", 1);
    m_shaderManager.init(this, true);
}

boost::intrusive_ptr<IVideoDriver> createNullDriver(IDevice*) { return new CNullDriver(); }

} // namespace video
} // namespace zanith
