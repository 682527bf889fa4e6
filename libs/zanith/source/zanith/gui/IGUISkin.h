/*
 * Defines what GUI elements ask a skin for and the interface that answers them. The enumerations
 * supply the keys: an element passes one to a getter for a colour, size, text, font or icon
 * number, and the matching setter changes what is stored under that key. The name tables give the
 * same kinds as strings, so that settings can be exchanged as named attributes. The draw
 * operations take the element, its rectangle and a clip from the caller, so the skin supplies the
 * look while the element keeps its own geometry.
 */
#pragma once

#include "zanith/core/rect.h"
#include "zanith/core/vector2d.h"
#include "zanith/gui/IGUIFont.h"
#include "zanith/gui/IGUISpriteBank.h"
#include "zanith/io/IAttributeExchangingObject.h"
#include "zanith/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace gui {

// Declared only, since the interface passes elements by pointer; code that calls into one needs
// its full header.
class IGUIElement;

enum EGUI_SKIN_TYPE : std::uint32_t
{
    EGST_WINDOWS_CLASSIC = 0,
    EGST_WINDOWS_METALLIC,
    EGST_BURNING_SKIN,
    // One past the last kind, here 3. The same holds for the closing entry of each enumeration
    // below, so a new kind belongs before it.
    EGST_COUNT
};

enum EGUI_DEFAULT_COLOR : std::uint32_t
{
    EGDC_3D_DARK_SHADOW = 0,
    EGDC_3D_SHADOW,
    EGDC_3D_FACE,
    EGDC_3D_HIGH_LIGHT,
    EGDC_3D_LIGHT,
    EGDC_ACTIVE_BORDER,
    EGDC_ACTIVE_CAPTION,
    EGDC_APP_WORKSPACE,
    EGDC_BUTTON_TEXT,
    EGDC_GRAY_TEXT,
    // A separate entry from EGDC_3D_HIGH_LIGHT: this one is 10, that one 3.
    EGDC_HIGH_LIGHT,
    EGDC_HIGH_LIGHT_TEXT,
    EGDC_INACTIVE_BORDER,
    EGDC_INACTIVE_CAPTION,
    EGDC_TOOLTIP,
    EGDC_TOOLTIP_BACKGROUND,
    EGDC_SCROLLBAR,
    EGDC_WINDOW,
    EGDC_WINDOW_SYMBOL,
    EGDC_ICON,
    EGDC_ICON_HIGH_LIGHT,
    // 21 colours, numbered 0 to 20; this value itself names no colour.
    EGDC_COUNT
};

enum EGUI_DEFAULT_SIZE : std::uint32_t
{
    EGDS_SCROLLBAR_SIZE = 0,
    EGDS_MENU_HEIGHT,
    EGDS_WINDOW_BUTTON_WIDTH,
    EGDS_CHECK_BOX_WIDTH,
    // With the height below, the size at which the environment's addMessageBox makes its box,
    // which is why that call needs a skin.
    EGDS_MESSAGE_BOX_WIDTH,
    EGDS_MESSAGE_BOX_HEIGHT,
    EGDS_BUTTON_WIDTH,
    EGDS_BUTTON_HEIGHT,
    EGDS_TEXT_DISTANCE_X,
    EGDS_TEXT_DISTANCE_Y,
    EGDS_COUNT
};

enum EGUI_DEFAULT_TEXT : std::uint32_t
{
    EGDT_MSG_BOX_OK = 0,
    EGDT_MSG_BOX_CANCEL,
    EGDT_MSG_BOX_YES,
    EGDT_MSG_BOX_NO,
    EGDT_WINDOW_CLOSE,
    EGDT_WINDOW_MAXIMIZE,
    EGDT_WINDOW_MINIMIZE,
    EGDT_WINDOW_RESTORE,
    EGDT_COUNT
};

enum EGUI_DEFAULT_ICON : std::uint32_t
{
    EGDI_WINDOW_MAXIMIZE = 0,
    EGDI_WINDOW_RESTORE,
    EGDI_WINDOW_CLOSE,
    EGDI_WINDOW_MINIMIZE,
    EGDI_WINDOW_RESIZE,
    EGDI_CURSOR_UP,
    EGDI_CURSOR_DOWN,
    EGDI_CURSOR_LEFT,
    EGDI_CURSOR_RIGHT,
    EGDI_MENU_MORE,
    EGDI_CHECK_BOX_CHECKED,
    EGDI_DROP_DOWN,
    EGDI_SMALL_CURSOR_UP,
    EGDI_SMALL_CURSOR_DOWN,
    EGDI_RADIO_BUTTON_CHECKED,
    EGDI_MORE_LEFT,
    EGDI_MORE_RIGHT,
    EGDI_MORE_UP,
    EGDI_MORE_DOWN,
    EGDI_EXPAND,
    EGDI_COLLAPSE,
    EGDI_FILE,
    EGDI_DIRECTORY,
    EGDI_COUNT
};

