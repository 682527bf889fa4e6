/*
 * Runs the root of the GUI tree: it makes the elements, keeps the skin, fonts, faces and sprite
 * banks they share, and passes input on to them. Events enter through OnEvent, are sorted by type,
 * and go to the focused or hovered element, with focus and hover changes announced as events of
 * their own. Saving walks the tree into XML through writeGUIElement, and loading rebuilds it
 * through readGUIElement and the registered factories. The resource caches are vectors kept in
 * name order, so lookups and insertions must use the same ordering. drawAll is the per-frame entry
 * and also opens tooltips.
 */
#include "zanith/gui/CGUIEnvironment.h"

#include "zanith/IOSOperator.h"
#include "zanith/core/makeLower.h"
#include "zanith/core/toNarrow.h"
#include "zanith/core/toWideString.h"
#include "zanith/gui/BuiltInFontData.h"
#include "zanith/gui/CDefaultGUIElementFactory.h"
#include "zanith/gui/CGUIButton.h"
#include "zanith/gui/CGUICheckBox.h"
#include "zanith/gui/CGUIColorSelectDialog.h"
#include "zanith/gui/CGUIEditBox.h"
#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/CGUIFileOpenDialog.h"
#include "zanith/gui/CGUIFont.h"
#include "zanith/gui/CGUIImage.h"
#include "zanith/gui/CGUIInOutFader.h"
#include "zanith/gui/CGUIMessageBox.h"
#include "zanith/gui/CGUIModalScreen.h"
#include "zanith/gui/CGUIScrollBar.h"
#include "zanith/gui/CGUISkin.h"
#include "zanith/gui/CGUISpinBox.h"
#include "zanith/gui/CGUISpriteBank.h"
#include "zanith/gui/CGUIStaticText.h"
#include "zanith/gui/CGUIToolBar.h"
#include "zanith/gui/CGUIWindow.h"
#include "zanith/gui/CGUITab.h"
#include "zanith/gui/CGUITabControl.h"
#include "zanith/gui/CGUITable.h"
#include "zanith/gui/CGUIComboBox.h"
#include "zanith/gui/CGUIContextMenu.h"
#include "zanith/gui/CGUIListBox.h"
#include "zanith/gui/CGUIMenu.h"
#include "zanith/gui/CGUIMeshViewer.h"
#include "zanith/gui/saturate.h"
#include "zanith/io/CAttributes.h"
#include "zanith/io/CBrumReplaceWriteFile.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/io/CXMLAttributesReader.h"
#include "zanith/io/CXMLAttributesWriter.h"
#include "zanith/io/IAttributes.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/io/IReadFile.h"
#include "zanith/io/IXMLWriter.h"
#include "zanith/io/IZanithXMLReader.h"
#include "zanith/os/Printer.h"
#include "zanith/os/Timer.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/video/IVideoDriver.h"

#include "brum/App.h"
#include "brum/CoreEvent.h"
#include "brum/EventManager.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace zanith {
namespace gui {

// These three names are the file format: writeGUIElement writes them and readGUIElement compares
// against them, so a change to one makes files saved before it unreadable.
const wchar_t* const ZANITH_XML_FORMAT_GUI_ENV = L"zanith_gui";
const wchar_t* const ZANITH_XML_FORMAT_GUI_ELEMENT = L"element";
const wchar_t* const ZANITH_XML_FORMAT_GUI_ELEMENT_ATTR_TYPE = L"type";

namespace {

using XMLReader = io::IZanithXMLReader<wchar_t, IReferenceCounted>;

// The attribute block of a GUI file's element.
constexpr const wchar_t* AttributeBlockName = L"attributes";

// A null name matches nothing, so a reader's node name or a missing attribute can be passed in
// untested. The comparison is case-sensitive.
bool sameName(const wchar_t* name, const wchar_t* expected) { return name && std::wcscmp(name, expected) == 0; }

// The XML elements that stand for a GUI element.
bool isGUIElementName(const wchar_t* name)
{
    return sameName(name, ZANITH_XML_FORMAT_GUI_ELEMENT) || sameName(name, ZANITH_XML_FORMAT_GUI_ENV);
}

// Reads past the rest of the GUI element the reader stands on, the GUI
// elements nested in it included, without recursion.
void skipGUIElement(XMLReader& reader)
{
    // An element written empty has no closing tag to wait for; reading on would swallow the
    // siblings that follow it.
    if (reader.isEmptyElement())
        return;
    // Counts the GUI elements still open, starting with the one the reader stands on. For an
    // element holding one empty child and one child with a closing tag the count goes 1, 1, 2, 1,
    // 0, and the loop stops on the outer closing tag. The end of the input stops it as well.
    std::uint64_t open = 1;
    while (open != 0 && reader.read()) {
        // Tags of other names, such as attribute blocks, are passed over uncounted, so they cannot
        // upset the balance.
        if (!isGUIElementName(reader.getNodeName()))
            continue;
        if (reader.getNodeType() == io::EXNT_ELEMENT && !reader.isEmptyElement())
            ++open;
        else if (reader.getNodeType() == io::EXNT_ELEMENT_END)
            --open;
    }
}

// Passes every write on to a file and remembers whether one of them fell
// short, so that a save can tell the bytes it lost; the XML writer itself
// answers nothing.
class CCheckedWriteFile : public io::IWriteFile
{
public:
    explicit CCheckedWriteFile(const io::IWriteFilePtr& file) : File(file) {}

    std::int32_t write(const void* buffer, std::uint32_t size) override
    {
        // The sign is tested before the cast, because a negative answer cast to unsigned would
        // become a large count. Failed is never cleared, so a later complete write cannot hide an
        // earlier short one.
        const std::int32_t written = File->write(buffer, size);
        if (written < 0 || static_cast<std::uint32_t>(written) != size)
            Failed = true;
        return written;
    }
    void flush() override { File->flush(); }
    bool seek(std::int32_t position, bool relative) override { return File->seek(position, relative); }
    std::int32_t getPos() const override { return File->getPos(); }
    const char* getFileName() const override { return File->getFileName(); }
    const char* getFullFileName() const override { return File->getFullFileName(); }

