#pragma once

#include "zanith/core/vector2d.h"
#include "zanith/gui/IGUIElement.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/CGUITTFont.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace brum {
struct CoreEvent;
}

namespace zanith {
namespace gui {

// The GUI environment and, through its element part, the root of its tree.
// The engine device registers it for key and mouse input; GUI events that
// climb to the root go on to the application's receivers.
//
// It carries two reference counts on purpose: the environment's own, which
// decides its life, and the root element's, which the tree's holders (hover,
// searches) use and which never reaches zero. Each is reached through its
// interface, so the compiler's note that the element's count cannot be named
// directly is expected.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winaccessible-base"
#endif
class CGUIEnvironment : public IGUIEnvironment, public IGUIElement
{
public:
    // Any of the three may be null. The root covers the driver's screen (the
    // current render target), or nothing without a driver.
    CGUIEnvironment(const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                    const boost::intrusive_ptr<video::IVideoDriver>& driver,
                    const boost::intrusive_ptr<IOSOperator>& osOperator);
    ~CGUIEnvironment() override;

    // The environment's own count, not the root element's.
    void grab() const { static_cast<const IGUIEnvironment*>(this)->grab(); }
    void drop() const { static_cast<const IGUIEnvironment*>(this)->drop(); }
    std::int32_t getReferenceCount() const { return static_cast<const IGUIEnvironment*>(this)->getReferenceCount(); }

    // Both the framework's input entry and the root element's handler.
    bool OnEvent(const brum::CoreEvent& event) override;
    void onPostRender(std::uint32_t time) override;

    void drawAll() override;
    bool setFocus(const IGUIElementPtr& element) override;
    IGUIElementPtr getFocus() const override { return Focus; }
    bool removeFocus(const IGUIElementPtr& element) override;
    bool hasFocus(const IGUIElement* element) const override { return Focus.get() == element; }
    video::IVideoDriver* getVideoDriver() const override { return Driver.get(); }
    io::IFileSystem* getFileSystem() const override { return FileSystem.get(); }
    IOSOperator* getOSOperator() const override { return Operator.get(); }
    void clear() override;
    IGUIElementPtr getElementById(std::int32_t id, IGUIElement* start = nullptr) override;
    IGUIElementPtr getElementByName(const char* name, IGUIElement* start = nullptr) override;
    IGUIElementPtr getRootGUIElement() override { return IGUIElementPtr(this); }

