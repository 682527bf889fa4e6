/*
 * Builds a colour dialog from a hue ring picture and rows of labelled number boxes with scroll
 * bars, and shows each bar's value in its box. The constructor creates these children through the
 * environment and takes the ring from the texture manager, drawing it pixel by pixel only when it
 * is not registered yet. Events of the children arrive in OnEvent: a button of the frame finishes
 * the dialog, and a moved scroll bar rewrites the text of its row. Mouse input goes to Frame
 * first, which also does the drawing.
 */
#include "zanith/gui/CGUIColorSelectDialog.h"

#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUIStaticText.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/texture/CTextureManager.h"

#include "brum/CoreEvent.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cwchar>

namespace zanith {
namespace gui {

namespace {

// One row of channel controls, at (x, y) in the dialog.
struct SChannelTemplate
{
    const wchar_t* label;
    // Null when the row has no unit label.
    const wchar_t* unit;
    std::int32_t x, y;
    // The scroll bar itself runs from 0 to rangeEnd - rangeStart; rangeStart is added back when
    // the value is shown.
    std::int32_t rangeStart, rangeEnd;
};

// The position in this table is the row number that getChannelEdit and getChannelScrollBar take,
// so moving a row changes what their callers get.
const SChannelTemplate ChannelTemplate[] = {
    {L"A:", nullptr, 20, 165, 0, 255},       {L"R:", nullptr, 20, 205, 0, 255},
    {L"G:", nullptr, 20, 230, 0, 255},       {L"B:", nullptr, 20, 255, 0, 255},
    {L"H:", L"\u00b0", 180, 205, 0, 360},    {L"S:", L"%", 180, 230, 0, 100},
    {L"L:", L"%", 180, 255, 0, 100},
};

// The driver feature that makes mipmaps for new textures: the ring has none.
constexpr std::uint32_t AutomaticMipmaps = 1;

// The ring's single-precision constants.
constexpr float HalfPi = 1.5707964f, ThirdOfTwoPi = 2.0943952f, TwoPi = 6.2831855f, ThirdPi = 1.0471976f,
                Pi = 3.1415927f, FourThirdsPi = 4.1887903f;
// 255 over a third of pi: a channel's ramp over its sixth of the circle.
constexpr float Ramp = 243.50706f;
// The fades: 255 over a twentieth of the radius.
constexpr float Fade = 5100.0f;

// One colour channel at hue angle t: ramping up over the first sixth of the
// circle, full over the next two, down over the fourth and off in the rest.
std::uint8_t channel(float t)
{
    // Brings the angle into one turn. The ring's hues run from about -1.57 to 4.71 and are shifted
    // by up to 2.09 either way, so one step is enough for them.
    while (t > TwoPi)
        t -= TwoPi;
    while (t < 0.0f)
        t += TwoPi;
    float value = 0.0f;
    // Halfway up the ramp, at t = 0.5236, the value is 0.5236 * 243.507 = 127.5, which the cast
    // below cuts to 127.
    if (t < ThirdPi)
        value = t * Ramp;
    else if (t < Pi)
        value = 255.0f;
    else if (t < FourThirdsPi)
        value = (FourThirdsPi - t) * Ramp;
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value));
}

} // namespace

