#pragma once

// The level kit's whole level, as World::Load reads it: a world record, a
// main map named "lvl_one_bsdb" (its base name has an underscore of its own)
// with its rooms file, light map, room properties, "_mesh" collision file,
// optional dynamic map and "_hkt" physics file, three gmaps (two plus an
// optional one), a navigation mesh, and a metatypes file of plain objects
// (metatype i named "Meta<i>") in which tests replace records. Objects of
// type 0 are LoadedObjects, of type 8 characters ("Player" is the player).
// Part of the level kit (LevelKit.h).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObjectManager.h"
#include "records/WorldDescriptor.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "support/ApplicationFixture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitPhysics.h"
#include "support/LevelKitRooms.h"
#include "support/NavMeshSoup.h"
#include "support/SettingsFixtures.h"
#include "support/ShellServicesInstalled.h"
#include "world/World.h"

namespace gametest {

// A plain object that counts its initialisations and asks for value12's
// metatype scriptValue times in the pools. With value13 set, its Init takes
// a free pooled object of that metatype and reads the characters' names, as
// objects that spawn or aim do.
class LoadedObject : public GameObject
{
public:
    using GameObject::GameObject;
    void Init() override
    {
        GameObject::Init();
        ++inits;
        if (m_record->value13 > 0) {
            taken = GetWorld()->GetFreeObjectOfMetatype(m_record->value13);
            std::int32_t count = 0;
            GameObject** characters = GetWorld()->GetCharacters(&count);
            for (std::int32_t i = 0; i < count; ++i)
                characterNames.push_back(characters[i]->GetName());
        }
    }
    GameObject* taken = nullptr;
    std::vector<std::string> characterNames;
    // Appends its pair: the World merges repeated metatypes.
    void CollectSpawnMetatypes(std::int32_t (*pairs)[2], std::int32_t& pairCount) override
    {
        if (m_record->scriptValue > 0 && pairCount < World::PoolTable::kMaxPairs) {
            pairs[pairCount][0] = m_record->scriptValue;
            pairs[pairCount][1] = m_record->value12;
            ++pairCount;
        }
    }
    std::int32_t inits = 0;
};

class LoadedLevel
{
public:
    static constexpr std::int32_t kWorld = 300;
    static constexpr std::int32_t kMainMap = 301;
    static constexpr std::int32_t kRooms = 302;
    static constexpr std::int32_t kLightMap = 303;
    static constexpr std::int32_t kRoomProperties = 304;
    static constexpr std::int32_t kMesh = 305;
    static constexpr std::int32_t kPhysics = 306;
    static constexpr std::int32_t kDynamicMap = 307;
    static constexpr std::int32_t kGmapA = 310;
    static constexpr std::int32_t kGmapB = 311;
    static constexpr std::int32_t kGmapOptional = 312;
    static constexpr std::int32_t kNavMesh = 320;
    static constexpr std::int32_t kDefaultPool = 3;
    // Metatypes up to the hidden level object's.
    static constexpr std::int32_t kMetatypeCount = 2490;

    LoadedLevel()
    {
        GameObjectManager::RegisterKind(GameObject::kTypePlain, MakeLoaded);
        GameObjectManager::RegisterKind(GameObject::kTypeCharacter, MakeCharacter);
        Application::s_instance = &app;
        app.device->UseFileSystem(&resources.FileSystem());
        app.m_device = app.device;
        gameplay.m_hud = &hud;
        gameplay.m_currentWorldId = kWorld;
        Gameplay::s_instance = &gameplay;
        CustomSceneManager::s_instance = &rooms.scene;
        // Rooms over x 100 to 1100, y and z 100 to 600.
        rooms.AddRoom({100, 100, 100}, {600, 600, 600});
        rooms.AddRoom({600, 100, 100}, {1100, 600, 600});

        spec.words[61] = -1; // no level decoration
        spec.words[69] = -1; // no sun glow
        spec.words[84] = 0;
        spec.words[95] = kDefaultPool;
        spec.words[96] = 0;
        spec.words[97] = 1;
        spec.words[98] = 1;
        spec.wordLists[92] = {kMainMap};
        spec.wordLists[86] = {kGmapA, kGmapB};
        spec.wordLists[87] = {kGmapOptional};
        spec.wordLists[99] = {kNavMesh};
        for (std::int32_t m = 0; m < kMetatypeCount; ++m)
            metatypes.push_back(Plain("Meta" + std::to_string(m), m));
        gmaps[kGmapA] = {Plain("A1"), Plain("A2")};
        gmaps[kGmapB] = {Plain("B1")};
        gmaps[kGmapOptional] = {Plain("Extra")};

        resources.SetNamed(kMainMap, "lvl_one_bsdb", {1});
        resources.SetNamed(kRooms, "lvl_one_room", {1});
        resources.SetNamed(kLightMap, "lvl_one_light_bsdb", {1});
        resources.SetNamed(kRoomProperties, "lvl_one_wmap", {1});
        resources.SetNamed(kMesh, "lvl_one_mesh", BuildLevelMesh({FloorPart(-1000, 1000, -1000, 1000, 0)}));
        resources.SetNamed(kNavMesh, "lvl_one_nav", NavMeshFile());
    }
    ~LoadedLevel()
    {
        world.reset();
        GameObjectManager::CloseMetatypesFile(true);
        GameObjectManager::RegisterKind(GameObject::kTypePlain, nullptr);
        GameObjectManager::RegisterKind(GameObject::kTypeCharacter, nullptr);
        CustomSceneManager::s_instance = nullptr;
        Gameplay::s_instance = nullptr;
        Application::s_instance = nullptr;
    }
    LoadedLevel(const LoadedLevel&) = delete;
    LoadedLevel& operator=(const LoadedLevel&) = delete;

