/*
 * Builds a driver without a graphics interface: its buffers, textures and screen are plain
 * objects, and the shared driver core is still initialized. Both constructors first pass managers
 * to the base, then run createScreen and last createImmediateResources, so the core has its screen
 * and limits before the immediate draws get their resources. The objects made here receive this
 * driver as their owner.
 */
#include "zanith/video/CNullDriver.h"

#include "brum/App.h"
#include "zanith/os/Printer.h"
#include "zanith/video/shader/CNullShaderManager.h"
#include "zanith/video/IFramebuffer.h"

namespace zanith {
namespace video {

CNullDriver::CNullDriver(IDevice* device) : IVideoDriver(device, new CNullShaderManager())
{
    m_driverName = "NullDriver";
    m_vendorName = "Not available on this driver.";
    os::Printer::log("    Driver : Null", 1);
    os::Printer::log("    Renderer : NullDriver", 1);
    createScreen();
    // The immediate draws need their scratch resources in a stand-alone
    // driver too.
    createImmediateResources();
}

// A null source is accepted and leaves the device, managers and light null. The shader manager is
// not shared: each null driver makes its own.
CNullDriver::CNullDriver(IVideoDriver* source)
    : IVideoDriver(source ? source->getDevice() : nullptr, new CNullShaderManager(),
                   source ? source->getMaterialRendererManager() : nullptr,
                   source ? source->getTextureManager() : nullptr, source ? source->getLookupTableManager() : nullptr,
                   source ? source->getGlobalMaterialParameterManager() : nullptr,
                   source ? boost::intrusive_ptr<CLight>(source->getDefaultLight()) : nullptr)
{
    createScreen();
    createImmediateResources();
}

void CNullDriver::createScreen()
{
    // The size stays 0 x 0 without an App, or when either setting exceeds the int range: width
    // 0xFFFFFFFF with height 600 gives 0 x 0, not 0 x 600.
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (brum::App* app = brum::App::GetInstance()) {
        const brum::App::CreationSettings& settings = app->GetCreationSettings();
        // Unset sizes hold a reserved marker; anything that does not fit an int is no size.
        if (settings.width <= 0x7FFFFFFFu && settings.height <= 0x7FFFFFFFu) {
            width = static_cast<std::int32_t>(settings.width);
            height = static_cast<std::int32_t>(settings.height);
        }
    }
    SDriverLimits limits;
    resetLimits(limits);
    initialize(new CFramebuffer(this, width, height, 0), limits);
}

// Released here rather than left to the base destructor, because virtual calls still reach this
// class's overrides at this point.
CNullDriver::~CNullDriver() { releaseDriverResources(); }

boost::intrusive_ptr<IBuffer> CNullDriver::createBuffer(const IBuffer::SCreationParameters& parameters)
{
    return new CBuffer(this, parameters);
}

boost::intrusive_ptr<ITexture> CNullDriver::createTexture(const char* name, const STextureDesc& desc)
{
    return new CTexture(name, this, desc);
}

bool CNullDriver::createTexture(ITexture* texture, const STextureDesc& desc)
{
    // No upload can fail here, so taking on the new description is the whole job.
    texture->reset(desc);
    return true;
}

boost::intrusive_ptr<IBuffer> CNullDriver::CBuffer::cloneImpl(const SCreationParameters& parameters)
{
    return new CBuffer(getDriver(), parameters);
}

boost::intrusive_ptr<IVideoDriver> createNullDriver(IDevice* device) { return new CNullDriver(device); }

} // namespace video
} // namespace zanith
