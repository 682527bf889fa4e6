#include "zanith/video/IBatchDriver.h"

namespace zanith::video {

IBatchDriver::IBatchDriver(IVideoDriver* target) : CNullDriver(target), m_targetDriver(target) {}

IBatchDriver::~IBatchDriver()
{
    // Materials and scratch buffers go while the target, whose managers they
    // come from, is still held.
    releaseDriverResources();
}

boost::intrusive_ptr<IBuffer> IBatchDriver::createBuffer(const IBuffer::SCreationParameters& parameters)
{
    // Before the target is known (the base builds its scratch buffers) the
    // null driver's own buffers serve.
    return m_targetDriver ? m_targetDriver->createBuffer(parameters) : CNullDriver::createBuffer(parameters);
}

} // namespace zanith::video
