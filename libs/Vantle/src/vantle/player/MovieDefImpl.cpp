/*
 * Loads a SWF movie and keeps what playing it needs, then makes playable instances from it.
 * Reading checks an 8-byte header, puts an inflating or a buffered File under a Stream, sizes the
 * per-frame tag lists and walks the tags up to the computed end. The add and export methods fill
 * tables keyed by character id or by name, and put tags and frame names at the current
 * m_loadingFrame; the get and find methods look them up and answer null for what is absent. The
 * definition owns the tags in its frame lists and deletes them itself, while characters, fonts,
 * bitmaps and sounds are held by counted references.
 */
#include "vantle/player/MovieDefImpl.h"

#include "vantle/core/StringI.h"
#include "vantle/core/log.h"
#include "vantle/display/ASFrameLabel.h"
#include "vantle/display/BitmapCharacterDef.h"
#include "vantle/display/Character.h"
#include "vantle/io/BufferedFile.h"
#include "vantle/io/File.h"
#include "vantle/io/Stream.h"
#include "vantle/io/zlib_adapter.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ExecuteTag.h"
#include "vantle/script/abc_def.h"
#include "vantle/sound/SoundSample.h"
#include "vantle/text/Font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace vantle {

bool s_use_cached_movie_instance = false;

namespace {

// The three signature letters as the low 24 bits of a little-endian word: F is 0x46, W is 0x57 and
// S is 0x53, so "FWS" reads as 0x535746. FWS bodies are plain, CWS bodies are zlib data.
constexpr std::uint32_t kSignatureFWS = 0x535746;
constexpr std::uint32_t kSignatureCWS = 0x535743;

// Built byte by byte, so the result does not depend on the host's byte order or on the alignment
// of p.
std::uint32_t littleEndian32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Deletes the tags but leaves their pointers in the lists, so the lists must not be walked again
// before they are emptied.
void destroyTags(array<array<ExecuteTag*>>& frames)
{
    for (std::int32_t i = 0; i < frames.size(); ++i) {
        for (std::int32_t j = 0; j < frames[i].size(); ++j)
            delete frames[i][j];
    }
}

// The pointer is borrowed from the table's reference: a caller that keeps it beyond the entry's
// life must take a reference of its own.
template <class T> T* findIn(const hash<int, SmartPtr<T>>& table, int id)
{
    auto it = table.find(id);
    return it == table.end() ? nullptr : it.value().get();
}

} // namespace

MovieDefImpl::MovieDefImpl(Player* player, int createBitmaps, int createFontShapes, const String& url)
    : MovieDefinitionSub(player)
    , m_createBitmaps(createBitmaps)
    , m_createFontShapes(createFontShapes)
    , m_url(url)
{
    if (player && player->getContext())
        m_serial = player->getContext()->takeSerial();
}

MovieDefImpl::~MovieDefImpl()
{
    // Loaders and players look at the flag before anything is released.
    m_destroying = 1;
    // The lists hold plain pointers, so the tags have to be deleted here; the resize calls further
    // down only drop the pointers.
    destroyTags(m_playlist);
    destroyTags(m_initActions);
    m_sceneFrameLabels.clear();
    m_scenes.clear();
    m_symbolClasses.clear();
    m_abc = nullptr;
    m_url = String();
    m_abcName = String();
    m_cachedRoot = nullptr;
    m_bitmapInfos.clear();
    m_imports.clear();
    m_exports.clear();
    m_frameLabels = nullptr;
    m_namedFrames.clear();
    m_playlist.resize(0);
    m_initActions.resize(0);
    m_sounds.clear();
    m_bitmaps.clear();
    m_fonts.clear();
    m_characters.clear();
}

bool MovieDefImpl::is(int classId) const
{
    return classId == CLASS_MOVIE_DEF_IMPL || MovieDefinitionSub::is(classId);
}

