#include "vantle/player/TagLoaders.h"

#include "vantle/core/String.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/Player.h"
#include "vantle/script/define_abc_loader.h"
#include "vantle/script/do_action_loader.h"

namespace vantle {

namespace {

constexpr int kTypeCount = 256;

struct Table
{
    loader_function loaders[kTypeCount] = {};
    int order[kTypeCount] = {};
    int count = 0;
};

Table& table()
{
    static Table t;
    return t;
}

// FileAttributes flags.
constexpr std::uint32_t kUsesScriptVersion3 = 1u << 3;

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
        {2, null_loader},   // DefineShape
        {4, null_loader},   // PlaceObject
        {5, null_loader},   // RemoveObject
        {6, null_loader},   // DefineBits
        {7, null_loader},   // DefineButton
        {8, null_loader},   // JPEGTables: nothing is kept
        {9, null_loader},   // SetBackgroundColor
        {10, null_loader},  // DefineFont
        {11, null_loader},  // DefineText
        {12, do_action_loader},
        {13, null_loader},  // DefineFontInfo
        {14, null_loader},  // DefineSound
        {15, null_loader},  // StartSound
        {17, null_loader},  // DefineButtonSound
        {18, null_loader},  // SoundStreamHead
        {19, null_loader},  // SoundStreamBlock
        {20, null_loader},  // DefineBitsLossless
        {21, null_loader},  // DefineBitsJPEG2
        {22, null_loader},  // DefineShape2
        {24, null_loader},  // Protect
        {26, null_loader},  // PlaceObject2
        {28, null_loader},  // RemoveObject2
        {32, null_loader},  // DefineShape3
        {33, null_loader},  // DefineText2
        {37, null_loader},  // DefineEditText
        {34, null_loader},  // DefineButton2
        {35, null_loader},  // DefineBitsJPEG3
        {36, null_loader},  // DefineBitsLossless2
        {39, null_loader},  // DefineSprite
        {43, frame_label_loader},
        {45, null_loader},  // SoundStreamHead2
        {46, null_loader},  // DefineMorphShape
        {48, null_loader},  // DefineFont2
        {56, null_loader},  // ExportAssets
        {57, null_loader},  // ImportAssets
        {58, null_loader},  // EnableDebugger: debugging is never enabled
        {59, do_init_action_loader},
        {60, null_loader},  // DefineVideoStream
        {61, null_loader},  // VideoFrame
        {62, null_loader},  // DefineFontInfo2
        {63, debug_id_loader},
        {64, null_loader},  // EnableDebugger2: debugging is never enabled
        {66, null_loader},  // SetTabIndex
        {69, file_attributes_loader},
        {70, null_loader},  // PlaceObject3
        {71, null_loader},  // ImportAssets2
        {73, null_loader},  // DefineFontAlignZones
        {74, null_loader},  // CSMTextSettings
        {75, null_loader},  // DefineFont3
        {76, null_loader},  // SymbolClass
        {77, null_loader},  // Metadata
        {82, define_abc_loader},
        {83, null_loader},  // DefineShape4
        {84, null_loader},  // DefineMorphShape2
        {86, null_loader},  // DefineSceneAndFrameLabelData
        {88, null_loader},  // DefineFontName
        {200, null_loader}, // the host's own tag
    };
    for (const Entry& e : kEntries)
        tag_loaders::add(e.type, e.loader);
}

} // namespace

namespace tag_loaders {

void registerAll()
{
    // Once per program, safe from any thread.
    static const bool registered = (registerEvery(), true);
    (void)registered;
}

void add(int tagType, loader_function loader)
{
    if (tagType < 0 || tagType >= kTypeCount)
        return;
    Table& t = table();
    if (!t.loaders[tagType] && loader)
        t.order[t.count++] = tagType;
    if (loader)
        t.loaders[tagType] = loader;
}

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

int typeAt(int index)
{
    const Table& t = table();
    return index >= 0 && index < t.count ? t.order[index] : -1;
}

} // namespace tag_loaders

void end_loader(Stream*, int, MovieDefinitionSub*) {}

void null_loader(Stream*, int, MovieDefinitionSub*) {}

void frame_label_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    String name;
    in->readString(&name);
    if (!in->isOverrun())
        definition->addFrameName(name);
}

void debug_id_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    if (!definition->isMovie())
        return;
    std::uint8_t id[16];
    for (std::uint8_t& byte : id)
        byte = in->readU8();
    if (!in->isOverrun())
        definition->setDebugId(id);
}

void file_attributes_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    std::uint32_t flags = in->readU32();
    if (in->isOverrun())
        return;
    definition->setFileAttributes(flags);
    if (flags & kUsesScriptVersion3) {
        if (Player* player = definition->getPlayer())
            player->setAS3(true);
    }
}

} // namespace vantle
