#include "zanith/gui/CGUISkin.h"

#include "zanith/gui/saturate.h"

#include "zanith/io/IAttributes.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>

namespace zanith {
namespace gui {

namespace {

// Panes are drawn with small offsets from their edges. Rectangles come from
// files and callers: far outside any screen they are pulled in to where
// those offsets cannot overflow, which changes no pixel on a screen.
core::recti drawable(const core::recti& r)
{
    const auto in = [](std::int32_t v) { return std::clamp(v, -FarCoordinate, FarCoordinate); };
    return core::recti(in(r.UpperLeftCorner.X), in(r.UpperLeftCorner.Y), in(r.LowerRightCorner.X),
                       in(r.LowerRightCorner.Y));
}

// A colour written as 0xAARRGGBB.
constexpr video::SColor argb(std::uint32_t value)
{
    return video::SColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, value >> 24);
}

// The colours of "windowsClassic" and "windowsMetallic", then of "burning".
constexpr std::uint32_t DefaultColors[2][EGDC_COUNT] = {
    {0x65323232, 0x65828282, 0x65D2D2D2, 0x65FFFFFF, 0x65D2D2D2, 0x65100E73, 0xC8FFFFFF,
     0x65646464, 0xF00A0A0A, 0xF0828282, 0x6508246B, 0xF0FFFFFF, 0x65A5A5A5, 0x65D2D2D2,
     0xC8000000, 0xC8FFFFE1, 0x65E6E6E6, 0x65FFFFFF, 0xC80A0A0A, 0xC8FFFFFF, 0xC808246B},
    {0x60767982, 0x50E4E8F1, 0xC0CBD2D9, 0x40C7CCDC, 0x802E313A, 0x80404040, 0xF0D0D0D0,
     0xC0646464, 0xD0161616, 0x3C141414, 0x6C606060, 0xD0E0E0E0, 0xF0A5A5A5, 0xF0D2D2D2,
     0xF00F2033, 0xC0CBD2D9, 0xF0E0E0E0, 0xF0F0F0F0, 0xD0161616, 0xD0161616, 0xD0606060},
};

constexpr std::int32_t DefaultSizes[2][EGDS_COUNT] = {
    {14, 30, 15, 18, 500, 200, 80, 30, 2, 0},
    {14, 48, 15, 18, 500, 200, 80, 30, 3, 2},
};

constexpr const wchar_t* DefaultTexts[EGDT_COUNT] = {L"OK",    L"Cancel",   L"Yes",      L"No",
                                                     L"Close", L"Maximize", L"Minimize", L"Restore"};

// Sprite numbers of the icon glyphs in the built-in font's bank.
constexpr std::uint32_t DefaultIcons[EGDI_COUNT] = {225, 226, 227, 228, 242, 229, 230, 231, 232, 232, 233, 234,
                                                    235, 236, 237, 238, 239, 240, 241, 243, 244, 245, 246};

constexpr float ShadeFactor = 0.6f;
constexpr float DarkenFactor = 0.8f;

std::uint32_t toChannel(float value) { return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 255.0f)); }

float guiSkinChannel(video::SColor color, int index)
{
    switch (index) {
    case 0:
        return static_cast<float>(color.getRed());
    case 1:
        return static_cast<float>(color.getGreen());
    case 2:
        return static_cast<float>(color.getBlue());
    default:
        return static_cast<float>(color.getAlpha());
    }
}

} // namespace

const float CGUISkin::LightFactorSmall = 1.0f - 0.9f;
const float CGUISkin::LightFactorLarge = 1.0f - 0.8f;

CGUISkin::CGUISkin(EGUI_SKIN_TYPE type, video::IVideoDriver* driver)
    : Driver(driver), UseGradient(type == EGST_WINDOWS_METALLIC || type == EGST_BURNING_SKIN), Type(type)
{
    const int column = type == EGST_WINDOWS_CLASSIC || type == EGST_WINDOWS_METALLIC ? 0 : 1;
    for (std::uint32_t i = 0; i < EGDC_COUNT; ++i)
        Colors[i] = argb(DefaultColors[column][i]);
    std::copy(std::begin(DefaultSizes[column]), std::end(DefaultSizes[column]), Sizes);
    for (std::uint32_t i = 0; i < EGDT_COUNT; ++i)
        Texts[i] = DefaultTexts[i];
    std::copy(std::begin(DefaultIcons), std::end(DefaultIcons), Icons);
}

CGUISkin::~CGUISkin() = default;