// Answers null once the player is gone. With the cache on, every call shares one Root that the
// definition keeps, and the caller gets no reference of its own; with it off, each call makes a
// new Root whose reference the caller must release.
Root* MovieDefImpl::createInstance()
{
    if (s_use_cached_movie_instance && m_cachedRoot)
        return m_cachedRoot.get();
    Player* player = getPlayer();
    if (!player)
        return nullptr;
    Root* root = new Root(player, this);
    // Known here with the cache; without it the caller holds the one
    // reference.
    if (s_use_cached_movie_instance)
        m_cachedRoot = root;
    else
        root->addRef();
    // The Root has to exist first, because the sprite is created under it. The id -1 marks the
    // top-level sprite, which attachSymbolClass relies on.
    SmartPtr<Character> movie(player->createSpriteInstance(this, root, nullptr, -1));
    if (movie) {
        ASValue version;
        version.setString(*player->getPermanentString(String("UNKNOWN")));
        movie->setMember(String("$version"), version);
    }
    root->setRootMovie(movie.get());
    return root;
}

// Answers false, with an error logged, when the header is short, has another signature or declares
// an unusable length; tags are read only after all header checks pass. The given File is not
// closed or deleted here.
bool MovieDefImpl::read(File* in)
{
    std::uint8_t header[8];
    int start = in ? in->tell() : 0;
    if (!in || start < 0 || in->read(header, 8) != 8) {
        logError("MovieDefImpl::read() -- file does not start with a SWF header!\n");
        return false;
    }
    std::uint32_t word = littleEndian32(header);
    // The fourth byte is the version, so it is masked off here and shifted down below: the bytes
    // 46 57 53 0A give the word 0x0A535746, signature 0x535746 and version 10.
    std::uint32_t signature = word & 0xFFFFFF;
    std::uint32_t length = littleEndian32(header + 4);
    bool compressed = signature == kSignatureCWS;
    // A compressed body's positions count from its first inflated byte, so
    // its end lies 8 bytes before the declared length.
    if ((signature != kSignatureFWS && !compressed) || length < 8 || length > kMaxFileLength) {
        logError("MovieDefImpl::read() -- file does not start with a SWF header!\n");
        return false;
    }
    m_version = int(word >> 24);
    m_fileLength = length;
    // Plain positions are those of the file, which may not start at 0.
    if (!compressed && std::int64_t(start) + length > INT32_MAX) {
        logError("MovieDefImpl::read() -- file does not start with a SWF header!\n");
        return false;
    }
    // For a declared length of 1000, a compressed body ends at 992, and a plain file that starts
    // at 100 ends at 1100. The check for at least 8 keeps the compressed end from going negative.
    int end = compressed ? int(length) - 8 : start + int(length);
    m_fileEnd = end;

    // Both readers are made with in standing just after the 8 header bytes; the inflater takes
    // that position as the start of its zlib data.
    File* reader = compressed ? zlib_adapter::make_inflater(in) : makeBufferedFile(in);
    Stream* stream = new Stream(reader, compressed);
    stream->setEndPosition(end);

    m_frameRect.read(stream);
    // The rate is 8.8 fixed point: 0x1800 is 6144, and 6144 / 256 gives 24 frames per second.
    m_frameRate = float(stream->readU16()) / 256.0f;
    // A declared count of 0 becomes 1, so the frame lists sized from it have at least frame 0.
    m_frameCount = stream->readU16();
    if (m_frameCount == 0)
        m_frameCount = 1;
    m_playlist.resize(m_frameCount);
    m_initActions.resize(m_frameCount);

    readTags(stream, end, true);
    freeDepthTables();
    // Taken while the stream still exists. For a compressed movie this counts inflated bytes and
    // leaves out the 8 header bytes.
    m_loadedBytes = stream->getPosition();

    // The reading File goes first, then the stream over it.
    reader->close();
    delete reader;
    delete stream;
    return true;
}

// Takes ownership of the tag: it is stored in the loading frame's list, or deleted at once when
// that frame is out of range. Callers must not use the tag afterwards unless they know it was
// stored.
void MovieDefImpl::addExecuteTag(ExecuteTag* tag)
{
    if (!loadingFrameInRange()) {
        delete tag;
        return;
    }
    m_playlist[m_loadingFrame].push_back(tag);
}

// Same ownership rule as addExecuteTag. The first argument is ignored, and the flag is set only
// when a tag is really stored.
void MovieDefImpl::addInitAction(int, ExecuteTag* tag)
{
    if (!loadingFrameInRange()) {
        delete tag;
        return;
    }
    m_initActions[m_loadingFrame].push_back(tag);
    m_hasInitActions = true;
}

