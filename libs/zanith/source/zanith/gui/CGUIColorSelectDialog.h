#pragma once

#include "zanith/core/dimension2d.h"
#include "zanith/gui/CGUIDialogFrame.h"
#include "zanith/gui/IGUIColorSelectDialog.h"
#include "zanith/gui/IGUIEditBox.h"
#include "zanith/gui/IGUIImage.h"
#include "zanith/gui/IGUIScrollBar.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace zanith {
namespace gui {

class CGUIColorSelectDialog : public IGUIColorSelectDialog
{
public:
    // The name under which the ring texture is kept by the texture manager,
    // made by the first dialog and found by every later one.
    static constexpr const char* RingTextureName = "#colorring";

    // 350 x 300 pixels centred in parent; a null title is an empty caption.
    CGUIColorSelectDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id);
    ~CGUIColorSelectDialog() override;

    bool OnEvent(const brum::CoreEvent& event) override;
    void draw() override;

    // The hue ring as an image of (width x supersample) x (height x
    // supersample) pixels scaled down to width x height: transparent grey
    // outside the ring, opaque hues growing clockwise from red straight above
    // the centre, fading in and out over the ring's inner and outer edges.
    // The width alone sets the ring; rows below the image are left out.
    static video::CImagePtr createColorRingImage(const core::dimension2d<std::uint32_t>& size,
                                                 std::uint32_t supersample);
    // Makes the ring texture and registers it under RingTextureName, with the
    // driver's automatic mipmaps off meanwhile.
    void buildColorRing(const core::dimension2d<std::uint32_t>& size, std::uint32_t supersample);

    const CGUIDialogFrame& getFrame() const { return Frame; }
    // The number box and scroll bar of row (alpha, red, green, blue, hue,
    // saturation, lightness); null past the rows.
    IGUIEditBoxPtr getChannelEdit(std::size_t row) const;
    IGUIScrollBarPtr getChannelScrollBar(std::size_t row) const;
    const IGUIImagePtr& getColorRingImage() const { return RingControl; }
    const boost::intrusive_ptr<video::ITexture>& getColorRingTexture() const { return RingTexture; }

private:
    struct SChannel
    {
        IGUIEditBoxPtr Edit;
        IGUIScrollBarPtr Scrollbar;
        std::int32_t RangeStart;
    };

    CGUIDialogFrame Frame;
    std::vector<SChannel> Channels;
    IGUIImagePtr RingControl;
    boost::intrusive_ptr<video::ITexture> RingTexture;
};

} // namespace gui
} // namespace zanith