    // Final only once the XML writer has been released, since until then it may still hold bytes
    // that have not passed through write.
    bool failed() const { return Failed; }

private:
    io::IWriteFilePtr File;
    bool Failed = false;
};

// The framework's key that moves the focus to the next tab stop.
constexpr std::uint32_t FocusNavigationKey = 53;
constexpr std::int32_t ControlModifier = 1 << 0; // between tab groups
constexpr std::int32_t ShiftModifier = 1 << 2;   // backward

core::recti screenRect(const core::dimension2di& size) { return core::recti(0, 0, size.Width, size.Height); }

// The first element of the subtree, start included, in depth-first pre-order
// that matches.
template <class Match>
IGUIElementPtr findFirst(IGUIElement* start, const Match& match)
{
    // The start element is tested before its children, so a search can return the very element it
    // began at.
    if (match(*start))
        return start;
    for (const IGUIElementPtr& child : start->getChildren()) {
        if (IGUIElementPtr found = findFirst(child.get(), match))
            return found;
    }
    return nullptr;
}

core::dimension2di screenSizeOf(const video::IVideoDriver* driver)
{
    // A missing driver or render target gives a size of 0 by 0, so the environment can be built
    // and asked for its screen without either.
    const video::IRenderTarget* target = driver ? driver->getCurrentRenderTarget() : nullptr;
    if (!target)
        return core::dimension2di(0, 0);
    return core::dimension2di(target->getWidth(), target->getHeight());
}

// The driver feature that is off while the built-in font loads.
constexpr std::uint32_t BuiltInFontLoadFeature = 0x40;

// Makes the cache key. A null name becomes the empty key, and names that differ only in case share
// one entry.
std::string lowerCased(const char* name)
{
    std::string key = name ? name : "";
    core::makeLower(key);
    return key;
}

// The entry of a name-ordered cache whose name is key, or the end.
template <class Entries>
auto findEntry(Entries& entries, const std::string& key)
{
    // lower_bound gives the first entry not below the key, which need not be the key itself: with
    // "a" and "c" cached, a search for "b" lands on "c", and the name test turns that into the
    // end. The entries must be sorted by name for this to work.
    const auto found = std::lower_bound(entries.begin(), entries.end(), key,
                                        [](const auto& entry, const std::string& k) { return entry.first < k; });
    return found != entries.end() && found->first == key ? found : entries.end();
}

template <class Entries, class Object>
void insertEntry(Entries& entries, const std::string& key, const Object& object)
{
    // Puts the entry where the name order stays intact. No test is made for an equal name: a
    // second entry with the same key would land before the first and hide it, so look the key up
    // first.
    const auto place = std::lower_bound(entries.begin(), entries.end(), key,
                                        [](const auto& entry, const std::string& k) { return entry.first < k; });
    entries.insert(place, {key, object});
}

} // namespace

// The base part is built before the members, so it takes the screen size from the driver argument
// and not from the Driver member, which is still unset at that point.
CGUIEnvironment::CGUIEnvironment(const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                                 const boost::intrusive_ptr<video::IVideoDriver>& driver,
                                 const boost::intrusive_ptr<IOSOperator>& osOperator)
    : IGUIElement(EGUIET_ROOT, nullptr, nullptr, 0, screenRect(screenSizeOf(driver.get()))), Driver(driver),
      FileSystem(fileSystem), Operator(osOperator)
{
    // Temporary references to the root (focus, hover, searches) never bring
    // the element part's count to zero: the environment's own count decides.
    static_cast<IGUIElement*>(this)->grab();

    // Registered before anything else can be, so the default factory is the first one
    // addGUIElement asks.
    registerGUIElementFactory(new CDefaultGUIElementFactory(this));

    // Must come before createSkin, which takes its default font and sprite bank from
    // getBuiltInFont. In the other order the skin would start with neither.
    loadBuiltInFont();
    setSkin(createSkin(EGST_WINDOWS_METALLIC));

    // The base constructor was given no environment, so the root is entered here as its own. Being
    // a tab group makes it a valid scope for the focus search.
    Environment = this;
    IsTabGroup = true;
}

CGUIEnvironment::~CGUIEnvironment()
{
    // The references are dropped by hand in the body, while the members still exist, so an element
    // whose last reference goes here and that turns to the environment finds a whole object, if
    // one with emptied pointers.
    Hovered.reset();
    Driver.reset();
    Focus.reset();
    ToolTipElement.reset();
    Operator.reset();
    Skin.reset();
    Banks.clear();
    Fonts.clear();
    TTFaces.clear();
    TTFonts.clear();
    Factories.clear();
    FileSystem.reset();
    EventStack.clear();
    // Elements held elsewhere outlive the environment: they must not reach it.
    forgetEnvironment();
}

void CGUIEnvironment::drawAll()
{
    // The root follows the size of the render target. When the target grows from 800x600 to
    // 1024x768, the lower right corner becomes (1024, 768) in the desired, absolute and clipping
    // rectangles, and only then is the layout below the root recomputed. Without a driver the
    // rectangles stay as they are.
    if (Driver) {
        const core::dimension2di size = getScreenSize();
        const core::vector2di lowerRight(size.Width, size.Height);
        if (AbsoluteRect.LowerRightCorner != lowerRight) {
            AbsoluteRect = core::recti(DesiredRect.UpperLeftCorner, lowerRight);
            DesiredRect.LowerRightCorner = lowerRight;
            AbsoluteClippingRect = AbsoluteRect;
            updateAbsolutePosition();
        }
    }
    // Repeated each frame, because elements added or raised after the tooltip was made would
    // otherwise stand in front of it.
    if (ToolTipElement)
        bringToFront(ToolTipElement);
    draw();
    // Runs after draw, so a tooltip opened by this call is first seen in the next frame.
    onPostRender(os::Timer::getTime());
}

void CGUIEnvironment::onPostRender(std::uint32_t time)
{
    // The font is non-null only when there is a skin, so the test for it below also guards the
    // Skin calls inside the block.
    const boost::intrusive_ptr<IGUIFont> font = Skin ? Skin->getFont(EGDF_TOOLTIP) : nullptr;
    // A tooltip needs a long enough stay over an element other than the root that has a tooltip
    // text, and no tooltip open already. updateHoveredElement removes the open one when the
    // pointer moves to another element.
    if (time - ToolTipEnterTime >= ToolTipLaunchTime && Hovered && Hovered.get() != this && !ToolTipElement &&
        !Hovered->getToolTipText().empty() && font) {
        const std::wstring& text = Hovered->getToolTipText();
        const core::dimension2d<std::uint32_t> size = font->getDimension(text.c_str());
        const std::int32_t dx = Skin->getSize(EGDS_TEXT_DISTANCE_X);
        const std::int32_t dy = Skin->getSize(EGDS_TEXT_DISTANCE_Y);
        const std::int32_t px = LastHoveredMousePos.X;
        const std::int32_t py = LastHoveredMousePos.Y;
        // The box ends 2 pixels above the pointer. With the pointer at (100, 50), a text of 60x10
        // and distances of 2 and 3, it runs from x 100 to 100 + 60 + 4 = 164 and from y 50 - 16 -
        // 1 = 33 to 48.
        core::recti rect(px, py - (static_cast<std::int32_t>(size.Height) + 2 * dy) - 1,
                         px + static_cast<std::int32_t>(size.Width) + 2 * dx, py - 2);
        // Pushed inside the screen when it fits there; above the pointer.
        if (rect.getWidth() <= AbsoluteRect.getWidth() && rect.getHeight() <= AbsoluteRect.getHeight()) {
            // The right and lower edges are corrected first, the left and upper ones second. On a
            // screen 640 wide a box from 600 to 664 moves by -24 to 576 to 640; one from -12 to 3
            // in height moves down by 12. As the box fits the screen, the second shift cannot push
            // it out on the far side.
            core::vector2di shift(0, 0);
            shift.X -= std::max(0, rect.LowerRightCorner.X - AbsoluteRect.LowerRightCorner.X);
            shift.Y -= std::max(0, rect.LowerRightCorner.Y - AbsoluteRect.LowerRightCorner.Y);
            rect = rect + shift;
            shift = core::vector2di(std::max(0, AbsoluteRect.UpperLeftCorner.X - rect.UpperLeftCorner.X),
                                    std::max(0, AbsoluteRect.UpperLeftCorner.Y - rect.UpperLeftCorner.Y));
            rect = rect + shift;
        }
        ToolTipElement = addStaticText(text.c_str(), rect, true, true, this, -1, true);
        ToolTipElement->setOverrideColor(Skin->getColor(EGDC_TOOLTIP));
        ToolTipElement->setBackgroundColor(Skin->getColor(EGDC_TOOLTIP_BACKGROUND));
        ToolTipElement->setOverrideFont(font);
        // writeGUIElement passes over sub-elements, so a tooltip that is open during a save of the
        // tree does not end up in the file.
        ToolTipElement->setSubElement(true);
        // The width is kept and the height is fitted to the text as it wrapped. This has to follow
        // setOverrideFont, since the text height depends on the font.
        core::recti fitted = ToolTipElement->getRelativePosition();
        fitted.LowerRightCorner.Y = fitted.UpperLeftCorner.Y + ToolTipElement->getTextHeight();
        ToolTipElement->setRelativePosition(fitted);
    }
    IGUIElement::onPostRender(time);
}

// Moves the focus in three steps: the old holder is told of the loss, the new one of the gain, and
// only then does Focus change, so both handlers still see the old value. A handler that returns
// true stops the move, and the answer is false. Asking for the element that already has the focus
// also answers false, without any event.
bool CGUIEnvironment::setFocus(const IGUIElementPtr& element)
{
    IGUIElementPtr next = element;
    if (next == Focus)
        return false;
    // The root stands for no focus.
    if (next.get() == static_cast<IGUIElement*>(this))
        next.reset();
    // Focus can be changed by a handler while the events are out, so the old holder is kept in a
    // local reference for both of them.
    const IGUIElementPtr previous = Focus;
    if (previous && notify(previous, EGET_ELEMENT_FOCUS_LOST, next.get()))
        return false;
    if (next && notify(next, EGET_ELEMENT_FOCUSED, previous.get()))
        return false;
    Focus = next;
    return true;
}

bool CGUIEnvironment::removeFocus(const IGUIElementPtr& element)
{
    if (element && element == Focus) {
        // As in setFocus, a handler that returns true refuses, and the element keeps the focus.
        if (notify(Focus, EGET_ELEMENT_FOCUS_LOST, nullptr))
            return false;
    }
    Focus.reset();
    return true;
}

void CGUIEnvironment::clear()
{
    // Focus and hover are dropped first and without events, so neither keeps a removed element
    // alive or gets input for it.
    Focus.reset();
    Hovered.reset();
    while (!Children.empty()) {
        // The local reference keeps the element alive while remove takes it out of Children. The
        // loop ends only because each remove shortens that list.
        const IGUIElementPtr last = Children.back();
        last->remove();
    }
}

IGUIElementPtr CGUIEnvironment::getElementById(std::int32_t id, IGUIElement* start)
{
    // The first match in pre-order wins, so of several elements with the same id the one nearest
    // the front of the tree is returned. Without a start the whole tree is searched, the root
    // included.
    return findFirst(start ? start : this, [id](const IGUIElement& e) { return e.getID() == id; });
}

IGUIElementPtr CGUIEnvironment::getElementByName(const char* name, IGUIElement* start)
{
    // strcmp must not be given a null pointer, so a null name is answered before the search
    // starts.
    if (!name)
        return nullptr;
    return findFirst(start ? start : this, [name](const IGUIElement& e) { return std::strcmp(e.getName(), name) == 0; });
}

void CGUIEnvironment::registerGUIElementFactory(const boost::intrusive_ptr<IGUIElementFactory>& factory)
{
    // Null factories are kept out here, so addGUIElement can call every entry without testing it.
    if (factory)
        Factories.push_back(factory);
}

IGUIElementFactory* CGUIEnvironment::getGUIElementFactory(std::uint32_t index) const
{
    return index < Factories.size() ? Factories[index].get() : nullptr;
}

IGUIElementPtr CGUIEnvironment::addGUIElement(const char* typeName, IGUIElement* parent)
{
    // Factories are asked in the order of registration and the first to make an element wins, so a
    // later factory cannot take over a type name that an earlier one serves. The index and the
    // held reference keep the loop valid even if a factory registers another one while it creates.
    for (std::size_t i = 0; i < Factories.size(); ++i) {
        const boost::intrusive_ptr<IGUIElementFactory> factory = Factories[i];
        if (IGUIElementPtr element = factory->createElementByTypeName(typeName, parent))
            return element;
    }
    return nullptr;
}

void CGUIEnvironment::loadBuiltInFont()
{
    // Stays in force until the function ends, so it covers the load and the early return alike.
    video::SScopedDriverFeature feature(Driver.get(), BuiltInFontLoadFeature, false);
    io::IReadFilePtr file;
    io::createMemoryReadFile(file, BuiltInFontData, static_cast<std::int32_t>(BuiltInFontDataSize), BuiltInFontName,
                             false);
    boost::intrusive_ptr<CGUIFont> font(new CGUIFont(this, BuiltInFontName));
    // A failure is logged and not fatal: the cache stays empty, getBuiltInFont answers null, and
    // createSkin makes a skin without a font.
    if (!file || !font->load(file)) {
        os::Printer::log("Error: Could not load built-in Font. Did you compile without the BMP loader?", 3);
        return;
    }
    insertEntry(Fonts, BuiltInFontName, boost::intrusive_ptr<IGUIFont>(font));
}

boost::intrusive_ptr<IGUIFont> CGUIEnvironment::getBuiltInFont() const
{
    // Takes the first entry of the name-ordered cache, so the built-in font's name has to sort
    // before every other key in it.
    return Fonts.empty() ? nullptr : Fonts.front().second;
}

// Shared last step of the getFont overloads. The font is cached only after it has loaded, so a
// failed name is tried afresh on the next request. Callers must have looked the key up already.
template <class Load>
boost::intrusive_ptr<IGUIFont> CGUIEnvironment::addFont(const std::string& key, const char* name, const Load& load)
{
    boost::intrusive_ptr<CGUIFont> font(new CGUIFont(this, name));
    if (!load(*font))
        return nullptr;
    insertEntry(Fonts, key, boost::intrusive_ptr<IGUIFont>(font));
    return font;
}

// Tries the cache, then the file as a font description in XML, then the file as it stands. The
// cache is asked before the file test, so a font loaded earlier is still found after its file has
// gone.
boost::intrusive_ptr<IGUIFont> CGUIEnvironment::getFont(const char* fileName)
{
    const std::string key = lowerCased(fileName);
    const auto cached = findEntry(Fonts, key);
    if (cached != Fonts.end())
        return cached->second;
    if (!FileSystem || !fileName || !FileSystem->existFile(fileName)) {
        os::Printer::log("Could not load font because the file does not exist", key.c_str(), 3);
        return nullptr;
    }

    // A font XML file of type "bitmap", with texture names relative to the
    // file's folder.
    if (io::IXMLReaderPtr reader = FileSystem->createXMLReader(fileName)) {
        bool isFont = false;
        // Stops on the first "font" element. An XML file without one leaves type null and goes on
        // to the plain load.
        while (reader->read()) {
            if (reader->getNodeType() == io::EXNT_ELEMENT && std::wcscmp(reader->getNodeName(), L"font") == 0) {
                isFont = true;
                break;
            }
        }
        const wchar_t* type = isFont ? reader->getAttributeValue(L"type") : nullptr;
        // The font reads on from the node after the "font" element; reading
        // one node more here would lose a first child that follows it at once.
        if (type && std::wcscmp(type, L"bitmap") == 0) {
            // The working directory is state shared by the whole file system object. It is saved
            // here and put back right after the load, before the result is looked at, so a failed
            // load restores it too.
            const std::string workingDirectory = FileSystem->getWorkingDirectory();
            FileSystem->changeWorkingDirectoryTo(FileSystem->getFileDir(key).c_str());
            boost::intrusive_ptr<IGUIFont> font =
                addFont(key, fileName, [&reader](CGUIFont& f) { return f.load(reader); });
            FileSystem->changeWorkingDirectoryTo(workingDirectory.c_str());
            // A bitmap description that fails to load is not the end: control falls through to the
            // plain load below.
            if (font)
                return font;
        }
    }
    // Opened by the name as given: on a file system that tells cases apart
    // the lower-cased key may name no file.
    return addFont(key, key.c_str(), [fileName](CGUIFont& f) { return f.load(fileName); });
}

boost::intrusive_ptr<IGUIFont> CGUIEnvironment::getFont(const io::IReadFilePtr& file)
{
    const std::string key = file ? file->getFileName() : "";
    const auto cached = findEntry(Fonts, key);
    if (cached != Fonts.end())
        return cached->second;
    if (!file)
        return nullptr;
    return addFont(key, key.c_str(), [&file](CGUIFont& f) { return f.load(file); });
}

// Works on two caches: faces by name, and fonts by name and size. Asking for one file at size 12
// and then at 16 loads one face and makes two fonts from it; asking for 12 again returns the first
// font.
template <class Load>
boost::intrusive_ptr<IGUITTFont> CGUIEnvironment::addTTFont(const std::string& key, std::uint32_t size,
                                                            const Load& load)
{
    boost::intrusive_ptr<CGUITTFace> face;
    const auto cachedFace = findEntry(TTFaces, key);
    if (cachedFace != TTFaces.end()) {
        face = cachedFace->second;
    } else {
        face = new CGUITTFace();
        if (!load(*face)) {
            os::Printer::log("Could not load TrueType face", key.c_str(), 3);
            return nullptr;
        }
        // The face is cached before a font is attached to it, so it stays even if this size fails,
        // and a request for another size need not load it again.
        insertEntry(TTFaces, key, face);
    }
    const auto fontKey = std::make_pair(key, size);
    // Pairs compare by name first and size second, so ("a", 12) comes before ("a", 16), which
    // comes before ("b", 8). The position found here serves both as the lookup result and, if the
    // font is new, as the place to insert it, so TTFonts must not change in between.
    const auto at = std::lower_bound(TTFonts.begin(), TTFonts.end(), fontKey,
                                     [](const auto& entry, const auto& k) { return entry.first < k; });
    if (at != TTFonts.end() && at->first == fontKey)
        return at->second;
    boost::intrusive_ptr<CGUITTFont> font(new CGUITTFont(Driver));
    if (!font->attach(face, size, 0, video::SColor(0)))
        return nullptr;
    TTFonts.insert(at, std::make_pair(fontKey, font));
    return font;
}

boost::intrusive_ptr<IGUITTFont> CGUIEnvironment::getTTFont(const char* fileName, std::uint32_t size)
{
    return addTTFont(lowerCased(fileName), size,
                     [fileName](CGUITTFace& face) { return fileName && face.load(fileName); });
}

boost::intrusive_ptr<IGUITTFont> CGUIEnvironment::getTTFont(const io::IReadFilePtr& file, std::uint32_t size)
{
    // The file is known by its name alone: if a face is cached under that name, this file is not
    // read, whatever it holds.
    return addTTFont(lowerCased(file ? file->getFileName() : nullptr), size,
                     [&file](CGUITTFace& face) { return face.loadFromReadFile(file); });
}

// Drops one size of a font from the cache. Objects held by callers live on through their own
// references; only later requests are affected.
bool CGUIEnvironment::removeTTFont(const char* fileName, std::uint32_t size)
{
    const std::string key = lowerCased(fileName);
    if (findEntry(TTFaces, key) == TTFaces.end())
        return false;
    const auto at = std::find_if(TTFonts.begin(), TTFonts.end(), [&key, size](const auto& entry) {
        return entry.first.first == key && entry.first.second == size;
    });
    if (at == TTFonts.end())
        return false;
    TTFonts.erase(at);
    // The face goes with its last size. With 12 and 16 cached, removing 12 leaves the face,
    // because removeTTFace refuses; removing 16 then takes it away. The refusal is expected, so
    // its answer is ignored.
    removeTTFace(fileName);
    return true;
}

bool CGUIEnvironment::removeTTFont(const io::IReadFilePtr& file, std::uint32_t size)
{
    return removeTTFont(file ? file->getFileName() : nullptr, size);
}

bool CGUIEnvironment::removeTTFace(const char* fileName)
{
    const std::string key = lowerCased(fileName);
    const auto face = findEntry(TTFaces, key);
    if (face == TTFaces.end())
        return false;
    // While a cached font of any size uses the name, its face must stay, or the next request for a
    // new size would load a second copy beside it.
    if (std::any_of(TTFonts.begin(), TTFonts.end(), [&key](const auto& entry) { return entry.first.first == key; }))
        return false;
    TTFaces.erase(face);
    return true;
}

bool CGUIEnvironment::removeTTFace(const io::IReadFilePtr& file)
{
    return removeTTFace(file ? file->getFileName() : nullptr);
}

// As in the other add methods, a null parent puts the element directly under the root, and a null
// text leaves the element's own default untouched.
IGUIButtonPtr CGUIEnvironment::addButton(const core::recti& rectangle, IGUIElement* parent, std::int32_t id,
                                         const wchar_t* text, const wchar_t* toolTipText)
{
    IGUIButtonPtr button(new CGUIButton(this, parent ? parent : this, id, rectangle));
    if (text)
        button->setText(text);
    if (toolTipText)
        button->setToolTipText(toolTipText);
    return button;
}

IGUIWindowPtr CGUIEnvironment::addWindow(const core::recti& rectangle, bool modal, const wchar_t* text,
                                         IGUIElement* parent, std::int32_t id)
{
    // Holds the modal screen, if one is made, until the window has been constructed inside it.
    // dialogParent returns only a plain pointer, so this reference has to live in the caller.
    IGUIElementPtr screen;
    IGUIWindowPtr window(new CGUIWindow(this, dialogParent(parent, modal, screen), id, rectangle));
    if (text)
        window->setText(text);
    return window;
}

IGUIElementPtr CGUIEnvironment::addModalScreen(IGUIElement* parent)
{
    return new CGUIModalScreen(this, parent ? parent : this, -1);
}

// Picks the element a dialog is built in: the parent itself, or for a modal dialog a new modal
// screen under it. The screen is also handed out through the last argument, which must outlive the
// use of the returned pointer; it stays null when the dialog is not modal.
IGUIElement* CGUIEnvironment::dialogParent(IGUIElement* parent, bool modal, IGUIElementPtr& screen)
{
    IGUIElement* owner = parent ? parent : this;
    if (!modal)
        return owner;
    screen = addModalScreen(owner);
    return screen.get();
}

IGUIWindowPtr CGUIEnvironment::addMessageBox(const wchar_t* caption, const wchar_t* text, bool modal,
                                             std::uint32_t flags, IGUIElement* parent, std::int32_t id)
{
    // The size of the box comes from the skin, so without one there is no box and the answer is
    // null.
    if (!Skin)
        return nullptr;
    IGUIElement* owner = parent ? parent : this;
    const core::recti& area = owner->getAbsolutePosition();
    const std::int32_t w = Skin->getSize(EGDS_MESSAGE_BOX_WIDTH), h = Skin->getSize(EGDS_MESSAGE_BOX_HEIGHT);
    // Centres the box in the owner: for an owner of 800x600 and a box of 200x100, x is 300 and y
    // is 250, giving the corners (300, 250) and (500, 350). A box wider than its owner gets a
    // negative x and sticks out evenly on both sides.
    const std::int32_t x = saturate((extentX(area) - w) / 2);
    const std::int32_t y = saturate((extentY(area) - h) / 2);
    // The sums are widened to 64 bits before saturate narrows them, so a position near the 32-bit
    // limit does not overflow in the addition.
    const core::recti rectangle(x, y, saturate(std::int64_t(x) + w), saturate(std::int64_t(y) + h));
    IGUIElementPtr screen;
    return new CGUIMessageBox(this, caption, text, flags, dialogParent(owner, modal, screen), id, rectangle);
}

IGUIScrollBarPtr CGUIEnvironment::addScrollBar(bool horizontal, const core::recti& rectangle, IGUIElement* parent,
                                               std::int32_t id)
{
    return new CGUIScrollBar(horizontal, this, parent ? parent : this, id, rectangle);
}

IGUIImagePtr CGUIEnvironment::addImage(const boost::intrusive_ptr<video::ITexture>& image,
                                       const core::vector2di& position, bool useAlphaChannel, IGUIElement* parent,
                                       std::int32_t id, const wchar_t* text)
{
    // The rectangle takes the size of the image: one of 64x32 at (10, 20) ends at (74, 52).
    // Without an image both corners are the same point, and the element has no area until it is
    // resized.
    core::vector2di lowerRight = position;
    if (image)
        lowerRight = core::vector2di(saturate(std::int64_t(position.X) + image->getWidth()),
                                     saturate(std::int64_t(position.Y) + image->getHeight()));
    IGUIImagePtr element(new CGUIImage(this, parent ? parent : this, id, core::recti(position, lowerRight)));
    if (text)
        element->setText(text);
    if (useAlphaChannel)
        element->setUseAlphaChannel(true);
    if (image)
        element->setImage(image);
    return element;
}

IGUIImagePtr CGUIEnvironment::addImage(const core::recti& rectangle, IGUIElement* parent, std::int32_t id,
                                       const wchar_t* text)
{
    IGUIImagePtr element(new CGUIImage(this, parent ? parent : this, id, rectangle));
    if (text)
        element->setText(text);
    return element;
}

IGUICheckBoxPtr CGUIEnvironment::addCheckBox(bool checked, const core::recti& rectangle, IGUIElement* parent,
                                             std::int32_t id, const wchar_t* text)
{
    IGUICheckBoxPtr box(new CGUICheckBox(checked, this, parent ? parent : this, id, rectangle));
    if (text)
        box->setText(text);
    return box;
}

IGUIInOutFaderPtr CGUIEnvironment::addInOutFader(const core::recti* rectangle, IGUIElement* parent, std::int32_t id)
{
    // Without a rectangle the fader covers the screen as large as it is at the time of the call.
    const core::recti area = rectangle ? *rectangle : screenRect(getScreenSize());
    return new CGUIInOutFader(this, parent ? parent : this, id, area);
}

IGUIToolBarPtr CGUIEnvironment::addToolBar(IGUIElement* parent, std::int32_t id)
{
    return new CGUIToolBar(this, parent ? parent : this, id, core::recti(0, 0, 10, 10));
}

boost::intrusive_ptr<IGUIStaticText> CGUIEnvironment::addStaticText(const wchar_t* text, const core::recti& rectangle,
                                                                    bool border, bool wordWrap, IGUIElement* parent,
                                                                    std::int32_t id, bool fillBackground)
{
    boost::intrusive_ptr<IGUIStaticText> element(
        new CGUIStaticText(text, border, this, parent ? parent : this, id, rectangle, fillBackground));
    element->setWordWrap(wordWrap);
    return element;
}

IGUIEditBoxPtr CGUIEnvironment::addEditBox(const wchar_t* text, const core::recti& rectangle, bool border,
                                           IGUIElement* parent, std::int32_t id)
{
    return new CGUIEditBox(text, border, this, parent ? parent : this, id, rectangle);
}

IGUISpinBoxPtr CGUIEnvironment::addSpinBox(const wchar_t* text, const core::recti& rectangle, IGUIElement* parent,
                                           std::int32_t id)
{
    return new CGUISpinBox(text, this, parent ? parent : this, id, rectangle);
}

IGUITablePtr CGUIEnvironment::addTable(const core::recti& rectangle, IGUIElement* parent, std::int32_t id,
                                       bool drawBackground)
{
    return new CGUITable(this, parent ? parent : this, id, rectangle, true, drawBackground, false);
}

IGUITabControlPtr CGUIEnvironment::addTabControl(const core::recti& rectangle, IGUIElement* parent,
                                                 bool fillBackground, bool border, std::int32_t id)
{
    return new CGUITabControl(this, parent ? parent : this, rectangle, fillBackground, border, id);
}

IGUITabPtr CGUIEnvironment::addTab(const core::recti& rectangle, IGUIElement* parent, std::int32_t id)
{
    return new CGUITab(-1, this, parent ? parent : this, rectangle, id);
}

IGUIListBoxPtr CGUIEnvironment::addListBox(const core::recti& rectangle, IGUIElement* parent, std::int32_t id,
                                           bool drawBackground)
{
    IGUIListBoxPtr box(new CGUIListBox(this, parent ? parent : this, id, rectangle, true, drawBackground, false));
    // The skin's sprite bank has precedence; the built-in font's bank is only the substitute. With
    // neither the list box is returned without a bank being set.
    if (Skin && Skin->getSpriteBank()) {
        box->setSpriteBank(Skin->getSpriteBank());
    } else if (const boost::intrusive_ptr<IGUIFont> font = getBuiltInFont()) {
        // Only a bitmap font has a sprite bank to give, and the static cast is valid only after
        // this test of the type.
        if (font->getType() == IGUIFont::BitmapType)
            box->setSpriteBank(static_cast<IGUIFontBitmap&>(*font).getSpriteBank());
    }
    return box;
}

IGUIComboBoxPtr CGUIEnvironment::addComboBox(const core::recti& rectangle, IGUIElement* parent, std::int32_t id)
{
    return new CGUIComboBox(this, parent ? parent : this, id, rectangle);
}

IGUIContextMenuPtr CGUIEnvironment::addContextMenu(const core::recti& rectangle, IGUIElement* parent,
                                                   std::int32_t id)
{
    return new CGUIContextMenu(this, parent ? parent : this, id, rectangle, true, true);
}

IGUIContextMenuPtr CGUIEnvironment::addMenu(IGUIElement* parent, std::int32_t id)
{
    IGUIElement* owner = parent ? parent : this;
    const core::recti& r = owner->getAbsolutePosition();
    // The rectangle starts at (0, 0) because it is relative to the owner; only the owner's extent
    // is taken, not its place on the screen.
    return new CGUIMenu(this, owner, id, core::recti(0, 0, saturate(extentX(r)), saturate(extentY(r))));
}

IGUIMeshViewerPtr CGUIEnvironment::addMeshViewer(const core::recti& rectangle, IGUIElement* parent, std::int32_t id,
                                                 const wchar_t* text)
{
    IGUIMeshViewerPtr viewer(new CGUIMeshViewer(this, parent ? parent : this, id, rectangle));
    if (text)
        viewer->setText(text);
    return viewer;
}

IGUIFileOpenDialogPtr CGUIEnvironment::addFileOpenDialog(const wchar_t* title, bool modal, IGUIElement* parent,
                                                         std::int32_t id)
{
    IGUIElementPtr screen;
    return new CGUIFileOpenDialog(title, this, dialogParent(parent, modal, screen), id);
}

IGUIColorSelectDialogPtr CGUIEnvironment::addColorSelectDialog(const wchar_t* title, bool modal, IGUIElement* parent,
                                                               std::int32_t id)
{
    IGUIElementPtr screen;
    return new CGUIColorSelectDialog(title, this, dialogParent(parent, modal, screen), id);
}

IGUISpriteBankPtr CGUIEnvironment::getSpriteBank(const char* fileName)
{
    const std::string key = lowerCased(fileName);
    const auto cached = findEntry(Banks, key);
    if (cached != Banks.end())
        return cached->second;
    if (!FileSystem || !FileSystem->existFile(key))
        os::Printer::log("Could not load sprite bank because the file does not exist", fileName ? fileName : "", 3);
    return nullptr;
}

IGUISpriteBankPtr CGUIEnvironment::addEmptySpriteBank(const char* name)
{
    const std::string key = lowerCased(name);
    // A name already taken answers null and leaves the existing bank alone. The key is
    // lower-cased, so "Icons" and "icons" count as the same name.
    if (findEntry(Banks, key) != Banks.end())
        return nullptr;
    IGUISpriteBankPtr bank(new CGUISpriteBank(this));
    insertEntry(Banks, key, bank);
    return bank;
}

// Only builds the skin and gives it the built-in font and that font's sprite bank; making it the
// current one is left to setSkin. The built-in font may be null here, so it is tested before its
// type is asked.
IGUISkinPtr CGUIEnvironment::createSkin(EGUI_SKIN_TYPE type)
{
    IGUISkinPtr skin(new CGUISkin(type, Driver.get()));
    const boost::intrusive_ptr<IGUIFont> font = getBuiltInFont();
    skin->setFont(font, EGDF_DEFAULT);
    if (font && font->getType() == IGUIFont::BitmapType)
        skin->setSpriteBank(static_cast<IGUIFontBitmap*>(font.get())->getSpriteBank());
    return skin;
}

void CGUIEnvironment::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    // The environment's attributes are its skin's; the root's own keys are
    // not written.
    if (!out || !Skin || Skin->getType() >= EGST_COUNT)
        return;
    // The type is written by its name from the list, and the test above has made sure that it is a
    // valid index into that list.
    out->addEnumByIndex("Skin", static_cast<int>(Skin->getType()), getSkinTypeNames(), false);
    Skin->serializeAttributes(out, options);
}

