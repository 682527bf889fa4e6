/*
 * Turns the tags of a movie file into calls on the definition being loaded. A table indexed by tag
 * type maps each type to its loader: registerAll fills it, and find hands back the loader for a
 * type. A loader reads its fields from the stream, checks isOverrun so that a cut tag does not
 * pass on half-read values, and then stores the result in the definition. Tags that act on a frame
 * become ExecuteTag objects in its playlist. Sprites and imports bring in a further definition, so
 * both are bounded against nesting without end.
 */
#include "vantle/player/TagLoaders.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/display/BitmapCharacterDef.h"
#include "vantle/display/bitmapLoaders.h"
#include "vantle/display/buttonLoaders.h"
#include "vantle/display/videoLoaders.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefImpl.h"
#include "vantle/player/PlaceObject2.h"
#include "vantle/player/fontLoaders.h"
#include "vantle/player/Player.h"
#include "vantle/player/loadIntoTarget.h"
#include "vantle/script/define_abc_loader.h"
#include "vantle/player/remove_object_2.h"
#include "vantle/player/setBackgroundColor.h"
#include "vantle/player/SpriteDefinition.h"
#include "vantle/script/ClassId.h"
#include "vantle/text/Font.h"
#include "vantle/text/EditTextCharacterDef.h"
#include "vantle/text/TextCharacterDef.h"
#include "vantle/sound/SoundSample.h"
#include "vantle/sound/soundLoaders.h"

#include <cstring>
#include "vantle/script/do_action_loader.h"

namespace vantle {

namespace {

// Both arrays of the table have this many slots, so the valid types are 0 to 255.
constexpr int kTypeCount = 256;

// The loaders are indexed by tag type, while order lists the types as they were first registered.
// A type enters order at most once, so count cannot pass kTypeCount and order cannot overflow.
struct Table
{
    loader_function loaders[kTypeCount] = {};
    int order[kTypeCount] = {};
    int count = 0;
};

// The table is built on the first call, so add and find work however early in the program they are
// called.
Table& table()
{
    static Table t;
    return t;
}

// FileAttributes flags.
constexpr std::uint32_t kTagUsesScriptVersion3 = 1u << 3;

// Movies read inside one another through imports, the importing ones
// included.
constexpr std::int32_t kMaxImportDepth = 8;

// The movie of that name as an import source: a whole movie, read now or
// taken from the library. The caller holds the reference it is given.
SmartPtr<MovieDefinitionSub> openImportSource(Player* player, const char* name)
{
    // A movie still being read is refused because it would end up importing itself. The depth
    // limit stops long chains of different names, which the first test does not catch.
    if (player->isReadingMovie(name) || player->getReadingDepth() >= kMaxImportDepth)
        return nullptr;
    SmartPtr<MovieDefinitionSub> source(player->createMovie(name));
    // Without the library the reference createMovie made is ours.
    if (source && !s_use_cached_movie_def)
        source->dropRef();
    // import_loader casts the source to MovieDefImpl without a check of its own, so a definition
    // of another class must be turned away here.
    if (source && !source->is(CLASS_MOVIE_DEF_IMPL))
        return nullptr;
    return source;
}

// Goes through add in the order of the entries, not of the numbers: on a table that was empty
// before, typeAt(25) is 37 and typeAt(26) is 34.
void registerEvery()
{
    struct Entry
    {
        int type;
        loader_function loader;
    };
    // Registration order is part of the table.
    static const Entry kEntries[] = {
        {0, end_loader},
        {2, define_shape_loader},
        {4, place_object_2_loader},
        {5, remove_object_2_loader},
        {6, define_bits_jpeg_loader},
        {7, button_character_loader},
        {8, null_loader},   // JPEGTables: nothing is kept
        {9, set_background_color_loader},
        {10, define_font_loader},
        {11, define_text_loader},
        {12, do_action_loader},
        {13, define_font_info_loader},
        {14, define_sound_loader},
        {15, start_sound_loader},
        {17, button_sound_loader},
        {18, sound_stream_head_loader},
        {19, sound_stream_block_loader},
        {20, define_bits_lossless_2_loader},
        {21, define_bits_jpeg2_loader},
        {22, define_shape_loader},
        {24, null_loader},  // Protect
        {26, place_object_2_loader},
        {28, remove_object_2_loader},
        {32, define_shape_loader},
        {33, define_text_loader},
        {37, define_edit_text_loader},
        {34, button_character_loader},
        {35, define_bits_jpeg3_loader},
        {36, define_bits_lossless_2_loader},
        {39, sprite_loader},
        {43, frame_label_loader},
        {45, sound_stream_head_loader},
        {46, define_shape_morph_loader},
        {48, define_font_loader},
        {56, export_loader},
        {57, import_loader},
        {58, null_loader},  // EnableDebugger: debugging is never enabled
        {59, do_init_action_loader},
        {60, define_video_loader},
        {61, video_loader},
        {62, define_font_info_loader},
        {63, debug_id_loader},
        {64, null_loader},  // EnableDebugger2: debugging is never enabled
        {66, null_loader},  // SetTabIndex
        {69, file_attributes_loader},
        {70, place_object_2_loader},
        {71, import_loader},
        {73, define_font_alignzones},
        {74, define_csm_textsetting_loader},
        {75, define_font_loader},
        {76, symbol_class_loader},
        {77, null_loader},  // Metadata
        {82, define_abc_loader},
        {83, define_shape_loader},
        {84, define_shape_morph_loader},
        {86, define_scene_loader},
        {88, define_font_name},
        {200, define_native_image_loader}, // the host's own tag
    };
    for (const Entry& e : kEntries)
        tag_loaders::add(e.type, e.loader);
}

} // namespace

namespace tag_loaders {

// The static's initialiser does the work, so it runs on the first call alone. A loader replaced
// through add after that call is not put back by later ones.
void registerAll()
{
    // Once per program, safe from any thread.
    static const bool registered = (registerEvery(), true);
    (void)registered;
}

// A null loader is ignored, so a registered type can be given another loader but cannot be
// removed.
void add(int tagType, loader_function loader)
{
    if (tagType < 0 || tagType >= kTypeCount)
        return;
    Table& t = table();
    // The slot is tested before it is written. The other way round it would look taken already,
    // and the type would not enter the order.
    if (!t.loaders[tagType] && loader)
        t.order[t.count++] = tagType;
    if (loader)
        t.loaders[tagType] = loader;
}

// The type is checked before it is used as an index: 300 gives null instead of reading past the
// array.
loader_function find(int tagType)
{
    if (tagType < 0 || tagType >= kTypeCount)
        return nullptr;
    return table().loaders[tagType];
}

int count()
{
    return table().count;
}

// An index outside the list gives -1, which cannot be mistaken for a type because add refuses
// negative ones.
int typeAt(int index)
{
    const Table& t = table();
    return index >= 0 && index < t.count ? t.order[index] : -1;
}

} // namespace tag_loaders

// Nothing is read, but being registered makes find return a loader for type 0 instead of null.
void end_loader(Stream*, int, MovieDefinitionSub*) {}

void null_loader(Stream*, int, MovieDefinitionSub*) {}

void frame_label_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    String name;
    in->readString(&name);
    // A label whose text runs past the end of the tag is dropped instead of being added cut short.
    if (!in->isOverrun())
        definition->addFrameName(name);
}