enum EGUI_DEFAULT_FONT : std::uint32_t
{
    // The entry that getFont falls back on for a kind without a font of its own; createSkin puts
    // the built-in font here.
    EGDF_DEFAULT = 0,
    EGDF_BUTTON,
    EGDF_WINDOW,
    EGDF_MENU,
    EGDF_TOOLTIP,
    EGDF_COUNT
};

// The name tables of the kinds above, each ended by null: the skin-type
// literals of the environment's "Skin" attribute and the attribute names of
// the skin's own settings.
const char* const* getSkinTypeNames();
// No length comes with the table, so a reader walks it until the null entry. The same goes for the
// tables below.
const char* const* getSkinColorNames();
const char* const* getSkinSizeNames();
const char* const* getSkinTextNames();
const char* const* getSkinIconNames();
const char* const* getSkinFontNames();

// The look of the GUI: colours, sizes, default texts, fonts and icons that
// elements ask for, and the bevelled panes they draw through it. The element
// arguments name the element being drawn.
class IGUISkin : public virtual io::IAttributeExchangingObject
{
public:
    virtual video::SColor getColor(EGUI_DEFAULT_COLOR color) const = 0;
    virtual void setColor(EGUI_DEFAULT_COLOR which, video::SColor newColor) = 0;
    // Signed, so subtracting a size may go below zero: 10 - 16 gives -6 instead of wrapping.
    virtual std::int32_t getSize(EGUI_DEFAULT_SIZE size) const = 0;
    virtual const wchar_t* getDefaultText(EGUI_DEFAULT_TEXT text) const = 0;
    virtual void setDefaultText(EGUI_DEFAULT_TEXT which, const wchar_t* newText) = 0;
    virtual void setSize(EGUI_DEFAULT_SIZE which, std::int32_t size) = 0;
    // The font of that kind, or the default font when it has none.
    virtual boost::intrusive_ptr<IGUIFont> getFont(EGUI_DEFAULT_FONT which = EGDF_DEFAULT) const = 0;
    // Without a kind this replaces the default font, and so also what getFont answers for kinds
    // that have none. Default arguments follow the static type of the call, so an override should
    // repeat the same one.
    virtual void setFont(const boost::intrusive_ptr<IGUIFont>& font, EGUI_DEFAULT_FONT which = EGDF_DEFAULT) = 0;
    virtual IGUISpriteBankPtr getSpriteBank() const = 0;
    virtual void setSpriteBank(const IGUISpriteBankPtr& bank) = 0;
    // A number and not a picture: it has meaning only together with the sprite bank in use, so a
    // bank with another layout needs its icons set again.
    virtual std::uint32_t getIcon(EGUI_DEFAULT_ICON icon) const = 0;
    virtual void setIcon(EGUI_DEFAULT_ICON icon, std::uint32_t index) = 0;

    virtual void draw3DButtonPane(IGUIElement* element, const core::recti& rect, const core::recti* clip) = 0;
    virtual void draw3DButtonPanePressed(IGUIElement* element, const core::recti& rect, const core::recti* clip) = 0;
    virtual void draw3DSunkenPane(IGUIElement* element, video::SColor bgcolor, bool flat, bool fillBackGround,
                                  const core::recti& rect, const core::recti* clip) = 0;
    // The title bar's rectangle.
    virtual core::recti draw3DWindowBackground(IGUIElement* element, bool drawTitleBar, video::SColor titleBarColor,
                                               const core::recti& rect, const core::recti* clip) = 0;
    virtual void draw3DMenuPane(IGUIElement* element, const core::recti& rect, const core::recti* clip) = 0;
    virtual void draw3DToolBar(IGUIElement* element, const core::recti& rect, const core::recti* clip) = 0;
    // Alignment 0: the tabs sit above the body; any other value: below it.
    virtual void draw3DTabButton(IGUIElement* element, bool active, const core::recti& rect, const core::recti* clip,
                                 std::int32_t alignment) = 0;
    // A tab height of -1 stands for the button height.
    virtual void draw3DTabBody(IGUIElement* element, bool border, bool background, const core::recti& rect,
                               const core::recti* clip, std::int32_t tabHeight, std::int32_t alignment) = 0;
    // Both times come from the caller and must be read from the same clock.
    virtual void drawIcon(IGUIElement* element, EGUI_DEFAULT_ICON icon, const core::vector2di& position,
                          std::uint32_t starttime, std::uint32_t currenttime, bool loop, const core::recti* clip) = 0;
    virtual void draw2DRectangle(IGUIElement* element, video::SColor color, const core::recti& pos,
                                 const core::recti* clip) = 0;
    // 255 lies outside the skin types 0 to 2, so a skin that does not override this matches none
    // of them. Check the value against EGST_COUNT before using it as an index.
    virtual std::uint32_t getType() const { return 255; }
};

using IGUISkinPtr = boost::intrusive_ptr<IGUISkin>;

} // namespace gui
} // namespace zanith