void CGUIEnvironment::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    if (in && in->existsAttribute("Skin")) {
        // An unknown literal keeps the current skin: a skin of no known type
        // could not be written back.
        const int type = in->getEnumIndex("Skin", getSkinTypeNames());
        // A skin of the type asked for is kept and only has its attributes updated. A new one is
        // created when the type differs or there is no skin yet.
        if (type >= 0 && (!Skin || Skin->getType() != static_cast<std::uint32_t>(type)))
            setSkin(createSkin(static_cast<EGUI_SKIN_TYPE>(type)));
        if (Skin)
            Skin->deserializeAttributes(in, options);
    }
    // The root's rectangle is not taken from the attributes: it is set to the present screen,
    // whether or not a skin was named.
    const core::recti screen = screenRect(getScreenSize());
    RelativeRect = screen;
    AbsoluteRect = screen;
}

bool CGUIEnvironment::saveGUI(const char* fileName, IGUIElement* start)
{
    // A whole-file save: gathered in memory and put in place in one step, so
    // that a failed save leaves the earlier file as it was.
    if (!FileSystem || !fileName)
        return false;
    const boost::intrusive_ptr<io::CBrumReplaceWriteFile> file(new io::CBrumReplaceWriteFile(fileName));
    if (!file->isOpen())
        return false;
    // An incomplete write must not reach the target file, so the gathered bytes are discarded on
    // failure. On success the answer is that of commit, since the save counts only once the file
    // is in place.
    if (!saveGUI(io::IWriteFilePtr(file), start)) {
        file->discard();
        return false;
    }
    return file->commit();
}