void debug_id_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    if (!definition->isMovie())
        return;
    std::uint8_t id[16];
    // All 16 bytes are read before the check, so a shorter tag leaves the definition's id
    // untouched.
    for (std::uint8_t& byte : id)
        byte = in->readU8();
    if (!in->isOverrun())
        definition->setDebugId(id);
}

void file_attributes_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    // The flags used here sit in the first byte. Only that byte has to be present: the overrun
    // check comes before the other 24 bits are read and dropped.
    std::uint32_t flags = in->readU8();
    if (in->isOverrun())
        return;
    in->readUInt(24);
    definition->setFileAttributes(flags);
    // Bit 3 has the value 8, so flags of 9 switch the player to version 3 and flags of 1 do not.
    // The setting is only turned on here, and a file without the bit does not turn it off.
    if (flags & kTagUsesScriptVersion3) {
        if (Player* player = definition->getPlayer())
            player->setAS3(true);
    }
}

void sprite_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    int id = in->readU16();
    if (in->isOverrun())
        return;
    // Sprites inside sprites are refused before their body is read: the
    // nesting is the file's to choose and would be unbounded.
    if (definition->is(CLASS_SPRITE_DEFINITION)) {
        // The call reaches the sprite's own addCharacter, which refuses definitions. The character
        // is null because no nested sprite was made.
        definition->addCharacter(id, nullptr);
        return;
    }
    Player* player = definition->getPlayer();
    if (!player)
        return;
    // The sprite gets a plain pointer to the definition that will own it. This SmartPtr keeps the
    // sprite alive while it is read and until it is handed over.
    SmartPtr<SpriteDefinition> sprite(new SpriteDefinition(player, definition));
    sprite->read(in);
    // Added only after its tags have been read, so while they are read the movie does not yet hold
    // this sprite under its id.
    definition->addCharacter(id, sprite.get());
}

namespace {

// Reads count (u16 id, name) entries, handing each to take; stops at the
// first entry the tag does not hold whole.
template <class Take> void readNamedIds(Stream* in, int count, Take take)
{
    for (int i = 0; i < count; ++i) {
        int id = in->readU16();
        String name;
        in->readString(&name);
        // Entries before the cut have already been handed on and stay in effect: with a count of 3
        // and data that ends inside the second name, take runs once.
        if (in->isOverrun())
            return;
        take(id, name);
    }
}

} // namespace

