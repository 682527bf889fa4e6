#pragma once

namespace zanith {
namespace video {

class IVideoDriver;

// The builder and registry of material renderers. So far only the driver's
// ownership of it exists; building renderers comes with the material code.
class CMaterialRendererManager
{
public:
    explicit CMaterialRendererManager(IVideoDriver* driver) : m_driver(driver) {}
    virtual ~CMaterialRendererManager() = default;

    IVideoDriver* getVideoDriver() const { return m_driver; }

private:
    IVideoDriver* m_driver;
};

} // namespace video
} // namespace zanith