bool CGUIEnvironment::saveGUI(const io::IWriteFilePtr& file, IGUIElement* start)
{
    if (!file || !FileSystem)
        return false;
    const boost::intrusive_ptr<CCheckedWriteFile> checked(new CCheckedWriteFile(file));
    {
        // The writer hands its last bytes on when it goes.
        const boost::intrusive_ptr<io::IXMLWriter> writer = FileSystem->createXMLWriter(io::IWriteFilePtr(checked));
        if (!writer)
            return false;
        writer->writeXMLHeader();
        writeGUIElement(writer.get(), start ? start : this);
    }
    if (checked->failed()) {
        const char* name = file->getFileName();
        os::Printer::log("Could not write the whole GUI file", name ? name : "", 3);
        return false;
    }
    return true;
}

// Writes an element, its attributes and then its children between the opening and closing tags,
// calling itself for each child. The root gets the environment tag without a type, because loading
// does not create it; the others carry the type name that a factory needs to make them again.
void CGUIEnvironment::writeGUIElement(io::IXMLWriter* writer, IGUIElement* element)
{
    if (!writer || !element || !FileSystem)
        return;
    const io::IAttributesPtr attributes = FileSystem->createEmptyAttributes(nullptr);
    element->serializeAttributes(attributes.get(), nullptr);
    // An element with nothing to say writes no tags: its children stand in
    // its place.
    const bool tagged = attributes->getAttributeCount() != 0;
    const bool isRoot = element == static_cast<IGUIElement*>(this);
    const wchar_t* tag = isRoot ? ZANITH_XML_FORMAT_GUI_ENV : ZANITH_XML_FORMAT_GUI_ELEMENT;
    if (tagged) {
        const std::wstring type = core::toWideString(element->getTypeName());
        if (isRoot)
            writer->writeElement(tag, false);
        else
            writer->writeElement(tag, false, ZANITH_XML_FORMAT_GUI_ELEMENT_ATTR_TYPE, type.c_str());
        writer->writeLineBreak();
        writer->writeLineBreak();
        io::CXMLAttributesWriter(writer, true, nullptr).write(attributes.get());
        writer->writeLineBreak();
    }
    for (const IGUIElementPtr& child : element->getChildren()) {
        // A sub-element is left out together with everything below it, since the walk does not
        // enter it.
        if (!child->isSubElement())
            writeGUIElement(writer, child.get());
    }
    if (tagged) {
        writer->writeClosingTag(tag);
        writer->writeLineBreak();
        writer->writeLineBreak();
    }
}