video::SColor CGUISkin::getColor(EGUI_DEFAULT_COLOR color) const
{
    return color < EGDC_COUNT ? Colors[color] : video::SColor(0);
}

void CGUISkin::setColor(EGUI_DEFAULT_COLOR which, video::SColor newColor)
{
    if (which < EGDC_COUNT)
        Colors[which] = newColor;
}

std::int32_t CGUISkin::getSize(EGUI_DEFAULT_SIZE size) const { return size < EGDS_COUNT ? Sizes[size] : 0; }

void CGUISkin::setSize(EGUI_DEFAULT_SIZE which, std::int32_t size)
{
    if (which < EGDS_COUNT)
        Sizes[which] = size;
}

const wchar_t* CGUISkin::getDefaultText(EGUI_DEFAULT_TEXT text) const
{
    return Texts[text < EGDT_COUNT ? text : EGDT_MSG_BOX_OK].c_str();
}

void CGUISkin::setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* newText)
{
    if (which < EGDT_COUNT)
        Texts[which] = newText ? newText : L"";
}

boost::intrusive_ptr<IGUIFont> CGUISkin::getFont(EGUI_DEFAULT_FONT which) const
{
    if (which < EGDF_COUNT && Fonts[which])
        return Fonts[which];
    return Fonts[EGDF_DEFAULT];
}

void CGUISkin::setFont(const boost::intrusive_ptr<IGUIFont>& font, EGUI_DEFAULT_FONT which)
{
    if (which < EGDF_COUNT)
        Fonts[which] = font;
}

std::uint32_t CGUISkin::getIcon(EGUI_DEFAULT_ICON icon) const { return icon < EGDI_COUNT ? Icons[icon] : 0; }

void CGUISkin::setIcon(EGUI_DEFAULT_ICON icon, std::uint32_t index)
{
    if (icon < EGDI_COUNT)
        Icons[icon] = index;
}

video::SColor CGUISkin::shade(video::SColor from, video::SColor to, float factor)
{
    std::uint32_t out[4];
    for (int i = 0; i < 4; ++i) {
        const float a = guiSkinChannel(from, i);
        out[i] = toChannel(a + (guiSkinChannel(to, i) - a) * factor);
    }
    return video::SColor(out[0], out[1], out[2], out[3]);
}

video::SColor CGUISkin::lighten(video::SColor color, float factor)
{
    return shade(color, video::SColor(255, 255, 255, 255), factor);
}

video::SColor CGUISkin::darken(video::SColor color)
{
    std::uint32_t out[3];
    for (int i = 0; i < 3; ++i) {
        const float x = guiSkinChannel(color, i);
        out[i] = toChannel(x - x * DarkenFactor);
    }
    const float a = guiSkinChannel(color, 3);
    return video::SColor(out[0], out[1], out[2], toChannel(a + (255.0f - a) * DarkenFactor));
}

void CGUISkin::fill(const core::recti& rect, video::SColor color, const core::recti* clip)
{
    Driver->draw2DRectangle(color, rect, clip);
}

void CGUISkin::gradient(const core::recti& rect, video::SColor ul, video::SColor ll, video::SColor ur,
                        video::SColor lr, const core::recti* clip)
{
    // The driver's fill takes the corners as upper-left, lower-left,
    // upper-right, lower-right.
    Driver->draw2DRectangle(rect, ul, ll, ur, lr, clip);
}

void CGUISkin::drawButtonFace(const core::recti& face, const core::recti* clip)
{
    const video::SColor faceColor = getColor(EGDC_3D_FACE);
    if (!UseGradient) {
        fill(face, faceColor, clip);
        return;
    }
    const video::SColor shaded = shade(faceColor, getColor(EGDC_3D_DARK_SHADOW), ShadeFactor);
    gradient(face, faceColor, faceColor, shaded, shaded, clip);
}

void CGUISkin::draw3DButtonPane(IGUIElement* element, const core::recti& area, const core::recti* clip)
{
    const core::recti r = drawable(area);
    if (!Driver)
        return;
    const std::int32_t x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
    const std::int32_t x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
    if (Type == EGST_BURNING_SKIN) {
        draw3DSunkenPane(element, lighten(getColor(EGDC_WINDOW), LightFactorSmall), false, true,
                         core::recti(x1 - 1, y1 - 1, x2 + 1, y2 + 1), clip);
        return;
    }
    fill(core::recti(x1, y1, x2, y2), getColor(EGDC_3D_DARK_SHADOW), clip);
    fill(core::recti(x1, y1, x2 - 1, y2 - 1), getColor(EGDC_3D_HIGH_LIGHT), clip);
    fill(core::recti(x1 + 1, y1 + 1, x2 - 1, y2 - 1), getColor(EGDC_3D_SHADOW), clip);
    drawButtonFace(core::recti(x1 + 1, y1 + 1, x2 - 2, y2 - 2), clip);
}

