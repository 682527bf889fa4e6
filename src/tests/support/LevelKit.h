#pragma once

// The level kit: game content built in memory for tests and fuzz seeds. For
// now it writes records (RecordBytes), automaton resources with a small
// condition assembler, framed record files (the metatypes file and gmaps),
// the story, chapter and world records, language files, and serves
// numbered resources through the real resource index (LevelResources).
// Object records and objects are in LevelKitObjects.h, scene nodes with
// materials in LevelKitScene.h, rooms, portals and a camera in
// LevelKitRooms.h, characters, arms and pooled objects in
// LevelKitCharacters.h, the navigation floor and mounts in
// LevelKitPlacement.h, navigation meshes for the mesh walks (corridors,
// ledges, climb walls, grids) in LevelKitNavigation.h, physics files and
// level meshes in LevelKitPhysics.h,
// cover zones in a level with walls in LevelKitCover.h, ambient sounds and
// the audio listener in LevelKitSound.h, a level for blasts, explosions,
// kill credit and scripted fire in LevelKitCombat.h, object state records in
// LevelKitStates.h, transitions files in LevelKitAnimations.h, network
// snapshot blocks in LevelKitNetwork.h, a player with an inventory in a
// campaign for checkpoint files in LevelKitCheckPoint.h, a multiplayer match
// with its game-mode objects and spawn points in LevelKitMatch.h, a level of
// objects that load themselves (models, physics files beside them, automata,
// dope files) in LevelKitLifecycle.h, the byte form of script action runs in
// LevelKitScripts.h, two lit rooms with settings records and sun-glow models
// in LevelKitRendering.h, room-map sections of room files in
// LevelKitRoomMap.h, scene-object models written with the scene-database
// builder and served through the resource index in SceneObjectModels.h,
// campaigns as the in-game state holds them in LevelKitCampaign.h.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "records/RecordReader.h"
#include "resources/FileManager.h"
#include "support/ResourceFixtures.h"

