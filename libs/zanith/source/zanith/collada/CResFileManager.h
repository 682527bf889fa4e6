#pragma once

#include "zanith/IReferenceCounted.h"

namespace zanith {

class IDevice;

namespace collada {

// The scene-database resource file manager, one per device. So far it only
// registers itself and carries the flag the device sets from its driver; the
// resource files come with the scene database code.
class CResFileManager : public IReferenceCounted
{
public:
    explicit CResFileManager(IDevice* device);
    ~CResFileManager() override;

    static CResFileManager* Inst;

    IDevice* getDevice() const { return m_device; }
    bool getDriverFlag() const { return m_driverFlag; }
    void setDriverFlag(bool flag) { m_driverFlag = flag; }

private:
    IDevice* m_device;
    bool m_driverFlag = false;
};

} // namespace collada
} // namespace zanith