void CGUISkin::draw3DButtonPanePressed(IGUIElement*, const core::recti& area, const core::recti* clip)
{
    const core::recti r = drawable(area);
    if (!Driver)
        return;
    const std::int32_t x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
    const std::int32_t x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
    fill(core::recti(x1, y1, x2, y2), getColor(EGDC_3D_HIGH_LIGHT), clip);
    fill(core::recti(x1, y1, x2 - 1, y2 - 1), getColor(EGDC_3D_DARK_SHADOW), clip);
    fill(core::recti(x1 + 1, y1 + 1, x2 - 1, y2 - 1), getColor(EGDC_3D_SHADOW), clip);
    drawButtonFace(core::recti(x1 + 2, y1 + 2, x2 - 1, y2 - 1), clip);
}

void CGUISkin::draw3DSunkenPane(IGUIElement*, video::SColor bgcolor, bool flat, bool fillBackGround,
                                const core::recti& area, const core::recti* clip)
{
    const core::recti r = drawable(area);
    if (!Driver)
        return;
    const std::int32_t x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
    const std::int32_t x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
    if (flat) {
        if (fillBackGround)
            fill(r, bgcolor, clip);
        fill(core::recti(x1, y1, x2, y1 + 1), getColor(EGDC_3D_SHADOW), clip);
        fill(core::recti(x1, y1, x1 + 1, y2), getColor(EGDC_3D_SHADOW), clip);
        fill(core::recti(x2 - 1, y1, x2, y2), getColor(EGDC_3D_HIGH_LIGHT), clip);
        fill(core::recti(x1, y2 - 1, x2, y2), getColor(EGDC_3D_HIGH_LIGHT), clip);
        return;
    }
    if (fillBackGround)
        fill(r, getColor(EGDC_3D_HIGH_LIGHT), clip);
    fill(core::recti(x1, y1, x2 - 1, y2 - 1), getColor(EGDC_3D_SHADOW), clip);
    fill(core::recti(x1 + 1, y1 + 1, x2 - 1, y2 - 1), getColor(EGDC_3D_LIGHT), clip);
    fill(core::recti(x1 + 1, y1 + 1, x2 - 2, y2 - 2), getColor(EGDC_3D_DARK_SHADOW), clip);
    fill(core::recti(x1 + 2, y1 + 2, x2 - 2, y2 - 2), bgcolor, clip);
}

void CGUISkin::drawPaneFrame(const core::recti& area, const core::recti* clip)
{
    const core::recti r = drawable(area);
    const std::int32_t x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
    const std::int32_t x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
    fill(core::recti(x1, y1, x2, y1 + 1), getColor(EGDC_3D_HIGH_LIGHT), clip);
    fill(core::recti(x1, y1, x1 + 1, y2), getColor(EGDC_3D_HIGH_LIGHT), clip);
    fill(core::recti(x2 - 1, y1, x2, y2), getColor(EGDC_3D_DARK_SHADOW), clip);
    fill(core::recti(x2 - 2, y1 + 1, x2 - 1, y2 - 1), getColor(EGDC_3D_SHADOW), clip);
    fill(core::recti(x1, y2 - 1, x2, y2), getColor(EGDC_3D_DARK_SHADOW), clip);
    fill(core::recti(x1 + 1, y2 - 2, x2 - 1, y2 - 1), getColor(EGDC_3D_SHADOW), clip);
}