void export_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    // The ids are looked up at once, so an export finds only what earlier tags have defined.
    readNamedIds(in, in->readU16(), [definition](int id, const String& name) {
        // The first match wins and the later lookups are skipped, so an id known both as a font
        // and as a bitmap exports the font and binds no host image.
        if (Font* font = definition->getFont(id)) {
            definition->exportResource(name, id, font);
        } else if (CharacterDef* character = definition->getCharacterDef(id)) {
            definition->exportResource(name, id, character);
        } else if (BitmapCharacterDef* bitmap = definition->getBitmapCharacter(id)) {
            definition->exportResource(name, id, bitmap);
            bindHostImage(name.c_str(), bitmap);
        } else if (SoundSample* sound = definition->getSoundSample(id)) {
            definition->exportResource(name, id, sound);
        } else {
            // An unknown id costs only its own entry, and the loop goes on with the next one.
            logError("export error: don't know how to export resource '%s'\n", name.c_str());
        }
    });
}

void import_loader(Stream* in, int tagType, MovieDefinitionSub* definition)
{
    String url;
    in->readString(&url);
    // Type 71 has two more bytes between the url and the count. They must be read, or the count
    // would be taken from the wrong place.
    if (tagType == 71) {
        in->readU8();
        in->readU8();
    }
    int count = in->readU16();
    Player* player = definition->getPlayer();
    if (in->isOverrun() || !player)
        return;
    SmartPtr<MovieDefinitionSub> source;
    // The url comes from the file, so it is checked before anything is opened. One such as
    // "../a.swf" opens nothing and ends in the log line below.
    if (isContainedPath(url.c_str())) {
        // The url is tried as it stands first, then inside the work folder: with the folder
        // "data/", "lib.swf" is followed by "data/lib.swf".
        source = openImportSource(player, url.c_str());
        if (!source && player->getWorkdir()[0]) {
            String inWorkdir = combinePath(player->getWorkdir(), url.c_str());
            source = openImportSource(player, inWorkdir.c_str());
        }
    }
    if (!source) {
        logError("can't import movie from url %s\n", url.c_str());
        return;
    }
    if (count == 0) {
        // Every export of the source, under its own name.
        const auto& exports = static_cast<MovieDefImpl*>(source.get())->getExports();
        for (auto it = exports.begin(); it != exports.end(); ++it)
            definition->addImport(source.get(), it.value().id, it.key());
        return;
    }
    // The lambda may capture source by reference because readNamedIds calls it only before
    // returning, while source is still held here.
    readNamedIds(in, count, [definition, &source](int id, const String& name) {
        definition->addImport(source.get(), id, name);
    });
}

// Every complete entry is recorded with its class name. An id that is a bitmap is also bound as a
// host image under that name.
void symbol_class_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    readNamedIds(in, in->readU16(), [definition](int id, const String& className) {
        definition->addSymbolClass(id, className);
        if (BitmapCharacterDef* bitmap = definition->getBitmapCharacter(id))
            bindHostImage(className.c_str(), bitmap);
    });
}

namespace {

// Reads an encoded count and that many (encoded number, text) entries,
// handing each to take; stops at the first entry the tag does not hold whole.
template <class Take> void readEncodedEntries(Stream* in, Take take)
{
    std::uint32_t count = in->readEncodedU32();
    // The count is a full 32-bit number from the file, so the overrun test is what ends the loop
    // when the count promises more than the tag holds.
    for (std::uint32_t i = 0; i < count && !in->isOverrun(); ++i) {
        std::uint32_t number = in->readEncodedU32();
        String text;
        in->readString(&text);
        // Needed besides the loop's test, because the data can run out inside this entry, and its
        // number and text would then be incomplete.
        if (in->isOverrun())
            return;
        take(number, text);
    }
}

} // namespace

void define_scene_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    readEncodedEntries(in, [definition](std::uint32_t offset, const String& name) {
        definition->addScene(offset, name);
    });
    // The frame labels follow directly after the scenes in the same tag, so the two lists must be
    // read in this order.
    readEncodedEntries(in, [definition](std::uint32_t frame, const String& label) {
        definition->addSceneFrameLabel(frame, label);
    });
}

void place_object_2_loader(Stream* in, int tagType, MovieDefinitionSub* definition)
{
    Player* player = definition->getPlayer();
    // A null result means there is no tag to add. The definition's version goes along with the tag
    // type for read to use.
    if (PlaceObject2* tag = PlaceObject2::read(player, in, tagType, definition->getVersion(), definition))
        definition->addExecuteTag(tag);
}

// The tag is made in the player's block allocator, so without a player there is nowhere to put it
// and the body is left unread.
void remove_object_2_loader(Stream* in, int tagType, MovieDefinitionSub* definition)
{
    Player* player = definition->getPlayer();
    if (!player)
        return;
    auto* tag = new (player->getBlockAllocator()) remove_object_2;
    // The tag type is passed on because it decides whether a character id comes before the depth.
    tag->read(in, tagType);
    definition->addExecuteTag(tag);
}

void set_background_color_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    Player* player = definition->getPlayer();
    if (!player)
        return;
    // Made in the player's block allocator like the remove tag, and it must not be released with a
    // plain delete.
    auto* tag = new (player->getBlockAllocator()) setBackgroundColor;
    tag->read(in);
    definition->addExecuteTag(tag);
}

} // namespace vantle
