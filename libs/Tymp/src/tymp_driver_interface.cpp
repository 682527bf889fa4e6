/*
 * Gives the optional driver and source calls default bodies that do nothing or return a fixed
 * value, so an implementation overrides only those it supports.
 */
#include "tymp_driver_interface.h"

namespace tymp {
DriverSourceInterface::~DriverSourceInterface() = default;
void DriverSourceInterface::SetBus(int, const char*) {}
void DriverSourceInterface::UpdateTiming(float) {}
int DriverSourceInterface::QueryFlag()
{
    return 0;
}
// The two output counts are not written here, so callers should set them beforehand.
void DriverSourceInterface::DropQueuedData(int, int*, int*) {}

DriverInterface::~DriverInterface() = default;
void DriverInterface::Extension1() {}
void DriverInterface::Extension2() {}
void DriverInterface::Update(float) {}
void DriverInterface::ApplyBusRoutingChange(int, const BusRoutingChange*) {}
void* DriverInterface::GetExtensionPointer(int, int)
{
    return nullptr;
}
int DriverInterface::GetExtensionValue(int, int)
{
    return 1;
}
int DriverInterface::GetExtensionState(int)
{
    return 0;
}
void DriverInterface::Extension3() {}
}