    // A plain object record of the name (metatype 0 unless given).
    static Bytes Plain(const std::string& name, std::int32_t metatype = 0, std::int32_t spawnCount = 0,
                       std::int32_t spawnMetatype = 0, std::int32_t takesFrom = 0)
    {
        BasicFields basic;
        basic.name = name;
        basic.metatype = metatype;
        basic.scriptValue = spawnCount;
        basic.value12 = spawnMetatype;
        basic.value13 = takesFrom;
        return BuildKindRecord(GameObject::kTypePlain, basic);
    }
    // The level's navigation mesh: one square of two triangles.
    static Bytes NavMeshFile()
    {
        NavMeshSoup soup;
        soup.AddSquare(0.0f, 0.0f, 1000.0f, 1000.0f, 0.0f);
        const std::vector<std::uint8_t> bytes = soup.Build().Build();
        return Bytes(bytes.begin(), bytes.end());
    }
    // A character of faction 1.
    static Bytes CharacterRecord(const std::string& name)
    {
        BasicFields basic;
        basic.type = GameObject::kTypeCharacter;
        basic.name = name;
        CharacterFields fields;
        fields.words[Structs::Character::kFaction] = 1;
        return RecordBytes().Raw(BuildBasicRecord(basic)).Raw(BuildCharacterFields(fields)).Get();
    }
    // The optional "_dynamic_bsdb" and "_hkt" files (bodies named as given).
    void AddDynamicMap(const std::vector<std::string>& bodies)
    {
        resources.SetNamed(kDynamicMap, "lvl_one_dynamic_bsdb", {1});
        std::vector<PhysicsBodySpec> specs;
        for (const std::string& name : bodies) {
            PhysicsBodySpec body;
            body.name = name;
            body.filterInfo = 1;
            specs.push_back(body);
        }
        resources.SetNamed(kPhysics, "lvl_one_hkt", BuildPhysicsFile({specs}));
    }
    // The content as set so far, then a World loaded from the record.
    void Mount()
    {
        for (const auto& [id, records] : gmaps) {
            std::vector<std::pair<Bytes, std::int32_t>> entries;
            for (const Bytes& record : records)
                entries.push_back({record, 0});
            resources.SetNamed(id, "gmap_" + std::to_string(id), BuildGmap(entries));
        }
        resources.Set(kWorld, BuildWorldRecord(spec));
        resources.Set(GameObjectManager::kMetatypesResource, BuildFramedRecords(metatypes));
        resources.Mount();
        record = std::make_unique<Structs::WorldDescriptor>(kWorld);
    }
    bool Load(bool fromCheckpoint = false)
    {
        if (!record)
            Mount();
        world = std::make_unique<World>();
        return world->Load(*record, fromCheckpoint);
    }
    // The objects in list order, by name, and how many have the metatype.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (GameObject* o = world->m_objectManager->GetHead(); o; o = o->m_next)
            names.push_back(o->GetName());
        return names;
    }
    GameObject* Find(const std::string& name) const
    {
        for (GameObject* o = world->m_objectManager->GetHead(); o; o = o->m_next)
            if (name == o->GetName())
                return o;
        return nullptr;
    }
    std::int32_t CountMetatype(std::int32_t metatype) const
    {
        std::int32_t count = 0;
        for (GameObject* o = world->m_objectManager->GetHead(); o; o = o->m_next)
            count += o->m_metatype == metatype ? 1 : 0;
        return count;
    }

    StandinScope standins;
    SettingsScope scope;
    ShellServicesInstalled services;
    GameSettings settings;
    TestApplication app;
    LevelResources resources;
    Hud hud;
    Gameplay gameplay;
    LevelRooms rooms;
    WorldSpec spec;
    std::vector<Bytes> metatypes;
    std::map<std::int32_t, std::vector<Bytes>> gmaps;
    std::unique_ptr<Structs::WorldDescriptor> record;
    std::unique_ptr<World> world;

private:
    static GameObject* MakeLoaded(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner,
                                  World* world)
    {
        return new LoadedObject(type, record, owner, world);
    }
    static GameObject* MakeCharacter(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner,
                                     World* world)
    {
        // The player's record carries the player flag, as content does:
        // loading takes the character's flags from it.
        if (std::string(record->name ? record->name : "") == "Player")
            if (auto* own = dynamic_cast<Structs::Character*>(record))
                own->words[Structs::Character::kCharacterFlags] |= static_cast<std::int32_t>(Character::kCharacterPlayer);
        auto* character = new Character(type, record, owner, world);
        PrepareCharacter(character);
        if (std::string(record->name ? record->name : "") == "Player")
            character->characterFlags |= Character::kCharacterPlayer;
        return character;
    }
};

} // namespace gametest