    IGUIElementFactory* getDefaultGUIElementFactory() const override { return getGUIElementFactory(0); }
    void registerGUIElementFactory(const boost::intrusive_ptr<IGUIElementFactory>& factory) override;
    std::uint32_t getRegisteredGUIElementFactories() const override
    {
        return static_cast<std::uint32_t>(Factories.size());
    }
    IGUIElementFactory* getGUIElementFactory(std::uint32_t index) const override;
    IGUIElementPtr addGUIElement(const char* typeName, IGUIElement* parent = nullptr) override;
    IGUIButtonPtr addButton(const core::recti& rectangle, IGUIElement* parent = nullptr, std::int32_t id = -1,
                            const wchar_t* text = nullptr, const wchar_t* toolTipText = nullptr) override;
    IGUIWindowPtr addWindow(const core::recti& rectangle, bool modal = false, const wchar_t* text = nullptr,
                            IGUIElement* parent = nullptr, std::int32_t id = -1) override;
    IGUIElementPtr addModalScreen(IGUIElement* parent) override;
    IGUIWindowPtr addMessageBox(const wchar_t* caption, const wchar_t* text = nullptr, bool modal = true,
                                std::uint32_t flags = EMBF_OK, IGUIElement* parent = nullptr,
                                std::int32_t id = -1) override;
    IGUIScrollBarPtr addScrollBar(bool horizontal, const core::recti& rectangle, IGUIElement* parent = nullptr,
                                  std::int32_t id = -1) override;
    IGUIImagePtr addImage(const boost::intrusive_ptr<video::ITexture>& image, const core::vector2di& position,
                          bool useAlphaChannel = true, IGUIElement* parent = nullptr, std::int32_t id = -1,
                          const wchar_t* text = nullptr) override;
    IGUIImagePtr addImage(const core::recti& rectangle, IGUIElement* parent = nullptr, std::int32_t id = -1,
                          const wchar_t* text = nullptr) override;
    IGUICheckBoxPtr addCheckBox(bool checked, const core::recti& rectangle, IGUIElement* parent = nullptr,
                                std::int32_t id = -1, const wchar_t* text = nullptr) override;
    IGUIInOutFaderPtr addInOutFader(const core::recti* rectangle = nullptr, IGUIElement* parent = nullptr,
                                    std::int32_t id = -1) override;
    IGUIToolBarPtr addToolBar(IGUIElement* parent = nullptr, std::int32_t id = -1) override;
    boost::intrusive_ptr<IGUIStaticText> addStaticText(const wchar_t* text, const core::recti& rectangle,
                                                       bool border = false, bool wordWrap = true,
                                                       IGUIElement* parent = nullptr, std::int32_t id = -1,
                                                       bool fillBackground = false) override;
    IGUIEditBoxPtr addEditBox(const wchar_t* text, const core::recti& rectangle, bool border = true,
                              IGUIElement* parent = nullptr, std::int32_t id = -1) override;
    IGUISpinBoxPtr addSpinBox(const wchar_t* text, const core::recti& rectangle, IGUIElement* parent = nullptr,
                              std::int32_t id = -1) override;
    IGUITablePtr addTable(const core::recti& rectangle, IGUIElement* parent = nullptr, std::int32_t id = -1,
                          bool drawBackground = false) override;
    IGUITabControlPtr addTabControl(const core::recti& rectangle, IGUIElement* parent = nullptr,
                                    bool fillBackground = false, bool border = true, std::int32_t id = -1) override;
    IGUITabPtr addTab(const core::recti& rectangle, IGUIElement* parent = nullptr, std::int32_t id = -1) override;
    IGUIListBoxPtr addListBox(const core::recti& rectangle, IGUIElement* parent = nullptr, std::int32_t id = -1,
                              bool drawBackground = false) override;
    IGUIComboBoxPtr addComboBox(const core::recti& rectangle, IGUIElement* parent = nullptr,
                                std::int32_t id = -1) override;
    IGUIContextMenuPtr addContextMenu(const core::recti& rectangle, IGUIElement* parent = nullptr,
                                      std::int32_t id = -1) override;
    IGUIContextMenuPtr addMenu(IGUIElement* parent = nullptr, std::int32_t id = -1) override;
    IGUIMeshViewerPtr addMeshViewer(const core::recti& rectangle, IGUIElement* parent = nullptr, std::int32_t id = -1,
                                    const wchar_t* text = nullptr) override;
    IGUIFileOpenDialogPtr addFileOpenDialog(const wchar_t* title = nullptr, bool modal = true,
                                            IGUIElement* parent = nullptr, std::int32_t id = -1) override;
    IGUIColorSelectDialogPtr addColorSelectDialog(const wchar_t* title = nullptr, bool modal = true,
                                                  IGUIElement* parent = nullptr, std::int32_t id = -1) override;

    IGUISkinPtr getSkin() const override { return Skin; }
    void setSkin(const IGUISkinPtr& skin) override { Skin = skin; }
    IGUISkinPtr createSkin(EGUI_SKIN_TYPE type) override;

    boost::intrusive_ptr<IGUIFont> getFont(const char* fileName) override;
    boost::intrusive_ptr<IGUIFont> getFont(const io::IReadFilePtr& file) override;
    boost::intrusive_ptr<IGUIFont> getBuiltInFont() const override;
    boost::intrusive_ptr<IGUITTFont> getTTFont(const char* fileName, std::uint32_t size) override;
    boost::intrusive_ptr<IGUITTFont> getTTFont(const io::IReadFilePtr& file, std::uint32_t size) override;
    bool removeTTFont(const char* fileName, std::uint32_t size) override;
    bool removeTTFont(const io::IReadFilePtr& file, std::uint32_t size) override;
    bool removeTTFace(const char* fileName) override;
    bool removeTTFace(const io::IReadFilePtr& file) override;

    IGUISpriteBankPtr getSpriteBank(const char* fileName) override;
    IGUISpriteBankPtr addEmptySpriteBank(const char* name) override;

    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    bool saveGUI(const char* fileName, IGUIElement* start = nullptr) override;
    bool saveGUI(const io::IWriteFilePtr& file, IGUIElement* start = nullptr) override;
    bool loadGUI(const char* fileName, IGUIElement* parent = nullptr) override;
    bool loadGUI(const io::IReadFilePtr& file, IGUIElement* parent = nullptr) override;
    void writeGUIElement(io::IXMLWriter* writer, IGUIElement* element) override;
    void readGUIElement(io::IZanithXMLReader<wchar_t, IReferenceCounted>* reader, IGUIElement* parent) override;

