#pragma once

#include "zanith/video/CNullDriver.h"

namespace zanith::video {

// A null driver that stands in for a real one while draws are recorded:
// buffers made through it are the real driver's buffers.
class IBatchDriver : public CNullDriver
{
public:
    // Shares the target's managers and holds a reference to it.
    explicit IBatchDriver(IVideoDriver* target);
    ~IBatchDriver() override;

    boost::intrusive_ptr<IBuffer> createBuffer(const IBuffer::SCreationParameters& parameters) override;

    IVideoDriver* getTargetDriver() const { return m_targetDriver.get(); }

protected:
    boost::intrusive_ptr<IVideoDriver> m_targetDriver;
};

} // namespace zanith::video
