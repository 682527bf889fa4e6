#include "zanith/video/CNullDriver.h"

#include "brum/App.h"
#include "zanith/os/Printer.h"
#include "zanith/video/CNullShaderManager.h"
#include "zanith/video/IFramebuffer.h"

namespace zanith {
namespace video {

namespace {

// The null driver's screen: nothing to bind.
class CNullFramebuffer : public IVideoDriver::IFramebuffer
{
public:
    using IFramebuffer::IFramebuffer;
    void bind() override { m_dirty = 0; }
    void unbind(std::uint32_t, std::uint32_t) override {}
};

} // namespace

CNullDriver::CNullDriver(IDevice* device) : IVideoDriver(device, new CNullShaderManager())
{
    os::Printer::log("    Driver : Null", 1);
    os::Printer::log("    Renderer : NullDriver", 1);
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
    initialize(new CNullFramebuffer(this, width, height, 0), limits);
}

CNullDriver::~CNullDriver() { releaseDriverResources(); }

boost::intrusive_ptr<IBuffer> CNullDriver::createBuffer(const IBuffer::SCreationParameters& parameters)
{
    return new CBuffer(this, parameters);
}

boost::intrusive_ptr<IBuffer> CNullDriver::CBuffer::cloneImpl(const SCreationParameters& parameters)
{
    return new CBuffer(getDriver(), parameters);
}

boost::intrusive_ptr<IVideoDriver> createNullDriver(IDevice* device) { return new CNullDriver(device); }

} // namespace video
} // namespace zanith