CGUIColorSelectDialog::CGUIColorSelectDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent,
                                             std::int32_t id)
    : IGUIColorSelectDialog(EGUIET_COLOR_SELECT_DIALOG, environment, parent, id,
                            CGUIDialogFrame::centredIn(parent, 350, 300))
{
    setText(title);
    // Without an environment the dialog keeps its caption but gets no children; Channels stays
    // empty, and the row getters return null.
    if (!Environment)
        return;
    Frame.addButtons(Environment, this);

    video::IVideoDriver* driver = Environment->getVideoDriver();
    video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
    // Only the registry is asked: the ring is never a file.
    if (textures)
        RingTexture = textures->getTexture(textures->getTextureId(RingTextureName));
    if (!RingTexture)
        buildColorRing(core::dimension2d<std::uint32_t>(128, 128), 1);
    RingControl = Environment->addImage(RingTexture, core::vector2di(20, 20), true, this, -1, nullptr);
    RingControl->setSubElement(true);

    for (const SChannelTemplate& row : ChannelTemplate) {
        // A row at x = 20 has its label at 20 to 35, the number box at 35 to 70, the unit at 72 to
        // 87 and the scroll bar at 90 to 150.
        const std::int32_t x = row.x, y = row.y;
        Environment->addStaticText(row.label, core::recti(x, y, x + 15, y + 20), false, false, this, -1, false)
            ->setSubElement(true);
        if (row.unit)
            Environment->addStaticText(row.unit, core::recti(x + 52, y, x + 67, y + 20), false, false, this, -1, false)
                ->setSubElement(true);
        SChannel entry;
        entry.Edit = Environment->addEditBox(L"0", core::recti(x + 15, y, x + 50, y + 20), true, this, -1);
        entry.Edit->setSubElement(true);
        entry.Scrollbar = Environment->addScrollBar(true, core::recti(x + 70, y + 4, x + 130, y + 16), this, -1);
        entry.Scrollbar->setSubElement(true);
        entry.Scrollbar->setMax(row.rangeEnd - row.rangeStart);
        entry.Scrollbar->setSmallStep(1);
        entry.RangeStart = row.rangeStart;
        Channels.push_back(entry);
    }
    // OK is drawn last and found first.
    bringToFront(Frame.getCancelButton());
    bringToFront(Frame.getOKButton());
}

CGUIColorSelectDialog::~CGUIColorSelectDialog()
{
    // These resets follow the order in which the members would be destroyed anyway, the reverse of
    // their declaration.
    RingTexture.reset();
    RingControl.reset();
    for (SChannel& entry : Channels) {
        entry.Scrollbar.reset();
        entry.Edit.reset();
    }
    Frame.reset();
}

video::CImagePtr CGUIColorSelectDialog::createColorRingImage(const core::dimension2d<std::uint32_t>& size,
                                                             std::uint32_t supersample)
{
    // Multiplied in 64 bits so that the check below sees the true product: 65536 x 65536 would
    // wrap to 0 in 32 bits, but here it exceeds the limit and gives null.
    const std::uint64_t width = std::uint64_t(size.Width) * supersample;
    const std::uint64_t height = std::uint64_t(size.Height) * supersample;
    if (width > UINT32_MAX || height > UINT32_MAX)
        return nullptr;
    video::CImagePtr image(new video::CImage(
        video::EPF_A8R8G8B8, video::CImage::Size(std::uint32_t(width), std::uint32_t(height))));
    image->fill(video::SColor(128, 128, 128, 0));

    // Leaves a margin of 4 pixels: a width of 128 gives a radius of 60 around 64. At a width of 8
    // or less no pixel passes the tests below, and the image stays transparent.
    const std::int64_t r = static_cast<std::int64_t>(width / 2) - 4;
    const std::int64_t centre = r + 4;
    const float radius = static_cast<float>(r);
    for (std::int64_t y = -r; y <= r; ++y) {
        // Only the width sets the ring: rows past a lower image stay out.
        if (std::uint64_t(centre + y) >= height)
            break;
        for (std::int64_t x = -r; x <= r; ++x) {
            const std::int64_t d2 = x * x + y * y;
            if (d2 >= r * r)
                continue;
            const float dist = std::sqrt(static_cast<float>(d2));
            const float rn = dist / radius;
            // Leaves the inner half of the disc empty. It also skips the centre, where dist is 0
            // and the division below would fail.
            if (rn < 0.5f)
                continue;
            // The angle starts at the left and grows clockwise; acos covers the upper half, and
            // the rows below the centre are mirrored. Taking off HalfPi puts hue 0 straight above
            // the centre.
            float a = std::acos(static_cast<float>(-x) / dist);
            if (y > 0)
                a = TwoPi - a;
            const float h = a - HalfPi;
            std::uint32_t alpha = 255;
            // Alpha climbs from 0 to 255 between 0.5 and 0.55 of the radius and falls back between
            // 0.95 and 1. At 0.52 it is about 0.02 * 5100 = 102, and about the same at 0.98.
            if (rn <= 0.55f)
                alpha = static_cast<std::uint32_t>((rn - 0.5f) * Fade);
            else if (rn >= 0.95f)
                alpha = 255 - static_cast<std::uint32_t>((rn - 0.95f) * Fade);
            // The channels are a third of a turn apart. Above the centre h is 0 and gives pure
            // red; at the right h is 1.57 and gives red 127, green 255 and blue 0.
            image->setPixel(std::uint32_t(centre + x), std::uint32_t(centre + y),
                            video::SColor(channel(h + ThirdOfTwoPi), channel(h), channel(h - ThirdOfTwoPi), alpha));
        }
    }
    if (supersample > 1) {
        video::CImagePtr small(new video::CImage(video::EPF_A8R8G8B8, size));
        image->copyToScaled(small.get());
        image = small;
    }
    return image;
}

