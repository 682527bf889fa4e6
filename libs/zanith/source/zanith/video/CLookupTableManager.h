#pragma once

namespace zanith {
namespace video {

class IVideoDriver;

// The registry of lookup-table textures. So far only the driver's ownership of
// it exists; the tables come with the lighting code.
class CLookupTableManager
{
public:
    explicit CLookupTableManager(IVideoDriver* driver) : m_driver(driver) {}
    virtual ~CLookupTableManager() = default;

    IVideoDriver* getVideoDriver() const { return m_driver; }

private:
    IVideoDriver* m_driver;
};

} // namespace video
} // namespace zanith
