/*
 * Turns the menu stack's notifications into what a state's clip does: its visibility, its show and
 * hide animations, its pause, and the texts of the fields below it. Text work runs one way: the
 * fields below the clip are collected, a text is chosen from the string table or a glyph resource,
 * formatted, and written to the field as HTML. The glyph swap runs twice over the same fields,
 * with a rewind of the shared store in between, because the store knows a text by its order and
 * not by its field. Glyph lookups narrow step by step, from the level's name to a base name, then
 * with the language to a resource, and from there to the text.
 */
#include "menus/MenuBase.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "menus/MenuBaseNatives.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "resources/ResStream.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "vantle/core/array.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASValue.h"

// Static, so the screens share one set: a value that one state writes is what the next one reads.
std::int32_t MenuBase::s_subMenuState = 0;
std::int32_t MenuBase::s_counter = 0;
bool MenuBase::s_isIpadRes = false;
std::int64_t MenuBase::s_timer = 0;

namespace {

// The confirm box and the label that names its command.
constexpr const char* kConfirmBox = "menu_ConfirmBox";
// Joined to the state's own name before use, which gives the path
// "menu_ConfirmBox.confirmationBox.lbltxt.lbl".
constexpr const char* kConfirmLabel = "confirmationBox.lbltxt.lbl";
struct ConfirmLabel
{
    const char* command;
    std::int32_t stringId;
};
// Matched against the whole command, case included. A command that is not listed leaves the label
// as the movie has it.
constexpr ConfirmLabel kConfirmLabels[] = {
    {"RestartCheckPoint", 262519},
    {"RestartLevel", 262517},
    {"QuitToMenu", 262515},
};

// The menu texts' string pack.
constexpr const char* kMenuPack = "str_Menu";
// Japanese and Chinese texts are drawn two sizes smaller.
constexpr std::int32_t kJapanese = 5;
// Both numbers belong to the language order of the glyph codes further down, where 5 is "jp" and 7
// is "cn".
constexpr std::int32_t kChinese = 7;

// The character collections of the state's fields: the clip and everything
// below it, named characters only or all.
vantle::array<vantle::CharacterHandle> FieldsBelow(const vantle::CharacterHandle& clip, bool namedOnly)
{
    // Stays empty when the clip has no owner, so the callers' loops then have nothing to do.
    vantle::array<vantle::CharacterHandle> found;
    if (vantle::RenderFX* owner = clip.getOwner())
        owner->findCharacters(found, clip, nullptr, namedOnly ? vantle::RenderFX::SKIP_UNNAMED : 0);
    return found;
}

// Answers false when there is no application yet, so the glyph preload is not held back in that
// case.
bool NullVideoDriver() { return Application::s_instance != nullptr && Application::s_instance->IsNullVideoDriver(); }

} // namespace

// A null name becomes an empty one, since a std::string cannot be built from a null pointer. The
// natives are registered with each state constructed, so that call has to bear being repeated.
MenuBase::MenuBase(const char* stateName) : m_name(stateName != nullptr ? stateName : "")
{
    RegisterMenuBaseNatives();
}

MenuBase::~MenuBase() = default;

void MenuBase::SetAttached(bool attached)
{
    // The stack's own name field is filled on attaching and not in the constructor, because a
    // movie string needs a player's heap.
    m_attached = attached;
    if (attached)
        name = vantle::String(m_name.c_str());
}

void MenuBase::SetVisible(bool visible)
{
    if (m_attached && clip.isValid())
        clip.setVisible(visible);
}

bool MenuBase::IsVisible() const { return clip.isValid() && clip.isVisible(); }

void MenuBase::SetChildText(const char* path, const char* text)
{
    if (!clip.isValid() || clip.getOwner() == nullptr || path == nullptr || text == nullptr)
        return;
    // The player is asked by absolute path, so the clip's own path goes in front. The "text"
    // member must already hold a string: a path that leads to some other character is left alone
    // instead of gaining a new member.
    const std::string full = std::string(clip.getPath().c_str()) + "." + path;
    vantle::CharacterHandle child = clip.getOwner()->find(full.c_str());
    if (!child.isValid() || !child.getMember(vantle::String("text")).isString())
        return;
    vantle::ASValue value;
    value.setString(vantle::String(text));
    child.setMember(vantle::String("text"), value);
}