void CGUIColorSelectDialog::buildColorRing(const core::dimension2d<std::uint32_t>& size, std::uint32_t supersample)
{
    video::IVideoDriver* driver = Environment ? Environment->getVideoDriver() : nullptr;
    video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
    const video::CImagePtr image = createColorRingImage(size, supersample);
    // Without a texture manager or an image, RingTexture stays as it was.
    if (!textures || !image)
        return;
    // Has to be a named object that lives past addTexture, since the feature must be off while the
    // texture is made.
    const video::SScopedDriverFeature noMipmaps(driver, AutomaticMipmaps, false);
    RingTexture = textures->addTexture(RingTextureName, image, true, 0).first;
}

IGUIEditBoxPtr CGUIColorSelectDialog::getChannelEdit(std::size_t row) const
{
    return row < Channels.size() ? Channels[row].Edit : nullptr;
}

IGUIScrollBarPtr CGUIColorSelectDialog::getChannelScrollBar(std::size_t row) const
{
    return row < Channels.size() ? Channels[row].Scrollbar : nullptr;
}

bool CGUIColorSelectDialog::OnEvent(const brum::CoreEvent& event)
{
    if (!IsEnabled || !Environment)
        return IGUIElement::OnEvent(event);

    if (const CGUIEvent* gui = CGUIEvent::from(event)) {
        switch (gui->EventType) {
        case EGET_BUTTON_CLICKED:
            // -1 means that the caller is not one of the frame's buttons; such a click goes on to
            // the base class.
            if (const std::int32_t result = Frame.resultOf(gui->Caller); result != -1) {
                CGUIDialogFrame::finish(*this, result);
                return true;
            }
            break;
        case EGET_SCROLL_BAR_CHANGED:
            // Looks for the row whose bar sent the event. A bar that belongs to no row changes no
            // text, but the event still counts as handled.
            for (const SChannel& entry : Channels) {
                if (entry.Scrollbar.get() != gui->Caller)
                    continue;
                wchar_t text[16];
                // With RangeStart 0, a hue bar at 120 writes "120". Sixteen characters hold any
                // 32-bit number with its sign and the closing null.
                std::swprintf(text, 16, L"%d", entry.Scrollbar->getValue() + entry.RangeStart);
                entry.Edit->setText(text);
            }
            return true;
        case EGET_ELEMENT_FOCUS_LOST:
            // A drag must not go on once the focus is lost; the event still reaches the base
            // class.
            Frame.stopDrag();
            break;
        default:
            break;
        }
        return IGUIElement::OnEvent(event);
    }
    if (Frame.onMouse(*this, event, true))
        return true;
    return IGUIElement::OnEvent(event);
}

void CGUIColorSelectDialog::draw() { Frame.draw(*this); }

} // namespace gui
} // namespace zanith
