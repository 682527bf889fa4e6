#pragma once

#include "zanith/gui/CGUIWindow.h"
#include "zanith/gui/EMessageBoxFlags.h"
#include "zanith/gui/IGUIStaticText.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>

namespace zanith {
namespace gui {

// A window with a caption, a wrapped message and up to four buttons (OK,
// Cancel, Yes, No). It fits its height to the message, centres itself
// vertically in its parent and, when a button, the close button or a
// matching key is used, tells its parent the result and leaves the tree.
class CGUIMessageBox : public CGUIWindow
{
public:
    // caption and text may be null; flags are E_MESSAGE_BOX_FLAG bits.
    CGUIMessageBox(IGUIEnvironment* environment, const wchar_t* caption, const wchar_t* text, std::uint32_t flags,
                   IGUIElement* parent, std::int32_t id, const core::recti& rectangle);
    ~CGUIMessageBox() override;

    bool OnEvent(const brum::CoreEvent& event) override;
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    // Lays the message and the buttons out again from the flags and the
    // message; without a skin nothing is laid out.
    void refreshControls();

    const IGUIButtonPtr& getOkButton() const { return OkButton; }
    const IGUIButtonPtr& getCancelButton() const { return CancelButton; }
    const IGUIButtonPtr& getYesButton() const { return YesButton; }
    const IGUIButtonPtr& getNoButton() const { return NoButton; }
    const boost::intrusive_ptr<IGUIStaticText>& getStaticText() const { return StaticText; }
    std::uint32_t getFlags() const { return Flags; }

private:
    IGUIButtonPtr OkButton;
    IGUIButtonPtr CancelButton;
    IGUIButtonPtr YesButton;
    IGUIButtonPtr NoButton;
    boost::intrusive_ptr<IGUIStaticText> StaticText;
    std::uint32_t Flags;
    std::wstring MessageText;
    bool Pressed = false;
};

} // namespace gui
} // namespace zanith