bool CGUIEnvironment::loadGUI(const char* fileName, IGUIElement* parent)
{
    const io::IReadFilePtr file = FileSystem && fileName ? FileSystem->createAndOpenFile(fileName) : nullptr;
    if (!file) {
        os::Printer::log("Unable to open gui file", fileName ? fileName : "", 3);
        return false;
    }
    return loadGUI(file, parent);
}

bool CGUIEnvironment::loadGUI(const io::IReadFilePtr& file, IGUIElement* parent)
{
    if (!file) {
        os::Printer::log("Unable to open GUI file", 3);
        return false;
    }
    const io::IXMLReaderPtr reader = FileSystem ? FileSystem->createXMLReader(file) : nullptr;
    if (!reader) {
        const char* name = file->getFileName();
        os::Printer::log("GUI is not a valid XML file", name ? name : "", 3);
        return false;
    }
    // Each turn takes one top-level element with all it holds. Several may follow one another: a
    // root without a skin writes no attributes and so no tag, which leaves its children at the top
    // level of the file.
    while (reader->read())
        readGUIElement(reader.get(), parent, 1);
    // A file that ends early keeps the elements read so far.
    return true;
}

void CGUIEnvironment::readGUIElement(XMLReader* reader, IGUIElement* parent) { readGUIElement(reader, parent, 1); }

