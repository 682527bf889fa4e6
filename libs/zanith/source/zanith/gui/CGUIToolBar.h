#pragma once

#include "zanith/gui/IGUIToolBar.h"

#include <cstdint>

namespace zanith {
namespace gui {

class CGUIToolBar : public IGUIToolBar
{
public:
    // Takes the parent's whole width below the full-width bars at its top,
    // whatever rectangle is given; as high as the skin's menu height (0
    // without a skin).
    CGUIToolBar(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle);

    bool OnEvent(const brum::CoreEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;

    // A button without an image counts as one of 0 x 0 pixels.
    IGUIButtonPtr addButton(std::int32_t id = -1, const wchar_t* text = nullptr, const wchar_t* toolTipText = nullptr,
                            const boost::intrusive_ptr<video::ITexture>& image = nullptr,
                            const boost::intrusive_ptr<video::ITexture>& pressedImage = nullptr,
                            bool isPushButton = false, bool useAlphaChannel = false) override;

private:
    std::int32_t ButtonX = 5;
};

} // namespace gui
} // namespace zanith
