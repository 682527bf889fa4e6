/*
 * Runs one movie for a host: loading makes a player and a root, updating advances the root and
 * then sends held-back clicks, and displaying draws it. Calls that may run script or host hooks
 * work on a local hold of player and root, because the members can be cleared halfway. Characters
 * are handed out as handles, found either by dotted path, breadth first through a queue kept in
 * the object, or by filter, depth first. Most of the remaining calls pass a setting or question to
 * the current root or player and do nothing, or give zero or an empty handle, when no movie is
 * loaded.
 */
#include "vantle/render/RenderFX.h"

#include "vantle/core/limits.h"
#include "vantle/core/log.h"
#include "vantle/core/utf8.h"
#include "vantle/display/ASDisplayObjectContainer.h"
#include "vantle/display/BitmapCharacterDef.h"
#include "vantle/display/Character.h"
#include "vantle/display/DisplayList.h"
#include "vantle/display/Effect.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/geometry/Rect.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/RenderHandler.h"
#include "vantle/render/TextureCache.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/ClassId.h"
#include "vantle/text/Font.h"
#include "vantle/text/TextRecord.h"
#include "vantle/text/drawTextRecords.h"
#include "vantle/vantle.h"

#include <cinttypes>
#include <cstring>
#include <string>

namespace vantle {

namespace {

// The class test is what makes the static_cast valid; null and characters that cannot have
// children both give null.
ASDisplayObjectContainer* renderFXAsContainer(Character* character)
{
    return character && character->is(CLASS_DISPLAY_OBJECT_CONTAINER)
        ? static_cast<ASDisplayObjectContainer*>(character)
        : nullptr;
}

// A path may lead to a script object that is no character. That counts as not found, so the caller
// goes on to its next way of searching.
Character* targetCharacter(Character* from, const char* path)
{
    ASObject* found = from ? from->findTarget(path) : nullptr;
    return found && found->is(CLASS_CHARACTER) ? static_cast<Character*>(found) : nullptr;
}

// Draws a bitmap once at its own size, so that its texture is bound and
// filled before the first frame that shows it.
void drawOnce(BitmapInfo* bitmap)
{
    if (!bitmap || !s_render_handler)
        return;
    Rect coords;
    coords.xMax = float(bitmap->getWidth());
    coords.yMax = float(bitmap->getHeight());
    Rect uv;
    uv.xMax = 1.0f;
    uv.yMax = 1.0f;
    s_render_handler->drawBitmap(Matrix::identity, bitmap, coords, uv, RGBA{255, 255, 255, 255});
}

// The movie and its player, held for the length of a call that runs the
// movie or the host's hooks: either may reset the RenderFX meanwhile. The
// root goes first, since its definition lives in the player's memory.
struct MovieHold
{
    MovieHold(const SmartPtr<Player>& heldPlayer, const SmartPtr<Root>& heldRoot)
        : player(heldPlayer)
        , root(heldRoot)
    {
    }
    // Declared before root on purpose: members are destroyed in reverse order, so swapping the two
    // would release the player first.
    SmartPtr<Player> player;
    SmartPtr<Root> root;
};

} // namespace

void NativeForceFlashInputBehavior(const FunctionCall& fn)
{
    // Anything but exactly one boolean argument leaves the input mode as it is. The host may be
    // null as well, since reset takes the player's pointer back to it away.
    if (fn.nargs != 1 || !fn.arg(0).isBool() || !fn.env)
        return;
    Player* player = fn.env->getPlayer();
    if (RenderFX* host = player ? player->getRenderFX() : nullptr)
        host->setInputSuspended(fn.arg(0).toBool());
}

RenderFX::RenderFX()
{
    registerNativeFunction("forceFlashInputBehavior", NativeForceFlashInputBehavior);
}

RenderFX::~RenderFX()
{
    // A virtual call made from a destructor ends in this class's own version, so a derived class's
    // reset does not run here and that class must clean up in its own destructor.
    reset();
}

void RenderFX::load(const char* fileName, PlayerContext* context)
{
    // A second movie replaces the first.
    if (m_player)
        reset();
    if (!context)
        context = getDefaultPlayerContext();
    // Stored only after the reset above, which empties the name.
    if (fileName)
        m_fileName = String(fileName);
    // The player gets its host and its working folder before the file is loaded, so that whatever
    // the load triggers can already reach both.
    m_player = new Player(context);
    m_player->setRenderFX(this);
    if (fileName) {
        const char* separator = nullptr;
        // Finds the last separator of either kind. "menus/main.swf" gives the folder "menus/",
        // with the separator kept; a bare "main.swf" leaves the player's folder untouched.
        for (const char* c = fileName; *c; ++c) {
            if (*c == '/' || *c == '\\')
                separator = c;
        }
        if (separator) {
            const std::string folder(fileName, std::size_t(separator - fileName) + 1);
            m_player->setWorkdir(folder.c_str());
        }
    }
    // A null file name still leaves a player without a root, which is why the other methods test
    // m_root and m_player separately.
    m_root = fileName ? m_player->loadFile(fileName) : SmartPtr<Root>();
    // The handle points at the display root, not at the root movie that getRootMovieHandle
    // returns.
    m_rootHandle = CharacterHandle(m_root ? m_root->getDisplayRoot() : nullptr);
}

// Can be called repeatedly and without a movie, as each step accepts what is already empty; load
// and the destructor rely on this.
void RenderFX::reset()
{
    if (s_render_handler)
        s_render_handler->resetTextureBindings();
    // The controllers' references to characters are dropped before the root and the player, so
    // that they do not keep parts of the old movie in use after it is gone.
    for (Controller& controller : m_controllers) {
        controller.focus = nullptr;
        controller.hover = nullptr;
        controller.pressed = nullptr;
        controller.pressOrigin = nullptr;
        controller.pendingClick = nullptr;
    }
    m_rootHandle = CharacterHandle();
    m_root = nullptr;
    // A player that outlives this object must not call back into it.
    if (m_player && m_player->getRenderFX() == this)
        m_player->setRenderFX(nullptr);
    // Released after the root, in the same order as in MovieHold.
    m_player = nullptr;
    m_fileName = String();
    m_searchLevels.clear();
    m_searchQueue.clear();
}

void RenderFX::update(std::int32_t milliseconds, std::int32_t advanceFlag)
{
    MovieHold held(m_player, m_root);
    Root* root = held.root.get();
    if (!root)
        return;
    // The root counts in seconds: 40 milliseconds become 0.04.
    root->advance(float(milliseconds) * 0.001f, advanceFlag != 0);
    // The advance may have reset this object, so m_root can be null by now although the local root
    // is not.
    sendDeferredClicks();
}

void RenderFX::notifyClassInitialized(ASClass* cls)
{
    m_listener->onClassInitialized(cls);
}

// Suspending remembers the current mode and switches to kFlashInputMode. A second suspend finds
// that mode already set and keeps the value saved first, so one resume brings back the host's mode
// however often it was suspended. A saved mode of 0 means nothing was saved, and resuming then
// changes nothing.
void RenderFX::setInputSuspended(bool suspended)
{
    if (suspended) {
        if (m_mode != kFlashInputMode) {
            m_savedMode = m_mode;
            m_mode = kFlashInputMode;
        }
    } else if (m_savedMode != 0) {
        m_mode = m_savedMode;
    }
}

void RenderFX::beginDisplay()
{
    MovieHold held(m_player, m_root);
    Root* root = held.root.get();
    if (root)
        root->beginDisplay();
}

void RenderFX::endDisplay()
{
    MovieHold held(m_player, m_root);
    Root* root = held.root.get();
    if (root)
        root->endDisplay();
}

void RenderFX::display(std::int32_t value)
{
    MovieHold held(m_player, m_root);
    Root* root = held.root.get();
    if (!root)
        return;
    // Cleared before the drawing, so that what changes as it is drawn (a
    // caret, a video) asks for the next frame.
    if (m_player)
        m_player->clearDisplayChanged();
    // The value is visible to the renderer only during this drawing and goes back to 0 afterwards.
    // The handler is tested again at that point because drawing can run host code.
    if (s_render_handler)
        s_render_handler->displayContext = value;
    root->display();
    if (s_render_handler)
        s_render_handler->displayContext = 0;
}

void RenderFX::setViewport(int x, int y, int width, int height, int scaleMode)
{
    MovieHold held(m_player, m_root);
    Root* root = held.root.get();
    if (root)
        root->setDisplayViewport(x, y, width, height, scaleMode);
}

void RenderFX::setViewportUnchecked(int x, int y, int width, int height, int scaleMode)
{
    MovieHold held(m_player, m_root);
    Root* root = held.root.get();
    if (root)
        root->setScaleMode(x, y, width, height, scaleMode);
}

void RenderFX::refreshViewport(std::int32_t value)
{
    if (s_render_handler)
        s_render_handler->reservedHook5(value);
    if (m_root)
        m_root->updateDisplayMatrix();
}

// Zero means that no movie is loaded, so test the result before dividing by it.
float RenderFX::getScaleRatio(int width, int height) const
{
    return m_root ? m_root->getAspectFactor(width, height) : 0.0f;
}

void RenderFX::flushText()
{
    if (s_render_handler)
        s_render_handler->flush();
}

// Collects the two glyph cache bitmaps and the movie definition's bitmaps, creates all their
// textures and then, if asked, draws each one once. With a player but no root the glyph caches
// still get their textures; only the drawing needs a root.
void RenderFX::preloadBitmaps(bool draw)
{
    MovieHold held(m_player, m_root);
    Root* root = held.root.get();
    PlayerContext* context = m_player ? m_player->getContext() : nullptr;
    array<BitmapInfo*> bitmaps;
    if (context) {
        for (TextureCache* cache : {context->getAlphaGlyphCache(), context->getBitmapGlyphCache()}) {
            if (cache && cache->getBitmap())
                bitmaps.push_back(cache->getBitmap());
        }
    }
    if (MovieDefImpl* definition = root ? root->getDefinition() : nullptr) {
        for (int i = 0; i < definition->getBitmapInfoCount(); ++i) {
            if (BitmapInfo* bitmap = definition->getBitmapInfo(i))
                bitmaps.push_back(bitmap);
        }
    }
    for (std::int32_t i = 0; i < bitmaps.size(); ++i)
        bitmaps[i]->createTexture();
    if (!draw || !root)
        return;
    // The draws go between beginDisplay and endDisplay like those of an ordinary frame.
    root->beginDisplay();
    for (std::int32_t i = 0; i < bitmaps.size(); ++i)
        drawOnce(bitmaps[i]);
    root->endDisplay();
}

// Releases the movie's own bitmaps only. The glyph caches that preloadBitmaps also fills belong to
// the context and are shared with its other players.
void RenderFX::releaseBitmaps()
{
    MovieDefImpl* definition = m_root ? m_root->getDefinition() : nullptr;
    if (!definition)
        return;
    for (int i = 0; i < definition->getBitmapInfoCount(); ++i) {
        if (BitmapInfo* bitmap = definition->getBitmapInfo(i))
            bitmap->releaseTexture();
    }
}

// Tries four searches and returns the first hit: the exact path from start, the exact path from
// the root movie, then the loose search below start and below the root movie. An exact path from
// the root movie therefore wins over a loose match near start. An empty start handle leaves just
// the two root movie searches.
CharacterHandle RenderFX::find(const char* path, const CharacterHandle& start)
{
    if (!path || !*path || !m_root)
        return CharacterHandle();
    Character* from = start.getCharacter();
    Character* movie = m_root->getRootMovie();
    if (Character* found = targetCharacter(from, path))
        return CharacterHandle(found);
    if (Character* found = targetCharacter(movie, path))
        return CharacterHandle(found);
    if (Character* found = from ? searchBelow(from, path) : nullptr)
        return CharacterHandle(found);
    if (Character* found = movie ? searchBelow(movie, path) : nullptr)
        return CharacterHandle(found);
    return CharacterHandle();
}

// Searches breadth first, pairing each character with the part of the path still to be matched.
// Names may lie any number of levels apart: for "panel.ok", the children of "panel" look for "ok",
// and an unmatched "list" among them passes "ok" on to its own children. The start character can
// match too. Among several matches the shallowest wins, and within a level the one queued first.
Character* RenderFX::searchBelow(Character* start, const char* path)
{
    m_searchQueue.resize(0);
    m_searchLevels.resize(0);
    // Entries point into the caller's path text and hold plain character pointers. They stay in
    // the queue after the return, so they must not be read once the search is over.
    m_searchQueue.push_back(SearchEntry(start, path));
    std::int32_t begin = 0;
    while (begin < m_searchQueue.size()) {
        const std::int32_t end = m_searchQueue.size();
        // Notes the queue index where each level begins: a start with three children gives 0, then
        // 1, then 4 if there is a third level.
        m_searchLevels.push_back(begin);
        for (std::int32_t i = begin; i < end; ++i) {
            // Copied out: appending may move the queue's buffer.
            const SearchEntry entry = m_searchQueue[i];
            const char* rest = entry.second;
            const char* dot = std::strchr(rest, '.');
            const std::size_t length = dot ? std::size_t(dot - rest) : std::strlen(rest);
            const String& name = entry.first->getName();
            const char* below = rest;
            // Lengths are compared first because the path part ends at a dot, not at a terminator,
            // and so that "ok" does not match "ok2".
            if (std::size_t(name.length()) == length && std::memcmp(name.c_str(), rest, length) == 0) {
                if (!dot)
                    return entry.first;
                // From here on the subtree looks only for the rest of the path; the name just
                // matched is not looked for again below.
                below = dot + 1;
            }
            ASDisplayObjectContainer* container = renderFXAsContainer(entry.first);
            if (!container)
                continue;
            DisplayList& list = container->getDisplayList();
            for (std::int32_t child = 0; child < list.size(); ++child)
                m_searchQueue.push_back(SearchEntry(list.getCharacter(child), below));
        }
        begin = end;
    }
    return nullptr;
}

CharacterHandle RenderFX::getRootMovieHandle() const
{
    return CharacterHandle(m_root ? m_root->getRootMovie() : nullptr);
}

CharacterHandle RenderFX::getStageHandle() const
{
    ASValue stage;
    stage.setObject(m_player ? m_player->getStageObject() : nullptr);
    return CharacterHandle(stage);
}

weak_ptr<ASClass> RenderFX::findClass(const char* packageName, const char* className)
{
    Player* player = m_player.get();
    if (!player || !packageName || !className)
        return weak_ptr<ASClass>();
    return weak_ptr<ASClass>(player->getAS3Engine().findClass(String(packageName), String(className), true));
}

// The list is emptied first, so earlier results are lost even when the handle leads to no
// character. The start character is tested like those below it.
std::int32_t RenderFX::findCharacters(array<CharacterHandle>& found, const CharacterHandle& under, const char* name,
    int flags)
{
    found.resize(0);
    if (Character* start = under.getCharacter())
        collect(found, start, name, flags, 0);
    return found.size();
}

// Visits a parent before its children. The flags work in two ways: a character skipped as
// invisible or disabled takes its whole subtree with it, while one that fails the sprite, name or
// unnamed test is merely left out and its children are still visited.
void RenderFX::collect(array<CharacterHandle>& found, Character* character, const char* name, int flags, int depth)
{
    if (depth > limits::kDisplayDepth)
        return;
    const bool sprite = character->is(CLASS_SPRITE_INSTANCE);
    if ((flags & SKIP_INVISIBLE) && !character->isVisible())
        return;
    // Only sprites are tested for being enabled, so a text field is not skipped by this flag
    // itself, only through a disabled sprite above it.
    if ((flags & SKIP_DISABLED) && sprite && !character->isEnabled())
        return;
    const String& own = character->getName();
    bool take = !(flags & ONLY_SPRITES) || sprite;
    if (name && *name) {
        // Without EXACT_NAME a part is enough: "btn" takes "btn_ok" and "my_btn"; with it, just
        // "btn". A null or empty name accepts every character.
        const bool matches = (flags & EXACT_NAME) ? std::strcmp(own.c_str(), name) == 0
                                                  : std::strstr(own.c_str(), name) != nullptr;
        take = take && matches;
    }
    if ((flags & SKIP_UNNAMED) && own.length() == 0)
        take = false;
    if (take)
        found.push_back(CharacterHandle(character));
    ASDisplayObjectContainer* container = renderFXAsContainer(character);
    if (!container)
        return;
    DisplayList& list = container->getDisplayList();
    for (std::int32_t i = 0; i < list.size(); ++i)
        collect(found, list.getCharacter(i), name, flags, depth + 1);
}

// An invalid handle is replaced by the root movie's in the caller's own variable, as the parameter
// is a reference.
void RenderFX::preloadTextGlyphs(CharacterHandle& under)
{
    if (!under.isValid())
        under = getRootMovieHandle();
    array<CharacterHandle> all;
    // No flags, so hidden and unnamed fields are included and have their glyphs ready when they
    // appear later.
    findCharacters(all, under, nullptr, 0);
    for (std::int32_t i = 0; i < all.size(); ++i) {
        if (all[i].isEditText())
            all[i].preloadGlyphs();
    }
}

// Logs one line per character, indented three spaces per level, and goes down through sprites
// only; a container of another class gets a line but its children do not. A character skipped by a
// flag hides its whole subtree. Null means the root movie.
void RenderFX::dumpHierarchy(Character* character, int flags, int depth)
{
    if (!character)
        character = m_root ? m_root->getRootMovie() : nullptr;
    if (!character || depth > limits::kDisplayDepth)
        return;
    if (depth == 0)
        logMsg("Hierarchy:\n");
    // The settled test comes first: the hidden test computes the world
    // colour transform, which would settle every character it looks at.
    if ((flags & DUMP_SKIP_SETTLED) && !character->isWorldCxFormDirty())
        return;
    // An invisible character is skipped by the first half of the test, before its world colour
    // transform is computed.
    if ((flags & DUMP_SKIP_HIDDEN) && (!character->isVisible() || character->getWorldCxForm().m[3][0] == 0.0f))
        return;
    const std::string indent(std::size_t(depth) * 3, ' ');
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(character);
    if (character->is(CLASS_EDIT_TEXT_CHARACTER)) {
        CharacterHandle handle(character);
        logMsg("%s edit: '%s' text='%s' @ 0x%" PRIxPTR "\n", indent.c_str(), character->getName().c_str(),
            handle.getText().c_str(), address);
        return;
    }
    if (character->is(CLASS_SPRITE_INSTANCE)) {
        logMsg("%s sprite: '%s' f=%d %s @ 0x%" PRIxPTR "\n", indent.c_str(), character->getName().c_str(),
            int(character->getCurrentFrame()), character->getPlayState() == Character::STOP ? "STOP" : "PLAY",
            address);
        DisplayList& list = static_cast<SpriteInstance*>(character)->getDisplayList();
        for (std::int32_t i = 0; i < list.size(); ++i)
            dumpHierarchy(list.getCharacter(i), flags, depth + 1);
        return;
    }
    logMsg("%s ch: '%s' @ 0x%" PRIxPTR "\n", indent.c_str(), character->getName().c_str(), address);
}

// An invalid handle logs nothing, unlike a null character passed to the overload above.
void RenderFX::dumpHierarchy(const CharacterHandle& handle, int flags)
{
    if (Character* character = handle.getCharacter())
        dumpHierarchy(character, flags, 0);
}

CharacterHandle RenderFX::createInstance(const char* packageName, const char* className)
{
    if (!m_player || !packageName || !className)
        return CharacterHandle();
    // Held from the start, so that an object that turns out not to be a character is let go on
    // return.
    SmartPtr<ASObject> made(m_player->getAS3Engine().createObject(String(packageName), String(className)));
    if (!made || !made->is(CLASS_CHARACTER))
        return CharacterHandle();
    // The class constructor has to run before the handle goes out, so that the caller receives a
    // sprite that is already set up.
    if (made->is(CLASS_SPRITE_INSTANCE))
        static_cast<SpriteInstance*>(made.get())->runClassConstructor();
    return CharacterHandle(static_cast<Character*>(made.get()));
}

// Gives the texture to every definition that exports a bitmap under this name, not just to the
// first. A null size keeps the bitmap's present width and height.
void RenderFX::replaceExportedBitmap(const char* exportName,
    const boost::intrusive_ptr<zanith::video::ITexture>& texture, const std::pair<std::int32_t, std::int32_t>* size)
{
    MovieDefImpl* rootDefinition = m_root ? m_root->getDefinition() : nullptr;
    if (!rootDefinition || !exportName)
        return;
    const String name(exportName);
    array<MovieDefinitionSub*> definitions;
    definitions.push_back(rootDefinition);
    auto& library = m_player->getMovieLibrary();
    for (auto it = library.begin(); it != library.end(); ++it) {
        // The root definition is already first in the list; if it is in the library too, this
        // keeps it from being handled twice.
        if (it.value().get() != rootDefinition)
            definitions.push_back(it.value().get());
    }
    // The bitmap's characters show the new texture from the next frame.
    m_player->noteDisplayChanged();
    for (std::int32_t i = 0; i < definitions.size(); ++i) {
        CharacterDef* exported = definitions[i]->getExportedResource(name);
        if (!exported || !exported->is(CLASS_BITMAP_CHARACTER))
            continue;
        BitmapInfo* bitmap = static_cast<BitmapCharacterDef*>(exported)->getBitmapInfo();
        if (!bitmap)
            continue;
        if (size) {
            bitmap->width = size->first;
            bitmap->height = size->second;
        }
        bitmap->setTexture(texture);
    }
}

// Builds a single text record with a font made for this call and hands it to the text layer. The
// result counts the decoded characters, repeats included, not the glyphs newly made: "Añ" is three
// bytes in UTF-8 and gives 2.
std::int32_t RenderFX::preloadGlyphs(const char* text, const char* fontName, int size, bool bold, bool italic,
    const FilterRecord* filter)
{
    Player* player = m_player.get();
    if (!text || !player)
        return 0;
    array<TextRecord> records;
    records.push_back(TextRecord());
    // The reference stays valid because nothing more is added to records.
    TextRecord& record = records[0];
    record.m_font = new Font(player);
    record.m_font->setName(String(fontName ? fontName : ""));
    record.m_font->m_bold = bold ? 1 : 0;
    record.m_font->m_italic = italic ? 1 : 0;
    record.m_textHeight = float(size);
    std::int32_t count = 0;
    const char* cursor = text;
    // The decoder moves the cursor on by one character each time, and a code of 0 ends the text.
    for (std::uint32_t code = decodeNextUtf8Char(&cursor); code != 0; code = decodeNextUtf8Char(&cursor)) {
        ++count;
        TextGlyph glyph;
        glyph.m_code = code;
        record.m_glyphs.push_back(glyph);
    }
    // The text layer preloads a field's glyphs with the filters of the
    // field's effect list: a character made for this call carries the one
    // filter, and leaves the player's object list again at once.
    SmartPtr<Character> carrier(new Character(player));
    if (filter) {
        Effect effect;
        effect.filters.push_back(*filter);
        carrier->setEffect(effect);
    }
    // The namespace must be written out: inside this method the plain name would find the member
    // function and hide the free one.
    vantle::preloadGlyphs(carrier.get(), records);
    player->unregisterObject(carrier.get());
    return count;
}

// An index outside 0 to kControllers - 1 is ignored here and reads as disabled in
// isControllerEnabled.
void RenderFX::setControllerEnabled(int index, bool enabled)
{
    if (index >= 0 && index < kControllers)
        m_controllers[index].enabled = enabled;
}

bool RenderFX::isControllerEnabled(int index) const
{
    return index >= 0 && index < kControllers && m_controllers[index].enabled;
}

void RenderFX::notifyFSCommand(const char* command, const char* arguments)
{
    m_listener->onFSCommand(command, arguments);
}

// Reaches the current root only and is not remembered: a call made before load has no effect, and
// a newly loaded movie needs it again. The same goes for the other setters below that pass a value
// to the root or the player.
void RenderFX::setRootFlag(bool on)
{
    if (m_root)
        m_root->setDeferText(on);
}

void RenderFX::setRootGlyphPreload(bool on)
{
    if (m_root)
        m_root->setPreloadGlyphs(on);
}

void RenderFX::setPlayerFlag(bool on)
{
    if (m_player)
        m_player->setRenderFXFlag(on);
}

// The root takes the collector's time budget, interval and threshold together, so each of these
// three setters reads the other two back and passes them on unchanged. With an interval of 500 and
// a threshold of 1000, a slice of 2 sends 2, 500, 1000. The argument order matters, as all three
// are plain numbers.
void RenderFX::setCollectionTimeSlice(int milliseconds)
{
    if (m_root)
        m_root->setCollectorSchedule(milliseconds, m_root->getCollectIntervalMs(), m_root->getCollectThreshold());
}

void RenderFX::setCollectionInterval(int milliseconds)
{
    if (m_root)
        m_root->setCollectorSchedule(m_root->getCollectBudgetMs(), milliseconds, m_root->getCollectThreshold());
}

void RenderFX::setCollectionThreshold(int objects)
{
    if (m_root)
        m_root->setCollectorSchedule(m_root->getCollectBudgetMs(), m_root->getCollectIntervalMs(), objects);
}

// Like the other size getters below, gives 0 without a movie.
int RenderFX::getViewportWidth() const
{
    return m_root ? m_root->getViewport().width : 0;
}

int RenderFX::getViewportHeight() const
{
    return m_root ? m_root->getViewport().height : 0;
}

int RenderFX::getFittedViewportWidth() const
{
    return m_root ? m_root->getAdjustedViewport().width : 0;
}

int RenderFX::getFittedViewportHeight() const
{
    return m_root ? m_root->getAdjustedViewport().height : 0;
}

int RenderFX::getMovieWidth() const
{
    return m_root ? m_root->getMovieWidth() : 0;
}

int RenderFX::getMovieHeight() const
{
    return m_root ? m_root->getMovieHeight() : 0;
}

// Converts the point in place. Without a movie it keeps its old coordinates, and the caller is not
// told.
void RenderFX::screenToMovie(Point* point) const
{
    if (m_root && point)
        m_root->screenToMovie(point);
}

void RenderFX::movieToScreen(Point* point) const
{
    if (m_root && point)
        m_root->movieToScreen(point);
}

void RenderFX::setMovieSize(int width, int height)
{
    if (m_root)
        m_root->setMovieSize(width, height);
}

} // namespace vantle