// Reads one GUI element and, through itself, those nested in it, and leaves the reader on the
// closing tag, or on the tag itself if it was written empty. The depth grows by one per level and
// is limited, because each level of the file costs a level of the call stack.
void CGUIEnvironment::readGUIElement(XMLReader* reader, IGUIElement* parent, std::uint32_t depth)
{
    if (!reader)
        return;
    const io::E_XML_NODE_TYPE nodeType = reader->getNodeType();
    if (nodeType == io::EXNT_NONE || nodeType == io::EXNT_ELEMENT_END || nodeType == io::EXNT_INSTRUCTION)
        return;
    const bool isElement = nodeType == io::EXNT_ELEMENT;
    const wchar_t* name = reader->getNodeName();
    // Only GUI elements nest (depth above 1).
    if (depth > MaxGUIFileNesting) {
        os::Printer::log("GUI element nested too deeply: skipped with everything inside it",
                         core::toNarrow(name).c_str(), 3);
        // Leaves the reader on the closing tag of the skipped element, so the caller's loop goes
        // on with the next sibling as if this one had been read.
        skipGUIElement(*reader);
        return;
    }

    IGUIElementPtr element;
    // Only without a parent does the environment tag stand for the root itself; its attribute
    // block then goes to the environment and sets the skin.
    if (isElement && !parent && sameName(name, ZANITH_XML_FORMAT_GUI_ENV)) {
        element = IGUIElementPtr(this);
    } else if (isElement && sameName(name, ZANITH_XML_FORMAT_GUI_ELEMENT)) {
        const std::string typeName = core::toNarrow(reader->getAttributeValue(ZANITH_XML_FORMAT_GUI_ELEMENT_ATTR_TYPE));
        // If no factory knows the type, the contents are still read below, so that the reader
        // stays in step and ends on this element's closing tag.
        element = addGUIElement(typeName.c_str(), parent);
        if (!element)
            os::Printer::log("Could not create GUI element of unknown type", typeName.c_str(), 1);
    }
    // An element written empty ("<element ... />") has nothing inside it.
    if (isElement && reader->isEmptyElement())
        return;

    // Nested GUI elements are read to their own closing tags by the recursive call, so the first
    // GUI closing tag seen in this loop belongs to the element at hand.
    while (reader->read()) {
        const io::E_XML_NODE_TYPE type = reader->getNodeType();
        const wchar_t* node = reader->getNodeName();
        if (type == io::EXNT_ELEMENT) {
            if (sameName(node, AttributeBlockName))
                readAttributeBlock(reader, element.get());
            else if (isGUIElementName(node))
                readGUIElement(reader, element.get(), depth + 1);
            else
                os::Printer::log("Found unknown element in zanith GUI file", core::toNarrow(node).c_str(), 1);
        } else if (type == io::EXNT_ELEMENT_END && isGUIElementName(node)) {
            return;
        }
    }
}