    // Elements of a GUI file nested deeper than this are not read: each level
    // costs the reader, and later the drawing and placing of the tree, a
    // level of the stack.
    static constexpr std::uint32_t MaxGUIFileNesting = 64;

    // The name under which the built-in font is kept.
    static constexpr const char* BuiltInFontName = "#DefaultFont";

    // The pointer position of the last mouse event.
    const core::vector2di& getLastHoveredMousePos() const { return LastHoveredMousePos; }
    IGUIElementPtr getHovered() const { return Hovered; }
    // The tooltip being shown, or null.
    const boost::intrusive_ptr<IGUIStaticText>& getToolTip() const { return ToolTipElement; }

private:
    // Caches kept in byte order of their names.
    template <class Object>
    using SNamedEntries = std::vector<std::pair<std::string, boost::intrusive_ptr<Object>>>;

    // Makes the built-in font from the image in the program, or logs why not.
    void loadBuiltInFont();
    // The parent of a new dialog: parent (the root when null) or, when modal,
    // a new modal screen made in it, held by screen until the dialog is in it.
    IGUIElement* dialogParent(IGUIElement* parent, bool modal, IGUIElementPtr& screen);
    // A new font named name loaded by load, kept under key; null when it fails.
    // The font of size over the face under key, loading the face with load.
    template <class Load>
    boost::intrusive_ptr<IGUITTFont> addTTFont(const std::string& key, std::uint32_t size, const Load& load);
    template <class Load>
    boost::intrusive_ptr<IGUIFont> addFont(const std::string& key, const char* name, const Load& load);

    // The element at the reader's position, depth levels down in its file.
    void readGUIElement(io::IZanithXMLReader<wchar_t, IReferenceCounted>* reader, IGUIElement* parent,
                        std::uint32_t depth);
    // Reads the reader's "attributes" element into element, or past it when null.
    void readAttributeBlock(io::IZanithXMLReader<wchar_t, IReferenceCounted>* reader, IGUIElement* element);

    bool handleEvent(const brum::CoreEvent& event);
    bool handleMouse(const brum::CoreEvent& event);
    bool handleKey(const brum::CoreEvent& event);
    // Gives event to element while holding it: the handler may remove it.
    static bool deliver(const IGUIElementPtr& element, const brum::CoreEvent& event);
    // A focus or hover event of kind about caller, with other as the second party.
    static bool notify(const IGUIElementPtr& caller, std::int32_t kind, IGUIElement* other);
    void updateHoveredElement(const core::vector2di& position);
    // The tab stop that the navigation key moves to, or null.
    IGUIElementPtr findNextFocus(bool reverse, bool group);
    // The width and height of the driver's current render target.
    core::dimension2di getScreenSize() const;

    std::uint32_t ToolTipEnterTime = 0;
    std::uint32_t ToolTipLaunchTime = 1000;
    boost::intrusive_ptr<IGUIStaticText> ToolTipElement;
    SNamedEntries<IGUIFont> Fonts;
    SNamedEntries<IGUISpriteBank> Banks;
    SNamedEntries<CGUITTFace> TTFaces;
    // By name, then size.
    std::vector<std::pair<std::pair<std::string, std::uint32_t>, boost::intrusive_ptr<CGUITTFont>>> TTFonts;
    std::vector<boost::intrusive_ptr<IGUIElementFactory>> Factories;
    boost::intrusive_ptr<video::IVideoDriver> Driver;
    IGUIElementPtr Hovered;
    IGUIElementPtr Focus;
    IGUISkinPtr Skin;
    core::vector2di LastHoveredMousePos;
    boost::intrusive_ptr<io::IFileSystem> FileSystem;
    boost::intrusive_ptr<IOSOperator> Operator;
    // The records being handled, innermost last: the same record arriving
    // again inside its own handling is not handled twice.
    std::vector<const brum::CoreEvent*> EventStack;
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Shared references to the environment count on its own count.
inline void intrusive_ptr_add_ref(const CGUIEnvironment* environment) { environment->grab(); }
inline void intrusive_ptr_release(const CGUIEnvironment* environment) { environment->drop(); }

} // namespace gui
} // namespace zanith