core::recti CGUISkin::draw3DWindowBackground(IGUIElement*, bool drawTitleBar, video::SColor titleBarColor,
                                             const core::recti& area, const core::recti* clip)
{
    const core::recti r = drawable(area);
    if (!Driver)
        return r;
    const std::int32_t x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
    const std::int32_t x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
    drawPaneFrame(r, clip);

    const core::recti body(x1 + 1, y1 + 1, x2 - 2, y2 - 2);
    const video::SColor face = getColor(EGDC_3D_FACE);
    if (!UseGradient) {
        fill(body, face, clip);
    } else if (Type == EGST_BURNING_SKIN) {
        const video::SColor window = getColor(EGDC_WINDOW);
        const video::SColor light1 = lighten(window, LightFactorSmall);
        const video::SColor light2 = lighten(window, LightFactorLarge);
        gradient(body, light1, light1, light2, light2, clip);
    } else {
        gradient(body, face, face, face, getColor(EGDC_3D_SHADOW), clip);
    }

    const core::recti title(x1 + 2, y1 + 2, x2 - 2, saturate(std::int64_t(y1) + 4 + getSize(EGDS_WINDOW_BUTTON_WIDTH)));
    if (drawTitleBar) {
        if (Type == EGST_BURNING_SKIN) {
            const video::SColor light = lighten(titleBarColor, LightFactorLarge);
            gradient(title, titleBarColor, titleBarColor, light, light, clip);
        } else {
            const video::SColor dark = darken(titleBarColor);
            gradient(title, titleBarColor, dark, titleBarColor, dark, clip);
        }
    }
    return title;
}

void CGUISkin::draw3DMenuPane(IGUIElement* element, const core::recti& area, const core::recti* clip)
{
    const core::recti r = drawable(area);
    if (!Driver)
        return;
    const std::int32_t x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
    const std::int32_t x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
    if (Type == EGST_BURNING_SKIN) {
        draw3DButtonPane(element, core::recti(x1, y1 - 3, x2, y2), clip);
        return;
    }
    drawPaneFrame(r, clip);
    const core::recti body(x1 + 1, y1 + 1, x2 - 2, y2 - 2);
    const video::SColor face = getColor(EGDC_3D_FACE);
    if (!UseGradient) {
        fill(body, face, clip);
        return;
    }
    const video::SColor shadow = getColor(EGDC_3D_SHADOW);
    gradient(body, face, face, shadow, shadow, clip);
}

void CGUISkin::draw3DToolBar(IGUIElement*, const core::recti& area, const core::recti* clip)
{
    const core::recti r = drawable(area);
    if (!Driver)
        return;
    const std::int32_t x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
    const std::int32_t x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
    fill(core::recti(x1, y2 - 1, x2, y2), getColor(EGDC_3D_SHADOW), clip);
    video::SColor face = getColor(EGDC_3D_FACE);
    video::SColor shadow = getColor(EGDC_3D_SHADOW);
    if (!UseGradient) {
        fill(core::recti(x1, y1, x2, y2 - 1), face, clip);
    } else if (Type == EGST_BURNING_SKIN) {
        face.setAlpha(face.getAlpha() | 0xF0);
        shadow.setAlpha(shadow.getAlpha() | 0xF0);
        gradient(r, face, shadow, face, shadow, clip);
    } else {
        gradient(core::recti(x1, y1, x2, y2 - 1), face, face, shadow, shadow, clip);
    }
}

void CGUISkin::draw3DTabButton(IGUIElement*, bool, const core::recti& area, const core::recti* clip,
                               std::int32_t alignment)
{
    const core::recti r = drawable(area);
    if (!Driver)
        return;
    const std::int32_t x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
    const std::int32_t x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
    if (alignment == 0) {
        fill(core::recti(x1 + 1, y1, x2 - 2, y1 + 1), getColor(EGDC_3D_HIGH_LIGHT), clip);
        fill(core::recti(x1, y1 + 1, x1 + 1, y2), getColor(EGDC_3D_HIGH_LIGHT), clip);
        fill(core::recti(x1 + 1, y1 + 1, x2 - 2, y2), getColor(EGDC_3D_FACE), clip);
        fill(core::recti(x2 - 2, y1 + 1, x2 - 1, y2), getColor(EGDC_3D_SHADOW), clip);
        fill(core::recti(x2 - 1, y1 + 2, x2, y2), getColor(EGDC_3D_DARK_SHADOW), clip);
        return;
    }
    fill(core::recti(x1 + 1, y2 - 1, x2 - 2, y2), getColor(EGDC_3D_HIGH_LIGHT), clip);
    fill(core::recti(x1, y1, x1 + 1, y2 - 1), getColor(EGDC_3D_HIGH_LIGHT), clip);
    fill(core::recti(x1 + 1, y1 - 1, x2 - 2, y2 - 1), getColor(EGDC_3D_FACE), clip);
    fill(core::recti(x2 - 2, y1 - 1, x2 - 1, y2 - 1), getColor(EGDC_3D_SHADOW), clip);
    fill(core::recti(x2 - 1, y1 - 1, x2, y2 - 2), getColor(EGDC_3D_DARK_SHADOW), clip);
}