void CGUIEnvironment::readAttributeBlock(XMLReader* reader, IGUIElement* element)
{
    // A reader handed in by the caller may be used without a file system, in which case the
    // attribute set is made directly.
    const io::IAttributesPtr attributes = FileSystem ? FileSystem->createEmptyAttributes(Driver)
                                                     : io::IAttributesPtr(new io::CAttributes(Driver));
    // An empty block holds no attributes; reading on would take what follows it.
    if (!reader->isEmptyElement())
        io::CXMLAttributesReader(reader, true, nullptr).read(attributes.get());
    // The block has been read in full by now even when there is no element to take it, so the
    // reader is past it either way.
    if (element)
        element->deserializeAttributes(attributes.get(), nullptr);
}

bool CGUIEnvironment::OnEvent(const brum::CoreEvent& event)
{
    // The same record coming back while it is handled (a GUI event that the
    // application's dispatch hands to the root again) is not handled twice.
    if (!EventStack.empty() && EventStack.back() == &event)
        return false;
    // The stack holds addresses of the events being handled, innermost last, and only the last is
    // compared. A different event sent by a handler is pushed on top and handled in full; the push
    // and the pop must stay paired, or later events would be judged against a stale address.
    EventStack.push_back(&event);
    const bool handled = handleEvent(event);
    EventStack.pop_back();
    return handled;
}

