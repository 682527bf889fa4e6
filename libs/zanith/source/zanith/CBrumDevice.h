#pragma once

#include "zanith/IDevice.h"
#include "zanith/gui/ICursorControl.h"

#include "brum/App.h"

namespace brum {
class Mouse;
}

namespace zanith {

// The engine device over the framework's application: its file system, OS
// operator, cursor control and video driver come from the framework.
class CBrumDevice : public IDevice
{
public:
    CBrumDevice(brum::App* app, const SDeviceCreationParameters& parameters);
    ~CBrumDevice() override;

    bool checkWindowResize() override;

    brum::App* getApplication() const { return m_app; }
    brum::App::GraphicsContextInfo& getGraphicsContextInfo() const { return m_app->GetGraphicsContextInfo(); }

    // Orientation bit of the framework's settings to the render target's
    // orientation index: 1 → 0, 2 → 2, 4 → 3, 8 → 1, anything else → 0.
    static std::uint32_t orientationIndex(std::uint32_t orientationBit);

    // The framework's mouse as the GUI's pointer; it cannot be moved.
    class CCursorControl : public gui::ICursorControl
    {
    public:
        CCursorControl(brum::Mouse* mouse, std::uint32_t width, std::uint32_t height);

        void setVisible(bool) override {}
        bool isVisible() const override { return m_visible; }
        void setPosition(const core::vector2d<float>& position) override { setPosition(position.X, position.Y); }
        void setPosition(float x, float y) override;
        void setPosition(const core::vector2d<std::int32_t>& position) override
        {
            setPosition(position.X, position.Y);
        }
        void setPosition(std::int32_t, std::int32_t) override {}
        core::vector2d<std::int32_t> getPosition() override;
        core::vector2d<float> getRelativePosition() override;

    private:
        brum::Mouse* m_mouse;
        std::uint32_t m_width;
        std::uint32_t m_height;
        bool m_visible = true;
    };

private:
    void createDriver();
    void createScene();
    void createGUI();

    brum::App* m_app;
};

// The device with the default creation parameters.
boost::intrusive_ptr<IDevice> createDevice(brum::App* app);
// Null, after the device was closed, run once and released, when it got no
// video driver.
boost::intrusive_ptr<IDevice> createDeviceWithParameters(brum::App* app, const SDeviceCreationParameters& parameters);

} // namespace zanith
