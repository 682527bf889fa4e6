#pragma once

namespace zanith {
namespace video {

// An object that keeps something of the driver's (device objects, cached
// state) and hears when the driver's objects are to be dropped: the
// application notifies the driver's object list when the platform takes the
// graphics resources away, before the driver releases what nothing uses.
class IDriverObject
{
public:
    virtual ~IDriverObject() = default;
    virtual void onDriverObjectsNotified() = 0;
};

} // namespace video
} // namespace zanith