bool CGUIEnvironment::handleEvent(const brum::CoreEvent& event)
{
    // The range test keeps an EVENT value that is not in the user range from matching one of the
    // framework's own event types.
    if (CGUIEvent::EVENT >= brum::FIRST_USER_EVENT_TYPE && event.type == static_cast<std::uint16_t>(CGUIEvent::EVENT)) {
        // A GUI event that has come up to the root goes on to the application. Without an
        // application or an event manager it counts as not handled.
        brum::App* app = brum::App::GetInstance();
        brum::EventManager* events = app ? app->GetEventManager() : nullptr;
        // The record is the sender's own and writable; only the handler's
        // view of it is const.
        return events && events->SendEvent(const_cast<brum::CoreEvent&>(event));
    }
    // The type decides which derived record the handlers cast the event to, so a type added here
    // must be carried by the record of the handler it is sent to.
    switch (event.type) {
    case brum::IET_MOUSE_BTN_DOWN:
    case brum::IET_MOUSE_BTN_UP:
    case brum::IET_MOUSE_MOVED:
    case brum::IET_MOUSE_WHEEL:
        return handleMouse(event);
    case brum::IET_KEY_PRESSED:
    case brum::IET_KEY_RELEASED:
        return handleKey(event);
    default:
        return false;
    }
}

bool CGUIEnvironment::handleMouse(const brum::CoreEvent& event)
{
    const auto& mouse = static_cast<const brum::MouseEvent&>(event);
    // Comes first, so that the focus change and the delivery below work with the element under the
    // pointer at this event and not at the one before.
    updateHoveredElement(core::vector2di(mouse.position.x, mouse.position.y));

    // A press moves the focus before the event is delivered, so the newly focused element gets
    // this same press. A press on the bare root takes the focus away, because setFocus treats the
    // root as no focus.
    if (event.type == brum::IET_MOUSE_BTN_DOWN && mouse.button == 0 && Hovered && Hovered != Focus)
        setFocus(Hovered);

    // The focused element has the first turn wherever the pointer is, which lets it follow a drag
    // that leaves its rectangle. If it declines and still has the focus, the event ends here and
    // the hovered element is not asked.
    if (Focus) {
        if (deliver(Focus, event))
            return true;
        if (Focus)
            return false;
        // The focus's handler gave the focus away: the element under the
        // pointer has its turn.
    }
    // When the root itself is hovered, this calls its OnEvent with the event already in progress,
    // and the check there answers false at once.
    return Hovered ? deliver(Hovered, event) : false;
}

bool CGUIEnvironment::handleKey(const brum::CoreEvent& event)
{
    const auto& key = static_cast<const brum::KeyEvent&>(event);
    // The key navigates on the press only. With modifiers of 5, which is 4 for shift and 1 for
    // control, the search goes backward between tab groups.
    if (event.type == brum::IET_KEY_PRESSED && key.keyCode == FocusNavigationKey) {
        const IGUIElementPtr next =
            findNextFocus((key.modifiers & ShiftModifier) != 0, (key.modifiers & ControlModifier) != 0);
        // A press that moved the focus is used up. If there is nowhere to go or a handler refused
        // the move, the key reaches the focused element like any other.
        if (next && next != Focus && setFocus(next))
            return true;
    }
    return Focus ? deliver(Focus, event) : false;
}

bool CGUIEnvironment::deliver(const IGUIElementPtr& element, const brum::CoreEvent& event)
{
    // The argument is often the Focus or Hovered member itself, and a handler may reset that or
    // remove the element. The copy keeps the element alive until its handler has returned.
    const IGUIElementPtr held = element;
    return held->OnEvent(event);
}

// Sends a GUI event to the caller element and answers whether it was handled, which setFocus and
// removeFocus take as a refusal. The event lives on this stack frame and holds plain pointers, so
// a receiver must not keep its address.
bool CGUIEnvironment::notify(const IGUIElementPtr& caller, std::int32_t kind, IGUIElement* other)
{
    CGUIEvent event;
    event.Caller = caller.get();
    event.Element = other;
    event.EventType = kind;
    return deliver(caller, event);
}

void CGUIEnvironment::updateHoveredElement(const core::vector2di& position)
{
    const IGUIElementPtr previous = Hovered;
    // Updated by every mouse event, also when the hovered element stays the same, because
    // onPostRender places the tooltip by it.
    LastHoveredMousePos = position;
    Hovered = getElementFromPoint(position);
    if (!Hovered || Hovered == previous)
        return;
    const std::uint32_t now = os::Timer::getTime();
    if (ToolTipElement) {
        // The tooltip belongs to the element just left, so it is taken out of the tree before the
        // leave and hover events go out. Emptying the pointer lets onPostRender open a new one.
        ToolTipElement->remove();
        ToolTipElement.reset();
    }
    if (previous)
        notify(previous, EGET_ELEMENT_LEFT, nullptr);
    // Moving on quickly from one element to the next keeps the tooltip delay
    // short; a long stay starts it again.
    if (ToolTipEnterTime > now - ToolTipEnterTime)
        ToolTipEnterTime += 500;
    else
        ToolTipEnterTime = now;
    // The left element's handler may have changed what is hovered.
    if (const IGUIElementPtr hovered = Hovered)
        notify(hovered, EGET_ELEMENT_HOVERED, nullptr);
}

IGUIElementPtr CGUIEnvironment::findNextFocus(bool reverse, bool group)
{
    // Chooses where to search and from which tab order. A plain move stays in the tab group of the
    // focused element; a group move starts from that group's order and searches from the root.
    IGUIElementPtr scope = Focus ? Focus->getTabGroup() : nullptr;
    std::int32_t startOrder = -1;
    if (group) {
        if (scope)
            startOrder = scope->TabOrder;
    } else if (Focus && !Focus->IsTabGroup) {
        // An element without a tab order of its own, marked by -1, takes that of the nearest
        // ancestor that has one. A text field with -1 inside a control with order 4 searches from
        // 4. If the top is reached, -1 remains.
        const IGUIElement* element = Focus.get();
        startOrder = element->TabOrder;
        while (startOrder == -1 && element->Parent) {
            element = element->Parent;
            startOrder = element->TabOrder;
        }
    }
    // Groups are looked for in the whole tree, and so is everything else when nothing with a tab
    // group has the focus.
    if (group || !scope)
        scope = IGUIElementPtr(this);

    IGUIElementPtr first;
    IGUIElementPtr closest;
    // The search fills both references: closest is used if it was found, and first is the fallback
    // when closest stays empty.
    scope->getNextElement(startOrder, reverse, group, first, closest, false);
    if (closest)
        return closest;
    if (first)
        return first;
    // A group move that finds nothing answers the root, which setFocus turns into no focus. A
    // plain move answers null, and the focus stays where it is.
    return group ? IGUIElementPtr(this) : nullptr;
}

core::dimension2di CGUIEnvironment::getScreenSize() const { return screenSizeOf(Driver.get()); }

} // namespace gui
} // namespace zanith
