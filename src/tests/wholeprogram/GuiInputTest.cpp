// The engine's GUI in the running program: keys pushed into SDL's queue as the
// window system gives them reach the element that has the GUI's focus,
// through the platform layer, the framework's event queue and the engine
// device's registration of the GUI environment.

#include "HeadlessRun.h"

#include "brum/CoreEvent.h"
#include "shell/iFPS.h"
#include "zanith/IDevice.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "zanith/gui/IGUIElement.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Frames before the element is placed, for the start to settle; frames the
// run may wait for the keys to arrive.
constexpr std::int32_t kSettleFrames = 5;
constexpr std::int32_t kWaitFrames = 300;

// Counts the key records that reach it.
struct KeyCountingElement : zanith::gui::IGUIElement
{
    explicit KeyCountingElement(zanith::gui::CGUIEnvironment* gui)
        : IGUIElement(zanith::gui::EGUIET_ELEMENT, gui, gui, -1, zanith::core::recti(0, 0, 10, 10))
    {
    }
    bool OnEvent(const brum::CoreEvent& event) override
    {
        if (event.type == brum::IET_KEY_PRESSED)
            ++presses;
        if (event.type == brum::IET_KEY_RELEASED)
            ++releases;
        return IGUIElement::OnEvent(event);
    }
    int presses = 0;
    int releases = 0;
};

zanith::gui::IGUIElementPtr sElement;
std::int32_t sFrames = 0;
std::int32_t sPlacedAt = 0;
std::int32_t sArrivedAt = 0;

struct KeysToTheGui : iFPS
{
    using iFPS::iFPS;
    void UpdateStates(std::int32_t dt) override
    {
        iFPS::UpdateStates(dt);
        ++sFrames;
        zanith::IDevice* device = GetDevice();
        zanith::gui::CGUIEnvironment* gui = device ? device->getGUIEnvironment() : nullptr;
        if (gui && !sElement && sFrames >= kSettleFrames) {
            sElement = new KeyCountingElement(gui);
            gui->setFocus(sElement);
            sPlacedAt = sFrames;
            wholeprogram::PushKey(SDLK_w, true);
            wholeprogram::PushKey(SDLK_w, false);
        }
        const auto* element = static_cast<const KeyCountingElement*>(sElement.get());
        if (element && element->presses > 0 && element->releases > 0 && sArrivedAt == 0) {
            sArrivedAt = sFrames;
            Shutdown(true);
        } else if (sFrames == kSettleFrames + kWaitFrames) {
            Shutdown(true);
        }
    }
};

TEST(GuiInput, KeysFromTheWindowSystemReachTheFocusedElement)
{
    std::string out;
    const wholeprogram::UnreadFrames unread;
    const int status = wholeprogram::RunHeadless<KeysToTheGui>({"arkwarden"}, out);
    ASSERT_EQ(0, status) << out;
    ASSERT_NE(0, sPlacedAt) << "the program ran " << sFrames << " frames without a GUI\n" << out;
    EXPECT_NE(0, sArrivedAt) << "no key reached the focused element in " << kWaitFrames << " frames";
    ASSERT_TRUE(sElement);
    const auto* element = static_cast<const KeyCountingElement*>(sElement.get());
    EXPECT_EQ(1, element->presses);
    EXPECT_EQ(1, element->releases);
    // The environment went with the program; the element it left behind
    // no longer reaches it.
    EXPECT_EQ(nullptr, sElement->getEnvironment());
    sElement.reset();
}

} // namespace
