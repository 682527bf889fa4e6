#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/gui/IGUIButton.h"
#include "zanith/gui/IGUICheckBox.h"
#include "zanith/gui/IGUIColorSelectDialog.h"
#include "zanith/gui/IGUIComboBox.h"
#include "zanith/gui/IGUIContextMenu.h"
#include "zanith/gui/IGUIEditBox.h"
#include "zanith/gui/IGUIFileOpenDialog.h"
#include "zanith/gui/IGUIFont.h"
#include "zanith/gui/IGUIImage.h"
#include "zanith/gui/IGUIInOutFader.h"
#include "zanith/gui/IGUIListBox.h"
#include "zanith/gui/IGUIMeshViewer.h"
#include "zanith/gui/IGUITTFont.h"
#include "zanith/gui/IGUIStaticText.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/IGUISpinBox.h"
#include "zanith/gui/IGUISpriteBank.h"
#include "zanith/gui/IGUIToolBar.h"
#include "zanith/gui/EMessageBoxFlags.h"
#include "zanith/gui/IGUIScrollBar.h"
#include "zanith/gui/IGUIWindow.h"
#include "zanith/gui/IGUITable.h"
#include "zanith/gui/IGUITabControl.h"
#include "zanith/io/IFileSystem.h"

#include "brum/EventReceiver.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {

class IOSOperator;
namespace io {
class IAttributes;
class IFileSystem;
struct SAttributeReadWriteOptions;
} // namespace io
namespace video {
class IVideoDriver;
}

namespace gui {

class IGUIElement;
class IGUIElementFactory;

// The names of GUI files: the XML element of the environment's root, that of
// every other element, and the XML attribute holding an element's kind name.
extern const wchar_t* const ZANITH_XML_FORMAT_GUI_ENV;
extern const wchar_t* const ZANITH_XML_FORMAT_GUI_ELEMENT;
extern const wchar_t* const ZANITH_XML_FORMAT_GUI_ELEMENT_ATTR_TYPE;

// The one object through which the GUI is used: the root of the element
// tree, the focus and the element under the pointer, input routing, the
// registered element factories, and the draw of the tree once per frame.
// Its own reference count decides its life; the root element's count is
// apart from it. Elements are passed and returned as shared references; a
// null parent or start element means the root.
class IGUIEnvironment : public IReferenceCounted, public brum::EventReceiver
{
public:
    // Fits the root to the driver's screen, draws the visible tree and passes
    // the engine time on. Begins no scene, sets no 2D mode and clears nothing.
    virtual void drawAll() = 0;
    // False when the element has the focus already, or when the element that
    // has it or the new one refuses the change.
    virtual bool setFocus(const boost::intrusive_ptr<IGUIElement>& element) = 0;
    virtual boost::intrusive_ptr<IGUIElement> getFocus() const = 0;
    virtual bool removeFocus(const boost::intrusive_ptr<IGUIElement>& element) = 0;
    virtual bool hasFocus(const IGUIElement* element) const = 0;
    virtual video::IVideoDriver* getVideoDriver() const = 0;
    virtual io::IFileSystem* getFileSystem() const = 0;
    virtual IOSOperator* getOSOperator() const = 0;
    // Removes every element below the root.
    virtual void clear() = 0;
    // Searches that include the start element itself.
    virtual boost::intrusive_ptr<IGUIElement> getElementById(std::int32_t id, IGUIElement* start = nullptr) = 0;
    virtual boost::intrusive_ptr<IGUIElement> getElementByName(const char* name, IGUIElement* start = nullptr) = 0;
    virtual boost::intrusive_ptr<IGUIElement> getRootGUIElement() = 0;