void MovieDefImpl::addFrameName(const String& name)
{
    if (!loadingFrameInRange())
        return;
    Player* player = getPlayer();
    const String* permanent = player ? player->getPermanentString(name) : &name;
    m_namedFrames.add(StringI(*permanent), m_loadingFrame);
}

void MovieDefImpl::setDebugId(const std::uint8_t* id)
{
    // Copies exactly the size of m_debugId, so id must point to at least that many bytes.
    std::memcpy(m_debugId, id, sizeof(m_debugId));
}

float MovieDefImpl::getWidthPixels() const
{
    // Rounded up, so a fractional extent is covered whole: 549.5 becomes 550.
    return std::ceil(m_frameRect.xMax - m_frameRect.xMin);
}

float MovieDefImpl::getHeightPixels() const
{
    return std::ceil(m_frameRect.yMax - m_frameRect.yMin);
}

// The index is the order in which infos were added, not a character id.
BitmapInfo* MovieDefImpl::getBitmapInfo(int index) const
{
    return index >= 0 && index < m_bitmapInfos.size() ? m_bitmapInfos[index].get() : nullptr;
}

const array<ExecuteTag*>* MovieDefImpl::getPlaylist(int frame) const
{
    return frame >= 0 && frame < m_playlist.size() ? &m_playlist[frame] : nullptr;
}

const array<ExecuteTag*>* MovieDefImpl::getInitActions(int frame) const
{
    return frame >= 0 && frame < m_initActions.size() ? &m_initActions[frame] : nullptr;
}

CharacterDef* MovieDefImpl::getExportedResource(const String& name) const
{
    auto it = m_exports.find(StringI(name));
    return it == m_exports.end() ? nullptr : it.value().resource.get();
}

CharacterDef* MovieDefImpl::getCharacterDef(int id) const
{
    return findIn(m_characters, id);
}

bool MovieDefImpl::getLabeledFrame(const char* label, int* frame) const
{
    return findLabel(m_namedFrames, label, frame);
}

ASArray* MovieDefImpl::getFrameLabels()
{
    // Built from the named frames on first use and then kept, so ask for it after the frame names
    // have been added.
    if (!m_frameLabels)
        m_frameLabels = buildFrameLabels(getPlayer(), m_namedFrames);
    return m_frameLabels.get();
}

// The id and class name are recorded for any player, but the class is bound and exported only for
// an AS3 player that already has the class. A class bound to a living definition keeps it.
void MovieDefImpl::addSymbolClass(int id, const String& className)
{
    m_symbolClasses.add(id, className);
    Player* player = getPlayer();
    if (!player || !player->isAS3())
        return;
    String packageName;
    String name;
    splitClassName(className, &packageName, &name);
    ASPackage* package = player->getAS3Engine().findPackage(packageName, true);
    ASClass* cls = package ? package->findClass(name, false) : nullptr;
    if (!cls)
        return;
    // A binding whose definition is gone reads null and is replaced.
    if (cls->getSymbol()) {
        logMsg("symbol class already registered: %s\n", className.c_str());
        return;
    }
    // This is null when no character has this id yet; the class is then bound with the id alone,
    // and the export entry holds no resource.
    CharacterDef* definition = getCharacterDef(id);
    cls->bindSymbol(definition, id);
    exportResource(className, id, definition);
}

void MovieDefImpl::attachSymbolClass(ASObject* instance)
{
    if (!instance || !instance->is(CLASS_CHARACTER))
        return;
    int id = static_cast<Character*>(instance)->getId();
    if (id == 0)
        return;
    // The top-level sprite is the document class of the table.
    if (id == -1)
        id = 0;
    auto it = m_symbolClasses.find(id);
    Player* player = getPlayer();
    if (it == m_symbolClasses.end() || !player)
        return;
    String packageName;
    String name;
    splitClassName(it.value(), &packageName, &name);
    if (ASClass* cls = player->getAS3Engine().findClass(packageName, name, true))
        cls->initInstance(instance);
}

