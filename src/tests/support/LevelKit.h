#pragma once

// The level kit: game content built in memory for tests and fuzz seeds. The
// writers of records (RecordBytes), automaton resources with a small
// condition assembler, framed record files (the metatypes file and gmaps),
// the story, chapter and world records and language files are the content
// kit's (src/contentkit), which the content tool writes the game's data
// with; the kit serves numbered resources through the real resource index
// (LevelResources).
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
// campaigns as the in-game state holds them in LevelKitCampaign.h, awareness
// tables filled by hand in LevelKitAwareness.h.

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "contentkit/AutomatonWriter.h"
#include "contentkit/Conditions.h"
#include "contentkit/FramedRecords.h"
#include "contentkit/LanguageWriter.h"
#include "contentkit/RecordWriter.h"
#include "contentkit/StoryWriter.h"
#include "contentkit/WorldWriter.h"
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

// Little-endian record fields, in the order they are added: the content
// kit's writer.
using RecordBytes = contentkit::RecordWriter;

// The condition assembler: prefix words, left operand first.
namespace cond = contentkit::cond;

using contentkit::BuildStateRecord;
using contentkit::StateSpec;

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

using contentkit::BuildAutomaton;
using contentkit::BuildFramedRecords;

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

using contentkit::BuildChapter;
using contentkit::BuildLanguageFile;
using contentkit::BuildObjectHeader;
using contentkit::BuildStory;
using contentkit::BuildWorldRecord;
using contentkit::ChapterSpec;
using contentkit::LanguagePack;
using contentkit::WorldSpec;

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
        // The game reads archived ".bsdb" paths as plain members of "data_3".
        Members databases;
        const std::int32_t last = m_content.empty() ? 0 : m_content.rbegin()->first;
        for (std::int32_t id = 0; id <= last; ++id) {
            const auto chosen = m_paths.find(id);
            const std::string path =
                chosen != m_paths.end() ? chosen->second : "data/kit/r" + std::to_string(id) + ".bin";
            auto name = m_names.find(id);
            index.push_back({path, name == m_names.end() ? "r" + std::to_string(id) + "_bin" : name->second});
            auto content = m_content.find(id);
            if (content == m_content.end())
                continue;
            if (path.find(".bsdb") != std::string::npos)
                databases.push_back({PlainMember(path), Text(content->second)});
            else
                members.push_back({CompressedMember(path), Text(CompressedEntry(Text(content->second)))});
        }
        members.push_back({CompressedMember("data/Res.array"), Text(CompressedEntry(Text(BuildResArray(index))))});
        m_files.AddArchive("data_5", members);
        if (!databases.empty())
            m_files.AddArchive("data_3", databases);
        FileManager::Create();
    }
    // The file system that serves the resources (an application whose device
    // uses it reads them).
    CustomFileSystem& FileSystem() { return m_files.FileSystem(); }
    // The application made with the resources (the current one while they
    // live, unless a test makes another).
    Application& App() { return m_files.App(); }

private:
    static std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

    GameFiles m_files;
    std::map<std::int32_t, Bytes> m_content;
    std::map<std::int32_t, std::string> m_names;
    std::map<std::int32_t, std::string> m_paths;
};

} // namespace gametest