    virtual IGUIElementFactory* getDefaultGUIElementFactory() const = 0;
    virtual void registerGUIElementFactory(const boost::intrusive_ptr<IGUIElementFactory>& factory) = 0;
    virtual std::uint32_t getRegisteredGUIElementFactories() const = 0;
    virtual IGUIElementFactory* getGUIElementFactory(std::uint32_t index) const = 0;
    // The first element that a factory makes of that kind name; null when none.
    virtual boost::intrusive_ptr<IGUIElement> addGUIElement(const char* typeName, IGUIElement* parent = nullptr) = 0;
    // The add operations: each makes one element under parent (the root when
    // null); a null text sets nothing.
    virtual IGUIButtonPtr addButton(const core::recti& rectangle, IGUIElement* parent = nullptr, std::int32_t id = -1,
                                    const wchar_t* text = nullptr, const wchar_t* toolTipText = nullptr) = 0;
    // A modal window or message box sits in a new modal screen made in parent.
    virtual IGUIWindowPtr addWindow(const core::recti& rectangle, bool modal = false, const wchar_t* text = nullptr,
                                    IGUIElement* parent = nullptr, std::int32_t id = -1) = 0;
    // Over the whole of parent.
    virtual IGUIElementPtr addModalScreen(IGUIElement* parent) = 0;
    // Centred in parent at the skin's message-box size; null without a skin.
    virtual IGUIWindowPtr addMessageBox(const wchar_t* caption, const wchar_t* text = nullptr, bool modal = true,
                                        std::uint32_t flags = EMBF_OK, IGUIElement* parent = nullptr,
                                        std::int32_t id = -1) = 0;
    virtual IGUIScrollBarPtr addScrollBar(bool horizontal, const core::recti& rectangle, IGUIElement* parent = nullptr,
                                          std::int32_t id = -1) = 0;
    // At position, as large as the texture (empty without one).
    virtual IGUIImagePtr addImage(const boost::intrusive_ptr<video::ITexture>& image, const core::vector2di& position,
                                  bool useAlphaChannel = true, IGUIElement* parent = nullptr, std::int32_t id = -1,
                                  const wchar_t* text = nullptr) = 0;
    virtual IGUIImagePtr addImage(const core::recti& rectangle, IGUIElement* parent = nullptr, std::int32_t id = -1,
                                  const wchar_t* text = nullptr) = 0;
    virtual IGUICheckBoxPtr addCheckBox(bool checked, const core::recti& rectangle, IGUIElement* parent = nullptr,
                                        std::int32_t id = -1, const wchar_t* text = nullptr) = 0;
    // Without a rectangle the fader covers the driver's screen.
    virtual IGUIInOutFaderPtr addInOutFader(const core::recti* rectangle = nullptr, IGUIElement* parent = nullptr,
                                            std::int32_t id = -1) = 0;
    virtual IGUIToolBarPtr addToolBar(IGUIElement* parent = nullptr, std::int32_t id = -1) = 0;
    // A static text under parent (the root when null).
    virtual boost::intrusive_ptr<IGUIStaticText> addStaticText(const wchar_t* text, const core::recti& rectangle,
                                                               bool border = false, bool wordWrap = true,
                                                               IGUIElement* parent = nullptr, std::int32_t id = -1,
                                                               bool fillBackground = false) = 0;
    // An edit box holding text (empty when null).
    virtual IGUIEditBoxPtr addEditBox(const wchar_t* text, const core::recti& rectangle, bool border = true,
                                      IGUIElement* parent = nullptr, std::int32_t id = -1) = 0;
    // A spin box whose edit box holds text.
    virtual IGUISpinBoxPtr addSpinBox(const wchar_t* text, const core::recti& rectangle, IGUIElement* parent = nullptr,
                                      std::int32_t id = -1) = 0;
    // A table that clips its background and does not select under a moving
    // pointer.
    virtual IGUITablePtr addTable(const core::recti& rectangle, IGUIElement* parent = nullptr, std::int32_t id = -1,
                                  bool drawBackground = false) = 0;
    virtual IGUITabControlPtr addTabControl(const core::recti& rectangle, IGUIElement* parent = nullptr,
                                            bool fillBackground = false, bool border = true, std::int32_t id = -1) = 0;
    // A tab of no control (number -1).
    virtual IGUITabPtr addTab(const core::recti& rectangle, IGUIElement* parent = nullptr, std::int32_t id = -1) = 0;
    // A list box with the skin's icons (the built-in font's without them).
    virtual IGUIListBoxPtr addListBox(const core::recti& rectangle, IGUIElement* parent = nullptr,
                                      std::int32_t id = -1, bool drawBackground = false) = 0;
    virtual IGUIComboBoxPtr addComboBox(const core::recti& rectangle, IGUIElement* parent = nullptr,
                                        std::int32_t id = -1) = 0;
    // A menu that takes the focus and leaves the tree when it loses it.
    virtual IGUIContextMenuPtr addContextMenu(const core::recti& rectangle, IGUIElement* parent = nullptr,
                                              std::int32_t id = -1) = 0;
    // A menu bar along the top of parent, as wide as it.
    virtual IGUIContextMenuPtr addMenu(IGUIElement* parent = nullptr, std::int32_t id = -1) = 0;
    // A mesh viewer whose text is never drawn.
    virtual IGUIMeshViewerPtr addMeshViewer(const core::recti& rectangle, IGUIElement* parent = nullptr,
                                            std::int32_t id = -1, const wchar_t* text = nullptr) = 0;
    // Dialogs centred in parent; a modal one sits in a new modal screen made
    // in parent.
    virtual IGUIFileOpenDialogPtr addFileOpenDialog(const wchar_t* title = nullptr, bool modal = true,
                                                    IGUIElement* parent = nullptr, std::int32_t id = -1) = 0;
    virtual IGUIColorSelectDialogPtr addColorSelectDialog(const wchar_t* title = nullptr, bool modal = true,
                                                          IGUIElement* parent = nullptr, std::int32_t id = -1) = 0;