void CGUISkin::draw3DTabBody(IGUIElement*, bool border, bool background, const core::recti& area,
                             const core::recti* clip, std::int32_t tabHeight, std::int32_t alignment)
{
    const core::recti r = drawable(area);
    if (!Driver)
        return;
    const std::int32_t h = tabHeight == -1 ? getSize(EGDS_BUTTON_HEIGHT) : tabHeight;
    const std::int32_t x1 = r.UpperLeftCorner.X, y1 = r.UpperLeftCorner.Y;
    const std::int32_t x2 = r.LowerRightCorner.X, y2 = r.LowerRightCorner.Y;
    if (border) {
        if (alignment == 0) {
            fill(core::recti(x1, y1 + 2 + h, x1 + 1, y2), getColor(EGDC_3D_HIGH_LIGHT), clip);
            fill(core::recti(x2 - 1, y1 + 2 + h, x2, y2), getColor(EGDC_3D_SHADOW), clip);
            fill(core::recti(x1, y2 - 1, x2, y2), getColor(EGDC_3D_SHADOW), clip);
        } else {
            fill(core::recti(x1, y1, x1 + 1, y2 - 2 - h), getColor(EGDC_3D_HIGH_LIGHT), clip);
            fill(core::recti(x2 - 1, y1, x2, y2 - 2 - h), getColor(EGDC_3D_SHADOW), clip);
            fill(core::recti(x1, y1, x2, y1 + 1), getColor(EGDC_3D_HIGH_LIGHT), clip);
        }
    }
    if (!background)
        return;
    const core::recti inner = alignment == 0 ? core::recti(x1 + 1, y1 + 2 + h, x2 - 1, y2 - 1)
                                            : core::recti(x1 + 1, y1 + 1, x2 - 1, y2 - 2 - h);
    const video::SColor face = getColor(EGDC_3D_FACE);
    if (!UseGradient) {
        fill(inner, face, clip);
        return;
    }
    const video::SColor shadow = getColor(EGDC_3D_SHADOW);
    gradient(inner, face, face, shadow, shadow, clip);
}

void CGUISkin::drawIcon(IGUIElement*, EGUI_DEFAULT_ICON icon, const core::vector2di& position,
                        std::uint32_t starttime, std::uint32_t currenttime, bool loop, const core::recti* clip)
{
    // Kinds outside the table have no sprite of their own: nothing is drawn.
    if (!SpriteBank || icon >= EGDI_COUNT)
        return;
    SpriteBank->draw2DSprite(Icons[icon], position, clip, video::SColor(0, 0, 0, 255), starttime, currenttime, loop,
                             true);
}

void CGUISkin::draw2DRectangle(IGUIElement*, video::SColor color, const core::recti& pos, const core::recti* clip)
{
    if (Driver)
        fill(pos, color, clip);
}

void CGUISkin::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions*) const
{
    if (!out)
        return;
    const char* const* colors = getSkinColorNames();
    for (std::uint32_t i = 0; i < EGDC_COUNT; ++i)
        out->addColor(colors[i], Colors[i], false);
    const char* const* sizes = getSkinSizeNames();
    for (std::uint32_t i = 0; i < EGDS_COUNT; ++i)
        out->addInt(sizes[i], Sizes[i], false);
    const char* const* texts = getSkinTextNames();
    for (std::uint32_t i = 0; i < EGDT_COUNT; ++i)
        out->addStringW(texts[i], Texts[i].c_str(), false);
    const char* const* icons = getSkinIconNames();
    for (std::uint32_t i = 0; i < EGDI_COUNT; ++i)
        out->addInt(icons[i], static_cast<std::int32_t>(Icons[i]), false);
}

void CGUISkin::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions*)
{
    if (!in)
        return;
    const char* const* colors = getSkinColorNames();
    for (std::uint32_t i = 0; i < EGDC_COUNT; ++i)
        Colors[i] = in->getColor(colors[i]);
    const char* const* sizes = getSkinSizeNames();
    for (std::uint32_t i = 0; i < EGDS_COUNT; ++i)
        Sizes[i] = in->getInt(sizes[i]);
    const char* const* texts = getSkinTextNames();
    for (std::uint32_t i = 0; i < EGDT_COUNT; ++i)
        Texts[i] = in->getStringW(texts[i]);
    const char* const* icons = getSkinIconNames();
    for (std::uint32_t i = 0; i < EGDI_COUNT; ++i)
        Icons[i] = static_cast<std::uint32_t>(in->getInt(icons[i]));
}

} // namespace gui
} // namespace zanith