namespace gametest {

// Half a turn, for angles the tests write out.
inline constexpr float kPi = 3.1415927f;

// A record reader over the bytes.
inline RecordReader Over(const Bytes& bytes)
{
    return RecordReader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

// Little-endian record fields, in the order they are added.
class RecordBytes
{
public:
    RecordBytes& Word(std::int32_t value)
    {
        zanith::test::put32(m_bytes, static_cast<std::uint32_t>(value));
        return *this;
    }
    RecordBytes& Flag(std::uint8_t value)
    {
        m_bytes.push_back(value);
        return *this;
    }
    RecordBytes& String(const std::string& text)
    {
        Word(static_cast<std::int32_t>(text.size()));
        zanith::test::putText(m_bytes, text);
        return *this;
    }
    RecordBytes& Words(const std::vector<std::int32_t>& words)
    {
        Word(static_cast<std::int32_t>(words.size()));
        for (std::int32_t w : words)
            Word(w);
        return *this;
    }
    RecordBytes& Raw(const Bytes& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// The condition assembler: prefix words, left operand first.
namespace cond {
using Expr = std::vector<std::int32_t>;
inline Expr k(std::int32_t value) { return {value + 441}; }
inline Expr var(std::int32_t id) { return {id}; }
inline Expr op(std::int32_t code, const Expr& a, const Expr& b)
{
    Expr out{code};
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}
inline Expr not_(const Expr& a)
{
    Expr out{0};
    out.insert(out.end(), a.begin(), a.end());
    return out;
}
inline Expr and_(const Expr& a, const Expr& b) { return op(1, a, b); }
inline Expr or_(const Expr& a, const Expr& b) { return op(2, a, b); }
inline Expr xor_(const Expr& a, const Expr& b) { return op(3, a, b); }
inline Expr lt(const Expr& a, const Expr& b) { return op(4, a, b); }
inline Expr le(const Expr& a, const Expr& b) { return op(5, a, b); }
inline Expr gt(const Expr& a, const Expr& b) { return op(6, a, b); }
inline Expr ge(const Expr& a, const Expr& b) { return op(7, a, b); }
inline Expr eq(const Expr& a, const Expr& b) { return op(8, a, b); }
inline Expr ne(const Expr& a, const Expr& b) { return op(9, a, b); }
// The transition's words: the condition, then the target (-1 stops).
inline Expr to(const Expr& condition, std::int32_t target)
{
    Expr out;
    out.reserve(condition.size() + 1);
    out.insert(out.end(), condition.begin(), condition.end());
    out.push_back(target);
    return out;
}
} // namespace cond

struct StateSpec
{
    std::int32_t type = 0;
    std::int32_t subAutomaton = -1;
    std::string name;
    std::vector<std::vector<std::int32_t>> transitions;
    // Fields of the owner's own record class, behind the base ones.
    Bytes extra{};
};

inline Bytes BuildStateRecord(const StateSpec& state)
{
    RecordBytes out;
    out.Word(state.type).Word(state.subAutomaton).String(state.name);
    out.Word(static_cast<std::int32_t>(state.transitions.size()));
    for (const auto& words : state.transitions)
        out.Words(words);
    out.Raw(state.extra);
    return out.Get();
}

// One state of the application's machine (resource 13546): its type and
// transitions, and for the main menu (type 3) its three movie ids.
inline StateSpec AppState(std::int32_t type, std::vector<std::vector<std::int32_t>> transitions = {})
{
    StateSpec state;
    state.type = type;
    state.name = "state" + std::to_string(type);
    state.transitions = std::move(transitions);
    if (type == 3)
        state.extra = RecordBytes().Word(101).Word(102).Word(103).Get();
    return state;
}

// The state count, then the records in state-index order.
inline Bytes BuildAutomaton(const std::vector<StateSpec>& states)
{
    RecordBytes out;
    out.Word(static_cast<std::int32_t>(states.size()));
    for (const StateSpec& state : states)
        out.Raw(BuildStateRecord(state));
    return out.Get();
}

// The framing of the metatypes file and of gmaps: the count, then each
// record's length and bytes.
inline Bytes BuildFramedRecords(const std::vector<Bytes>& records)
{
    RecordBytes out;
    out.Word(static_cast<std::int32_t>(records.size()));
    for (const Bytes& record : records)
        out.Word(static_cast<std::int32_t>(record.size())).Raw(record);
    return out.Get();
}

// A gmap whose entries declare their record's length plus a slack each: a
// positive slack leaves unused bytes behind the record, a negative one cuts
// the record short.
inline Bytes BuildGmap(const std::vector<std::pair<Bytes, std::int32_t>>& entries)
{
    RecordBytes out;
    out.Word(static_cast<std::int32_t>(entries.size()));
    for (const auto& [record, slack] : entries) {
        const std::int32_t length = static_cast<std::int32_t>(record.size()) + slack;
        out.Word(length);
        Bytes body = record;
        body.resize(static_cast<std::size_t>(std::max(length, 0)), 0xee);
        out.Raw(body);
    }
    return out.Get();
}

// The object record header: type id, metatype, name, then the kind's fields.
inline Bytes BuildObjectHeader(std::int32_t typeId, std::int32_t metatype, const std::string& name,
                               const Bytes& fields = {})
{
    return RecordBytes().Word(typeId).Word(metatype).String(name).Raw(fields).Get();
}

// A chapter record (also a multiplayer map): fields 1 to 6 are 1 to 6 plus
// base, field 7 the flag, then the image name, the two string ids and the
// world ids.
struct ChapterSpec
{
    std::int32_t base = 0;
    bool flag = false;
    std::string image;
    std::int32_t nameId = 0;
    std::int32_t loadingTextId = 0;
    std::vector<std::int32_t> worlds;
    // When given, fields 2 (the briefing) and 5 (the debriefing) in place of
    // base + 2 and base + 5.
    std::optional<std::int32_t> briefingId;
    std::optional<std::int32_t> debriefingId;
};

inline Bytes BuildChapter(const ChapterSpec& chapter)
{
    RecordBytes out;
    for (std::int32_t field = 1; field <= 6; ++field) {
        if (field == 2 && chapter.briefingId)
            out.Word(*chapter.briefingId);
        else if (field == 5 && chapter.debriefingId)
            out.Word(*chapter.debriefingId);
        else
            out.Word(chapter.base + field);
    }
    out.Flag(chapter.flag ? 1 : 0).String(chapter.image).Word(chapter.nameId).Word(chapter.loadingTextId);
    return out.Words(chapter.worlds).Get();
}

// The story: the multiplayer maps, then the campaign chapters.
inline Bytes BuildStory(const std::vector<ChapterSpec>& maps, const std::vector<ChapterSpec>& campaign)
{
    RecordBytes out;
    for (const auto* list : {&maps, &campaign}) {
        out.Word(static_cast<std::int32_t>(list->size()));
        for (const ChapterSpec& chapter : *list)
            out.Raw(BuildChapter(chapter));
    }
    return out.Get();
}

// A world record. Every word field not given holds its position times 10;
// lists not given are empty.
struct WorldSpec
{
    std::map<std::int32_t, std::int32_t> words;
    std::string vipName;
    // Positions 20, 53, 86, 87, 92, 99.
    std::map<std::int32_t, std::vector<std::int32_t>> wordLists;
    // Positions 88, 89: (count, metatype) pairs.
    std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::int32_t>>> metatypePools;
    // Positions 90, 91: one gmap list per checkpoint.
    std::map<std::int32_t, std::vector<std::vector<std::int32_t>>> checkpointGmaps;
    // Positions 93, 94: option flag, count, flags, model.
    struct Pool
    {
        bool option;
        std::int32_t count;
        std::int32_t flags;
        std::int32_t model;
    };
    std::map<std::int32_t, std::vector<Pool>> graphicalPools;
    std::vector<std::string> names;
};

inline Bytes BuildWorldRecord(const WorldSpec& world)
{
    static const std::set<std::int32_t> wordLists = {20, 53, 86, 87, 92, 99};
    RecordBytes out;
    for (std::int32_t position = 1; position <= 101; ++position) {
        if (wordLists.count(position)) {
            auto list = world.wordLists.find(position);
            out.Words(list == world.wordLists.end() ? std::vector<std::int32_t>{} : list->second);
        } else if (position == 85) {
            out.String(world.vipName);
        } else if (position == 88 || position == 89) {
            auto pools = world.metatypePools.find(position);
            const auto entries = pools == world.metatypePools.end() ? decltype(pools->second){} : pools->second;
            out.Word(static_cast<std::int32_t>(entries.size()));
            for (const auto& [count, metatype] : entries)
                out.Word(count).Word(metatype);
        } else if (position == 90 || position == 91) {
            auto gmaps = world.checkpointGmaps.find(position);
            const auto entries = gmaps == world.checkpointGmaps.end() ? decltype(gmaps->second){} : gmaps->second;
            out.Word(static_cast<std::int32_t>(entries.size()));
            for (const auto& ids : entries)
                out.Words(ids);
        } else if (position == 93 || position == 94) {
            auto pools = world.graphicalPools.find(position);
            const auto entries = pools == world.graphicalPools.end() ? decltype(pools->second){} : pools->second;
            out.Word(static_cast<std::int32_t>(entries.size()));
            for (const WorldSpec::Pool& pool : entries)
                out.Flag(pool.option ? 1 : 0).Word(pool.count).Word(pool.flags).Word(pool.model);
        } else if (position == 101) {
            out.Word(static_cast<std::int32_t>(world.names.size()));
            for (const std::string& name : world.names)
                out.String(name);
        } else {
            auto word = world.words.find(position);
            out.Word(word == world.words.end() ? position * 10 : word->second);
        }
    }
    return out.Get();
}

// A language file: the pack list (entry count, 16-bit name length, name),
// then each pack's body (names-block size, text-block size, 16-bit name
// offsets, the names block, then per entry a 16-bit length, the text and its
// NUL). Names are stored in entry order.
struct LanguagePack
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries; // (name, text)
};

inline Bytes BuildLanguageFile(const std::vector<LanguagePack>& packs)
{
    RecordBytes out;
    out.Word(static_cast<std::int32_t>(packs.size()));
    const auto put16 = [&out](std::size_t value) {
        out.Raw({static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8 & 0xFF)});
    };
    for (const LanguagePack& pack : packs) {
        out.Word(static_cast<std::int32_t>(pack.entries.size()));
        put16(pack.name.size());
        zanith::test::Bytes name(pack.name.begin(), pack.name.end());
        out.Raw(name);
    }
    for (const LanguagePack& pack : packs) {
        std::string names;
        std::vector<std::size_t> offsets;
        std::size_t textSize = 0;
        for (const auto& [entryName, text] : pack.entries) {
            offsets.push_back(names.size());
            names += entryName;
            names += '\0';
            textSize += text.size() + 1;
        }
        out.Word(static_cast<std::int32_t>(names.size())).Word(static_cast<std::int32_t>(textSize));
        for (std::size_t offset : offsets)
            put16(offset);
        out.Raw(Bytes(names.begin(), names.end()));
        for (const auto& entry : pack.entries) {
            put16(entry.second.size());
            out.Raw(Bytes(entry.second.begin(), entry.second.end())).Flag(0);
        }
    }
    return out.Get();
}

// Numbered resources served through the real resource index: each id gets a
// data path "data/kit/r<id>.bin" stored compressed in data_5, ids without
// content get paths that are not there. Mount builds the index; the
// destructor drops it.
class LevelResources
{
public:
    LevelResources() : m_files(true) {}
    ~LevelResources() { FileManager::Destroy(); }
    LevelResources(const LevelResources&) = delete;
    LevelResources& operator=(const LevelResources&) = delete;

    void Set(std::int32_t id, const Bytes& bytes) { m_content[id] = bytes; }
    // A data path of the test's choice (its folder is what folder listings
    // see); "data/kit/r<id>.bin" otherwise.
    void SetPath(std::int32_t id, const std::string& path) { m_paths[id] = path; }
    // A lookup name of the test's choice (FileManager::FindFile finds it).
    void SetName(std::int32_t id, const std::string& name) { m_names[id] = name; }
    // Content found by its lookup name (for instance "text_en_lang").
    void SetNamed(std::int32_t id, const std::string& name, const Bytes& bytes)
    {
        Set(id, bytes);
        SetName(id, name);
    }

    void Mount()
    {
        std::vector<IndexEntry> index;
        Members members;
        const std::int32_t last = m_content.empty() ? 0 : m_content.rbegin()->first;
        for (std::int32_t id = 0; id <= last; ++id) {
            const auto chosen = m_paths.find(id);
            const std::string path =
                chosen != m_paths.end() ? chosen->second : "data/kit/r" + std::to_string(id) + ".bin";
            auto name = m_names.find(id);
            index.push_back({path, name == m_names.end() ? "r" + std::to_string(id) + "_bin" : name->second});
            auto content = m_content.find(id);
            if (content != m_content.end())
                members.push_back({CompressedMember(path), Text(CompressedEntry(Text(content->second)))});
        }
        members.push_back({CompressedMember("data/Res.array"), Text(CompressedEntry(Text(BuildResArray(index))))});
        m_files.AddArchive("data_5", members);
        FileManager::Create();
    }
    // The file system that serves the resources (an application whose device
    // uses it reads them).
    CustomFileSystem& FileSystem() { return m_files.FileSystem(); }

private:
    static std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

    GameFiles m_files;
    std::map<std::int32_t, Bytes> m_content;
    std::map<std::int32_t, std::string> m_names;
    std::map<std::int32_t, std::string> m_paths;
};

} // namespace gametest