void MenuBase::SetNumberMember(const char* memberName, std::int32_t value)
{
    if (!clip.isValid() || memberName == nullptr)
        return;
    // The current value decides whether to write. A member that is undefined, holds a string or is
    // NaN stays as it is, so the call neither creates a member nor changes its type.
    const vantle::ASValue current = clip.getMember(vantle::String(memberName));
    if (!current.isNumber() || std::isnan(current.toNumber()))
        return;
    vantle::ASValue number;
    number.setNumber(value);
    clip.setMember(vantle::String(memberName), number);
}

namespace {

// A child of a character by name, among its own children only.
vantle::CharacterHandle ChildNamed(const vantle::CharacterHandle& parent, const std::string& name)
{
    vantle::array<vantle::CharacterHandle> children;
    parent.getChildren(children);
    // The first match in child order wins when siblings share a name. An empty handle tells the
    // caller that the path ends here.
    for (vantle::CharacterHandle& child : children)
        if (name == child.getName().c_str())
            return child;
    return {};
}

} // namespace

vantle::CharacterHandle MenuBase::FindBelow(const char* path) const
{
    if (!clip.isValid() || path == nullptr || *path == '\0')
        return {};
    // The path is split at its first dot: "box.title.lbl" gives "box", looked for at any depth,
    // and leaves "title.lbl" to be followed strictly downward. Without a dot the length is npos
    // and the whole path is the first name.
    const std::string full = path;
    const std::size_t dot = full.find('.');
    const std::string first = full.substr(0, dot);
    // Breadth first below the clip.
    std::vector<vantle::CharacterHandle> level = {clip};
    vantle::CharacterHandle found;
    // One turn per depth. The search ends after the level where the name turned up, so a nearer
    // clip wins over a deeper one of the same name; a level without children ends it when nothing
    // matched.
    while (!level.empty() && !found.isValid()) {
        std::vector<vantle::CharacterHandle> next;
        for (const vantle::CharacterHandle& parent : level) {
            vantle::array<vantle::CharacterHandle> children;
            parent.getChildren(children);
            for (vantle::CharacterHandle& child : children) {
                // Keeps the first match of the level; later children of the same name do not
                // replace it.
                if (!found.isValid() && first == child.getName().c_str())
                    found = child;
                next.push_back(child);
            }
        }
        level = std::move(next);
    }
    // at marks the dot before the next name. In "box.title.lbl" it starts at 3, so the first turn
    // takes the five characters from 4, "title", and the second takes "lbl" from 10. A missing
    // child empties found and ends the walk, with no second try from another clip that bears the
    // first name.
    for (std::size_t at = dot; found.isValid() && at != std::string::npos;) {
        const std::size_t end = full.find('.', at + 1);
        found = ChildNamed(found, full.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
        at = end;
    }
    return found;
}

// The flag is dropped and the frame time passed on, so a derived state overrides Update and not
// this method.
void MenuBase::update(int milliseconds, int) { Update(milliseconds); }

void MenuBase::updateTop(int, int) { UpdateNetworkRequests(); }

// An override that does not call this version leaves out the network requests here; updateTop
// still reaches them.
void MenuBase::Update(std::int32_t) { UpdateNetworkRequests(); }

void MenuBase::OnShow()
{
    // A paused state ignores the whole call, its status included, so a later Resume lets the clip
    // run on from where Pause stopped it.
    if (!m_attached || m_paused)
        return;
    SetVisible(true);
    clip.gotoAndPlay(ShowIphone);
    status = STATUS_OPENED;
}

void MenuBase::OnHide()
{
    if (!m_attached || m_paused)
        return;
    // Set before the label is tried, so the status reads as hiding even for a clip that has no
    // animation to play.
    status = STATUS_HIDING;
    // A clip without a hide animation has nothing to wait for: it goes at
    // once.
    if (!clip.gotoAndPlay(HideIphone))
        SetVisible(false);
}

void MenuBase::OnConfirm()
{
    if (!m_attached)
        return;
    // The box is recognised by its name, since it has no class of its own here. Its movie keeps
    // the pending command in "commandToExecute": with "QuitToMenu" there, string 262515 goes into
    // the label.
    if (m_name == kConfirmBox && clip.isValid()) {
        const vantle::ASValue command = clip.getMember(vantle::String("commandToExecute"));
        std::int32_t label = -1;
        if (command.isString())
            for (const ConfirmLabel& known : kConfirmLabels)
                if (std::strcmp(command.toString().c_str(), known.command) == 0)
                    label = known.stringId;
        Hud* hud = Gameplay::CurrentHud();
        StringTable* strings = StringTable::GetInstance();
        if (label != -1 && hud != nullptr && strings != nullptr)
            if (MenuManager* menus = MenuManager::GetInstance())
                menus->SetClipHtmlText((m_name + "." + kConfirmLabel).c_str(), strings->GetString(label),
                                       vantle::CharacterHandle(), 0, hud->m_inGameMenuMovieIndex);
    }
    // Comes last so that the glyphs of the label just written are prepared too.
    RefreshTexts();
}

void MenuBase::Pause()
{
    // Repeated calls do nothing, so a single Resume undoes them. While the flag is set, OnShow and
    // OnHide above do nothing either.
    if (m_paused)
        return;
    m_paused = true;
    clip.stop();
}

void MenuBase::Resume()
{
    // Without a Pause before it this returns at once, so a clip that stands still for another
    // reason is not set running.
    if (!m_paused)
        return;
    m_paused = false;
    clip.play();
}

bool MenuBase::AllowEvent(const vantle::RenderFX::InputEvent& event)
{
    // The event's flag is the button state of its point.
    return event.kind != vantle::RenderFX::EVENT_ROLL_OVER || event.local.buttonDown;
}

void MenuBase::OnEvent(vantle::RenderFX::InputEvent& event)
{
    // With MODE_FLASH_INPUT set, the focus is left alone here; outside that mode it is moved by
    // hand from the drag events.
    if (owner == nullptr || (owner->getMode() & vantle::RenderFX::MODE_FLASH_INPUT) != 0)
        return;
    if (event.kind == vantle::RenderFX::EVENT_DRAG_OVER && event.local.buttonDown)
        owner->setFocus(vantle::CharacterHandle(event.target), 0, true);
    else if (event.kind == vantle::RenderFX::EVENT_DRAG_OUT)
        owner->clearFocus(0);
}

void MenuBase::LocalizeTexts()
{
    StringTable* strings = StringTable::GetInstance();
    if (strings == nullptr || !clip.isValid())
        return;
    const std::int32_t pack = strings->FindPack(kMenuPack);
    const GameSettings* settings = GameSettings::GetInstance();
    const std::uint32_t language = settings != nullptr ? settings->language : 0;
    // A font tag is opened for every language, so the one closing tag appended below fits both
    // cases.
    const char* open = language == kJapanese || language == kChinese ? "<font size='-2'>" : "<font size='-0'>";
    vantle::array<vantle::CharacterHandle> fields = FieldsBelow(clip, true);
    for (vantle::CharacterHandle& field : fields) {
        const vantle::ASValue id = field.getMember(vantle::String("ID"));
        // A field without an "ID" names no text and keeps what it shows.
        if (id.isUndefined())
            continue;
        const char* text = nullptr;
        if (id.isNumber() && !std::isnan(id.toNumber())) {
            // A whole 32-bit id; a number outside that range names nothing.
            const double number = id.toNumber();
            // The range is tested on the double because converting a value outside it to a 32-bit
            // integer is undefined in C++. A fraction is cut toward zero.
            if (number >= -2147483648.0 && number <= 2147483647.0)
                text = strings->GetString(static_cast<std::int32_t>(number));
            // The table answers an empty text for an id it does not hold.
            if (text != nullptr && *text == '\0')
                text = nullptr;
        } else if (id.isString()) {
            text = strings->GetStringByName(pack, id.toString().c_str());
        } else {
            // Reached by NaN and by values that are neither number nor string. A null answer from
            // the lookup leaves the field unchanged.
            text = strings->GetStringByName(pack, "");
        }
        if (text == nullptr || !field.isEditText())
            continue;
        vantle::String formatted;
        MenuManager::FormatText(formatted, text);
        const std::string html = std::string(open) + formatted.c_str() + "</font>";
        field.setHtmlText(vantle::String(html.c_str()));
    }
}

void MenuBase::SwapGlyphTexts(TextStore& store, bool save)
{
    if (!clip.isValid())
        return;
    vantle::array<vantle::CharacterHandle> fields = FieldsBelow(clip, true);
    for (vantle::CharacterHandle& field : fields) {
        const vantle::ASValue glyph = field.getMember(vantle::String("glyph"));
        // This test has to pass the same fields in both passes. A field that gets through uses up
        // a kind byte while there are any, so a "glyph" member changed in between would shift the
        // later texts onto the wrong fields.
        if (!glyph.isString() || glyph.toString().length() == 0)
            continue;
        if (save) {
            // A field given plain text keeps it as its plain text too (its
            // markup copy is the same bytes); one given HTML keeps none.
            const bool html = field.getText().length() == 0;
            const char* text = html ? field.getHtmlText().c_str() : field.getText().c_str();
            // The glyph text goes in only once the original is kept. A field the store refuses
            // shows its own text throughout.
            if (store.Keep(text, html ? TextStore::KIND_HTML : TextStore::KIND_PLAIN, m_name.c_str(),
                           field.getName().c_str()))
                SetGlyphText(field, glyph.toString().c_str());
            continue;
        }
        std::string text;
        TextStore::Kind kind = TextStore::KIND_PLAIN;
        if (!store.Take(text, kind))
            continue;
        if (kind == TextStore::KIND_HTML)
            field.setHtmlText(vantle::String(text.c_str()));
        else
            field.setText(vantle::String(text.c_str()));
    }
}

bool MenuBase::TextStore::Keep(const char* fieldText, Kind kind, const char* owner, const char* field)
{
    if (flagIndex >= static_cast<std::int32_t>(kFieldCount)) {
        // No kind byte is left: this field and every later one keep their
        // texts, in this pass and in the restore.
        if (overflow++ == 0)
            AKLogger::Log(AKLP_MENU, 2, "MenuBase::SwapGlyphTexts: the text store is full at %s\n", owner);
        return false;
    }
    const char* source = fieldText != nullptr ? fieldText : "";
    // The closing zero counts too, so even an empty text takes one byte and has its own place in
    // the order.
    const std::size_t size = std::strlen(source) + 1;
    const std::size_t at = static_cast<std::size_t>(flagIndex++);
    // Rewind resets flagIndex but neither fields nor used, which is how the restore knows where
    // the save ended.
    fields = flagIndex;
    // Filling the store exactly is allowed: at position 16380 a text of three letters needs 4
    // bytes and ends at 16384. A text that does not fit leaves position where it was, so a shorter
    // one after it may still go in.
    if (position + size > kTextBytes) {
        kinds[at] = KIND_SKIPPED;
        AKLogger::Log(AKLP_MENU, 2, "MenuBase::SwapGlyphTexts: no room for the text of %s in %s\n", field, owner);
        return false;
    }
    std::memcpy(text + position, source, size);
    position += size;
    used = position;
    kinds[at] = kind;
    return true;
}

bool MenuBase::TextStore::Take(std::string& out, Kind& kind)
{
    // The restore takes back only what the save kept.
    if (flagIndex >= fields)
        return false;
    // The kind byte is used up before the skip test, which keeps the fields after a skipped one in
    // step.
    const std::uint8_t kept = kinds[flagIndex++];
    if (kept == KIND_SKIPPED)
        return false;
    // The comparison keeps the unsigned subtraction from wrapping round to a huge length.
    const std::size_t left = used > position ? used - position : 0;
    const std::size_t length = ::strnlen(text + position, left);
    // strnlen answers left when it meets no zero byte, so an unclosed text is refused. With
    // nothing left, 0 equals 0 and the call ends here as well.
    if (length == left)
        return false;
    out.assign(text + position, length);
    // Steps over the closing zero too: "abc" at position 10 moves it to 14, the start of the next
    // text.
    position += length + 1;
    kind = kept == KIND_HTML ? KIND_HTML : KIND_PLAIN;
    return true;
}

void MenuBase::RefreshTexts()
{
    // The null video driver draws nothing, so preparing glyphs for it would be wasted work.
    if (NullVideoDriver() || !clip.isValid() || clip.getOwner() == nullptr)
        return;
    clip.getOwner()->preloadTextGlyphs(clip);
}

void MenuBase::ClearTexts()
{
    if (!clip.isValid())
        return;
    // Unnamed characters are included, unlike in the localising and swapping passes, because
    // emptying a field needs neither its name nor an "ID".
    vantle::array<vantle::CharacterHandle> fields = FieldsBelow(clip, false);
    for (vantle::CharacterHandle& field : fields)
        if (field.isEditText())
            field.setHtmlText(vantle::String(""));
}

const char* MenuBase::GlyphLanguageCode(std::int32_t language)
{
    // The position is the language number, so the order is fixed: 3 is "it" and 4 is "sp".
    static const char* const kCodes[] = {"en", "fr", "de", "it", "sp", "jp", "ko", "cn", "br", "ru"};
    return language >= 0 && language < static_cast<std::int32_t>(std::size(kCodes)) ? kCodes[language] : "";
}

std::string MenuBase::ReadGlyphText(Stream& stream, std::int32_t resource)
{
    // A glyph text is short; a longer one is cut and named.
    char buffer[kGlyphTextBytes + 1] = {};
    std::int32_t read = stream.Read(buffer, static_cast<std::int32_t>(kGlyphTextBytes));
    // A failed read counts as no bytes, and the text comes out empty.
    if (read < 0)
        read = 0;
    char extra = 0;
    // A full buffer alone does not prove a cut, as a resource of exactly 4095 bytes fills it too.
    // One more byte that can be read tells the two apart.
    if (read == static_cast<std::int32_t>(kGlyphTextBytes) && stream.Read(&extra, 1) == 1)
        AKLogger::Log(AKLP_MENU, 2, "MenuBase::SetGlyphTextFromResource: resource %d is cut at %d bytes\n",
                      static_cast<int>(resource), static_cast<int>(kGlyphTextBytes));
    std::string text(buffer, ::strnlen(buffer, static_cast<std::size_t>(read)));
    StringTable::CutAtCharacter(text, kGlyphTextBytes);
    return text;
}

std::string MenuBase::FormGlyphText(const std::string& text, const char* format)
{
    // Without a format the text passes whole, up to the 4095 bytes read; the limit of 2047 applies
    // to formed texts.
    if (format == nullptr)
        return text;
    std::string formed = StringTable::FormatWithValue(format, text);
    StringTable::CutAtCharacter(formed, kFormedTextBytes);
    return formed;
}

void MenuBase::SetGlyphTextFromResource(vantle::CharacterHandle& field, std::int32_t resource, const char* format)
{
    // Tested before the stream is opened, so no resource is read for a character that cannot show
    // it.
    if (!field.isEditText())
        return;
    ResStream stream(resource);
    if (!stream.IsOpen()) {
        AKLogger::Log(AKLP_MENU, 2, "MenuBase::SetGlyphTextFromResource: resource %d cannot be read\n",
                      static_cast<int>(resource));
        return;
    }
    field.setHtmlText(vantle::String(FormGlyphText(ReadGlyphText(stream, resource), format).c_str()));
}

void MenuBase::SetGlyphText(vantle::CharacterHandle& field, const char* baseName, const char* format)
{
    StringTable* strings = StringTable::GetInstance();
    if (baseName == nullptr || strings == nullptr || FileManager::s_mgr == nullptr)
        return;
    // The base name "jungle_title" in language 1 asks for "jungle_title_fr_glyph".
    const std::string resourceName =
        std::string(baseName) + "_" + GlyphLanguageCode(strings->GetLanguage()) + "_glyph";
    SetGlyphTextFromResource(field, FileManager::s_mgr->FindFile(resourceName.c_str()), format);
}

void MenuBase::SetLevelGlyphText(vantle::CharacterHandle& field, const char* fieldName, const char* format)
{
    const Gameplay* gameplay = Gameplay::s_instance;
    if (fieldName == nullptr || gameplay == nullptr || FileManager::s_mgr == nullptr)
        return;
    const char* level = FileManager::s_mgr->GetName(gameplay->m_currentWorldId);
    const char* cut = level != nullptr ? std::strstr(level, "_lvl") : nullptr;
    if (cut == nullptr) {
        AKLogger::Log(AKLP_MENU, 2, "MenuBase::SetLevelGlyphText: level %s has no level glyph texts\n",
                      level != nullptr ? level : "(none)");
        return;
    }
    // A level called "jungle_lvl2" with the field "title" gives "jungle_title". Levels that share
    // the part before "_lvl" therefore share their glyph texts.
    const std::string baseName = std::string(level, static_cast<std::size_t>(cut - level)) + "_" + fieldName;
    SetGlyphText(field, baseName.c_str(), format);
}

vantle::CharacterHandle MenuBase::FindBelow(const vantle::CharacterHandle& parent, const char* path)
{
    vantle::RenderFX* owner = parent.isValid() && path != nullptr ? parent.getOwner() : nullptr;
    vantle::CharacterHandle found = owner != nullptr ? owner->find(path, parent) : vantle::CharacterHandle();
    // Climbs from the character found until parent turns up. Reaching the top without meeting it
    // means the player found a character elsewhere, which is refused. The climb starts one step
    // above the find, so parent itself does not count as below itself.
    for (vantle::CharacterHandle up = found.isValid() ? found.getParent() : vantle::CharacterHandle(); up.isValid();
         up = up.getParent())
        if (up == parent)
            return found;
    return vantle::CharacterHandle();
}

void MenuBase::SetFieldHtmlText(vantle::CharacterHandle& field, const char* text)
{
    if (text == nullptr || !field.isEditText())
        return;
    vantle::String formatted;
    // Formatted like the localised texts but without their font tag, so Japanese and Chinese texts
    // keep the field's own size here.
    MenuManager::FormatText(formatted, text);
    field.setHtmlText(formatted);
}
