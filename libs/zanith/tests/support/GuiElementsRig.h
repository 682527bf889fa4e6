#pragma once

// The GUI rig with the environment registered for the framework's input, so
// that records posted through the event manager and dispatched reach the
// elements as they do in the game, a parent that keeps what reaches it, and
// textures made from filled images.

#include "GuiRig.h"
#include "GuiTestElement.h"
#include "InputScript.h"

#include "zanith/video/image/CImage.h"
#include "zanith/video/texture/CTextureManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zanith {
namespace test {

// The framework's key codes of return, space and the cancel key.
constexpr std::uint32_t Return = 55, Space = 73, Cancel = 52;

class GuiElementsRig : public ::testing::Test
{
protected:
    GuiElementsRig()
    {
        const std::int32_t kinds[] = {brum::IET_KEY_PRESSED, brum::IET_KEY_RELEASED, brum::IET_MOUSE_BTN_DOWN,
                                      brum::IET_MOUSE_BTN_UP, brum::IET_MOUSE_MOVED, brum::IET_MOUSE_WHEEL};
        rig.events.AddEventReceiver(&receiver(), 200, kinds, 6);
        // Textures of any size: non-square (11) and not powers of two (12).
        rig.driver->enableCapability(11);
        rig.driver->enableCapability(12);
    }
    ~GuiElementsRig() override { rig.events.RemoveEventReceiver(&receiver()); }

    brum::EventReceiver& receiver() { return static_cast<gui::IGUIEnvironment&>(*rig.environment); }

    // One record through the queue.
    void post(const brum::CoreEvent& event)
    {
        input.post(event);
        input.dispatch();
    }
    void mouse(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t button = 0)
    {
        post(mouseRecord(type, x, y, button));
    }
    void key(std::int32_t type, std::uint32_t code) { post(keyRecord(type, code)); }

    // The GUI events of kind that the parent heard from caller.
    std::size_t heard(std::int32_t kind, const gui::IGUIElement* caller) const
    {
        std::size_t count = 0;
        for (const GuiTestElement::SEvent& e : parent->events)
            count += e.kind == kind && e.caller == caller;
        return count;
    }

    // A texture of width x height texels of one colour (0xAABBGGRR in memory order).
    boost::intrusive_ptr<video::ITexture> texture(std::uint32_t width, std::uint32_t height,
                                                  std::uint32_t rgba = 0xFFFFFFFFu, const char* name = nullptr)
    {
        boost::intrusive_ptr<video::CImage> image(
            new video::CImage(video::EPF_R8G8B8A8, video::CImage::Size(width, height)));
        auto* texels = static_cast<std::uint8_t*>(image->getData());
        for (std::uint32_t i = 0; i < width * height; ++i)
            std::memcpy(texels + i * 4, &rgba, 4);
        video::CTextureManager* textures = rig.driver->getTextureManager();
        const std::string file = name ? name : "image" + std::to_string(++m_textures) + ".tex";
        return textures->addTexture(textures->normalizeTextureName(file.c_str()).c_str(), image, true, 0).first;
    }

    GuiRig rig{400, 300};
    InputScript input{rig.events, receiver()};
    GuiTestElement* parent = new GuiTestElement(rig.environment.get(), rig.root(), core::recti(0, 0, 400, 300));

private:
    int m_textures = 0;
};

} // namespace test
} // namespace zanith