// Searches by value, so it walks the table, and compares names case-sensitively. The first match
// ends the search: id is written even when the result is null because that character is missing or
// is not a sprite-like definition.
CharacterDef* MovieDefImpl::findSymbolClassDef(const char* className, int* id)
{
    if (!className)
        return nullptr;
    for (auto it = m_symbolClasses.begin(); it != m_symbolClasses.end(); ++it) {
        if (std::strcmp(it.value().c_str(), className) != 0)
            continue;
        if (id)
            *id = it.key();
        CharacterDef* definition = getCharacterDef(it.key());
        return definition && definition->is(CLASS_MOVIE_DEFINITION_SUB) ? definition : nullptr;
    }
    return nullptr;
}

void MovieDefImpl::addScene(std::uint32_t frameOffset, const String& name)
{
    m_scenes.add(frameOffset, name);
}

void MovieDefImpl::addSceneFrameLabel(std::uint32_t frame, const String& label)
{
    m_sceneFrameLabels.add(frame, label);
}

void MovieDefImpl::addAbc(const String& name, abc_def* block)
{
    // There is one slot, so a later block replaces an earlier one along with its name.
    m_abc = block;
    m_abcName = name;
}

void MovieDefImpl::addCharacter(int id, CharacterDef* definition)
{
    m_characters.add(id, SmartPtr<CharacterDef>(definition));
}

void MovieDefImpl::addFont(int id, Font* font)
{
    m_fonts.add(id, SmartPtr<Font>(font));
}

Font* MovieDefImpl::getFont(int id) const
{
    return findIn(m_fonts, id);
}

BitmapCharacterDef* MovieDefImpl::getBitmapCharacter(int id) const
{
    return findIn(m_bitmaps, id);
}

void MovieDefImpl::addBitmapCharacter(int id, BitmapCharacterDef* bitmap)
{
    m_bitmaps.add(id, SmartPtr<BitmapCharacterDef>(bitmap));
    // The info is also listed by index for getBitmapInfo; adding another bitmap under the same id
    // does not take the earlier info off that list.
    if (bitmap)
        addBitmapInfo(bitmap->getBitmapInfo());
}

SoundSample* MovieDefImpl::getSoundSample(int id) const
{
    return findIn(m_sounds, id);
}

void MovieDefImpl::addSoundSample(int id, SoundSample* sound)
{
    m_sounds.add(id, SmartPtr<SoundSample>(sound));
}

void MovieDefImpl::exportResource(const String& name, int id, CharacterDef* resource)
{
    Resource entry;
    entry.id = id;
    entry.resource = resource;
    // The key keeps the last spelling too.
    m_exports.remove(StringI(name));
    m_exports.add(StringI(name), entry);
}

// The first successful import of a name wins. The resource is looked up in source now and kept by
// reference; a missing resource or a font adds no entry, so a later call with the same name can
// still succeed.
void MovieDefImpl::addImport(MovieDefinitionSub* source, int id, const String& name)
{
    if (!source || m_imports.find(name) != m_imports.end())
        return;
    CharacterDef* resource = source->getExportedResource(name);
    if (!resource || resource->is(CLASS_FONT) || !resource->is(CLASS_CHARACTER_DEF))
        return;
    Resource entry;
    entry.id = id;
    entry.resource = resource;
    m_imports.add(name, entry);
}

CharacterDef* MovieDefImpl::getImportedResource(const String& name, std::uint16_t* id) const
{
    auto it = m_imports.find(name);
    if (it == m_imports.end())
        return nullptr;
    // Only the low 16 bits of the stored id are handed out, and id is left untouched when the name
    // is unknown.
    if (id)
        *id = std::uint16_t(it.value().id);
    return it.value().resource.get();
}

void MovieDefImpl::addBitmapInfo(BitmapInfo* info)
{
    m_bitmapInfos.push_back(SmartPtr<BitmapInfo>(info));
}

void MovieDefImpl::setOneEmptyFrame()
{
    // One past the index of the single frame 0, so loading stands after it. A definition that
    // already has frames keeps them and its frame count; only the loading frame changes.
    m_loadingFrame = 1;
    if (m_playlist.size() > 0)
        return;
    m_playlist.resize(1);
    m_initActions.resize(1);
    m_frameCount = 1;
}

} // namespace vantle