    // The current skin; setting one releases the previous.
    virtual IGUISkinPtr getSkin() const = 0;
    virtual void setSkin(const IGUISkinPtr& skin) = 0;
    // A new skin of that type with the built-in font as its default font and
    // that font's sprite bank for its icons; not installed.
    virtual IGUISkinPtr createSkin(EGUI_SKIN_TYPE type) = 0;

    // Bitmap fonts, loaded once and kept by name (file names lower-cased);
    // null when the file does not load.
    virtual boost::intrusive_ptr<IGUIFont> getFont(const char* fileName) = 0;
    virtual boost::intrusive_ptr<IGUIFont> getFont(const io::IReadFilePtr& file) = 0;
    // The font made from the image in the program, or null when it did not load.
    virtual boost::intrusive_ptr<IGUIFont> getBuiltInFont() const = 0;

    // TrueType fonts, kept by lower-cased file name and size over faces kept
    // by lower-cased file name; null when the face does not load.
    virtual boost::intrusive_ptr<IGUITTFont> getTTFont(const char* fileName, std::uint32_t size) = 0;
    virtual boost::intrusive_ptr<IGUITTFont> getTTFont(const io::IReadFilePtr& file, std::uint32_t size) = 0;
    // Forgets the font of that size, then its face when no other size uses it.
    virtual bool removeTTFont(const char* fileName, std::uint32_t size) = 0;
    virtual bool removeTTFont(const io::IReadFilePtr& file, std::uint32_t size) = 0;
    // Refused while a font of the face is kept.
    virtual bool removeTTFace(const char* fileName) = 0;
    virtual bool removeTTFace(const io::IReadFilePtr& file) = 0;

    // A registered sprite bank (names lower-cased); banks are never loaded
    // from files.
    virtual IGUISpriteBankPtr getSpriteBank(const char* fileName) = 0;
    // A new empty bank under name; null when the name is taken.
    virtual IGUISpriteBankPtr addEmptySpriteBank(const char* name) = 0;

    virtual void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const = 0;
    virtual void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) = 0;

    // GUI files: the tree from start (the root when null) with the skin when
    // start is the root. False when the file cannot be written or a write
    // fails; a save by name replaces the file whole or leaves it as it was.
    virtual bool saveGUI(const char* fileName, IGUIElement* start = nullptr) = 0;
    virtual bool saveGUI(const io::IWriteFilePtr& file, IGUIElement* start = nullptr) = 0;
    // Adds the file's elements under parent (the root when null); a whole-GUI
    // file read with a null parent also restores the skin. False only when
    // the file cannot be opened or read as XML; a file that ends early keeps
    // the elements read so far.
    virtual bool loadGUI(const char* fileName, IGUIElement* parent = nullptr) = 0;
    virtual bool loadGUI(const io::IReadFilePtr& file, IGUIElement* parent = nullptr) = 0;
    // One element with its attributes and the subtree of its children that
    // are not sub-elements.
    virtual void writeGUIElement(io::IXMLWriter* writer, IGUIElement* element) = 0;
    // The element at the reader's position and its subtree, under parent.
    virtual void readGUIElement(io::IZanithXMLReader<wchar_t, IReferenceCounted>* reader, IGUIElement* parent) = 0;
};

} // namespace gui
} // namespace zanith
