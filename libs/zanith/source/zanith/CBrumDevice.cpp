/*
 * Builds an engine device on top of a brum::App and keeps it in step with the window. The
 * constructor makes the driver before the scene manager and the GUI environment, because both are
 * handed it. createDeviceWithParameters wraps that construction and turns a device without a
 * driver into a null result. Afterwards checkWindowResize compares the window with the last size
 * seen, tells the driver and posts a CDeviceResizeEvent. That last size is file-wide, so all
 * devices in the process share it.
 */
#include "zanith/CBrumDevice.h"

#include "zanith/CDeviceResizeEvent.h"
#include "zanith/COSOperator.h"
#include "zanith/CZanithFactory.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/video/C2DDriver.h"
#include "zanith/video/CNullDriver.h"
#include "zanith/video/gl/createOpenGLES2Driver.h"

#include "brum/EventManager.h"
#include "brum/InputManager.h"
#include "brum/input/Mouse.h"

namespace zanith {

namespace {

// The last window size seen; 0 by 0 until the first real size.
std::uint32_t LastWindowWidth = 0;
std::uint32_t LastWindowHeight = 0;

} // namespace

CBrumDevice::CBrumDevice(brum::App* app, const SDeviceCreationParameters& parameters)
    : IDevice(parameters), m_app(app)
{
    m_osOperator = new COSOperator("linux - BRUM");
    m_fileSystem = CZanithFactory::getInstance()->createFileSystem(app->GetFs());

    const brum::App::CreationSettings& settings = app->GetCreationSettings();
    brum::InputManager* input = app->GetInputManager();
    // Without an input manager the control gets a null mouse and reports position (0, 0).
    m_cursorControl = new CCursorControl(input ? input->GetMouse(0) : nullptr, settings.width, settings.height);

    createDriver();
    // Stopping here leaves the scene manager and the GUI environment null;
    // createDeviceWithParameters checks for the missing driver.
    if (!m_driver)
        return;

    const std::uint32_t orientation = orientationIndex(settings.initialOrientation);
    if (orientation != m_driver->getRenderTargetOrientation())
        m_driver->setRenderTargetOrientation(orientation);

    createScene();
    createGUI();

    // True when any of the low three bits is set: a type code of 4 gives true, 8 gives false.
    m_resFileManager->setDriverFlag((m_driver->getDriverTypeCode() & 7) != 0);
}

CBrumDevice::~CBrumDevice() = default;

// The index is not the bit's position: 4 gives 3 and 8 gives 1, so a shift cannot replace the
// table. Combined bits such as 6 match no case and give 0.
std::uint32_t CBrumDevice::orientationIndex(std::uint32_t orientationBit)
{
    switch (orientationBit) {
    case 2:
        return 2;
    case 4:
        return 3;
    case 8:
        return 1;
    default:
        return 0;
    }
}

void CBrumDevice::createDriver()
{
    // A mask for the low bits but compared whole for 32 and 64. 2, 3 or 4 asks for the ES 2.0
    // driver; 1 or 5 has the ES 1.x bit without the ES 2.0 bit and leaves m_driver null; 32 and 64
    // only log; 0 gets the null driver.
    const std::uint32_t t = m_app->GetCreationSettings().glVersions;
    const bool es1 = (t & 1) != 0, es2 = (t & 2) != 0;
    if (t == 3 || es2 || (!es1 && (t & 0x1C) != 0)) {
        m_driver = video::createOpenGLES2Driver(this);
        if (!m_driver)
            os::Printer::log("Could not create OpenGL|ES 2.0 driver.", 3);
    } else if (es1) {
        // OpenGL ES 1.x only: no driver on this platform.
    } else if (t == 32) {
        os::Printer::log("DIRECT3D9 Driver was not compiled into this dll. Try another one.", 3);
    } else if (t == 64) {
        os::Printer::log("Unable to create video driver of unknown type or type not cimpiled in.", 3);
    } else {
        m_driver = video::createNullDriver(this);
    }
}

void CBrumDevice::createScene()
{
    if (m_driver)
        m_driver2D = new video::C2DDriver(m_driver);
    m_sceneManager = CZanithFactory::getInstance()->createSceneManager(m_driver, m_fileSystem);
}

// The IDevice destructor removes the receiver through the same IGUIEnvironment cast, so the
// pointer registered here and the one removed there must stay the same.
void CBrumDevice::createGUI()
{
    m_guiEnvironment = CZanithFactory::getInstance()->createGUIEnvironment(m_fileSystem, m_driver, m_osOperator);
    static const std::int32_t kinds[] = {brum::IET_KEY_PRESSED,     brum::IET_KEY_RELEASED, brum::IET_MOUSE_BTN_DOWN,
                                         brum::IET_MOUSE_BTN_UP,    brum::IET_MOUSE_MOVED,  brum::IET_MOUSE_WHEEL};
    // The environment's receiver base is the one registered; its root element
    // is not a receiver of its own.
    if (brum::EventManager* events = m_app->GetEventManager())
        events->AddEventReceiver(static_cast<gui::IGUIEnvironment*>(m_guiEnvironment.get()), 200, kinds,
                                 sizeof kinds / sizeof kinds[0]);
}

// Called at the end of each IDevice::run. The first real size, say 800 by 600, is announced as a
// change from 0 by 0; the next call with the same size returns at the comparison. Every path
// answers true.
bool CBrumDevice::checkWindowResize()
{
    std::int32_t width = 0, height = 0;
    m_app->GetWindowSize(width, height);
    const auto newWidth = static_cast<std::uint32_t>(width);
    const auto newHeight = static_cast<std::uint32_t>(height);
    if (newWidth == LastWindowWidth && newHeight == LastWindowHeight)
        return true;
    // Tested on the signed values, since a negative size would look huge once unsigned. The last
    // size is left alone, so a window that shrinks to nothing and comes back at its old size
    // counts as unchanged.
    if (width <= 1 || height <= 1) {
        os::Printer::logf(1, "Ignoring resize operation to (%d %d)", width, height);
        return true;
    }
    os::Printer::logf(1, "Resizing window (%d %d)", width, height);
    // The driver can be null here: createDeviceWithParameters runs a driverless device once before
    // dropping it.
    if (m_driver)
        m_driver->onResize(newWidth, newHeight);

    CDeviceResizeEvent event;
    event.type = static_cast<std::uint16_t>(CDeviceResizeEvent::EVENT);
    event.previousWidth = LastWindowWidth;
    event.previousHeight = LastWindowHeight;
    event.width = newWidth;
    event.height = newHeight;
    if (brum::EventManager* events = m_app->GetEventManager())
        events->PostEvent(event);

    // Stored only after the event has taken the old values as its previous size.
    LastWindowWidth = newWidth;
    LastWindowHeight = newHeight;
    return true;
}

CBrumDevice::CCursorControl::CCursorControl(brum::Mouse* mouse, std::uint32_t width, std::uint32_t height)
    : m_mouse(mouse), m_width(width), m_height(height)
{
}

// Scales a fraction of the window to pixels, dropping the remainder: 0.5 of a width of 801 gives
// 400. The integer overload it ends in does nothing, so the pointer stays put.
void CBrumDevice::CCursorControl::setPosition(float x, float y)
{
    setPosition(static_cast<std::int32_t>(x * static_cast<float>(m_width)),
                static_cast<std::int32_t>(y * static_cast<float>(m_height)));
}

core::vector2d<std::int32_t> CBrumDevice::CCursorControl::getPosition()
{
    const brum::Cursor* cursor = m_mouse ? m_mouse->GetCursor(0) : nullptr;
    if (!cursor)
        return core::vector2d<std::int32_t>(0, 0);
    return core::vector2d<std::int32_t>(cursor->GetPosition().x, cursor->GetPosition().y);
}

core::vector2d<float> CBrumDevice::CCursorControl::getRelativePosition()
{
    const core::vector2d<std::int32_t> position = getPosition();
    // A window without a size has no relative position.
    const float x = m_width ? static_cast<float>(position.X) / static_cast<float>(m_width) : 0.0f;
    const float y = m_height ? static_cast<float>(position.Y) / static_cast<float>(m_height) : 0.0f;
    return core::vector2d<float>(x, y);
}

boost::intrusive_ptr<IDevice> createDevice(brum::App* app)
{
    return createDeviceWithParameters(app, SDeviceCreationParameters());
}

boost::intrusive_ptr<IDevice> createDeviceWithParameters(brum::App* app, const SDeviceCreationParameters& parameters)
{
    // Refused before construction, because the CBrumDevice constructor uses app at once.
    if (!app)
        return nullptr;
    boost::intrusive_ptr<IDevice> device(new CBrumDevice(app, parameters));
    if (!device->getVideoDriver()) {
        device->closeDevice();
        device->run();
        return nullptr;
    }
    return device;
}

} // namespace zanith
