// Loading a level's game objects: the gmaps under the checkpoint rules, the
// hidden level object or the multiplayer start object, the object pools
// sized from the world record and from what the objects spawn, the
// post-load pass, initialisation, the World's tables of objects, sound,
// effect nodes, music and the checkpoint file.

#include <algorithm>
#include <cstdio>
#include <string>

#include "Memory/CustomAlloc.h"
#include "ai/AIManager.h"
#include "graphics/ShadowManager.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObjectManager.h"
#include "objects/IterationConditionMetatype.h"
#include "objects/IterationConditionOr.h"
#include "objects/IterationConditionType.h"
#include "records/CheckpointGmaps_.h"
#include "records/PoolEntryM_.h"
#include "records/WorldDescriptor.h"
#include "render/CurtainManager.h"
#include "weapons/BulletTraceManager.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "characters/Character.h"
#include "characters/CharacterManager.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "world/LightSwitch.h"
#include "profile/PlayerProfileLocal.h"
#include "graphics/PostEffects.h"
#include "level/SceneAnimationSet.h"
#include "sound/SoundManager.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kWorldLoadObjectsHiddenLevelObject = 2489;
constexpr std::int32_t kCoverZoneType = 5;
constexpr std::int32_t kMetatype1484 = 1484;
constexpr std::int32_t kPlaceableMetatypes[] = {2219, 944, 923, 909, 1485};
// Extra pooled effect objects (an option), the always pooled 900 and the
// further metatypes whose pools get a cached condition.
constexpr std::int32_t kExtraEffectMetatypes[] = {898, 905, 902, 901, 903, 904};
// The three least counts are floors, because PoolTable::Add keeps the larger count for a metatype.
// A record that asks for 12 of the default metatype gets 12, and one that asks for 3 gets 8.
constexpr std::int32_t kLeastDefaultPool = 8;
constexpr std::int32_t kLeastExtraPool = 8;
constexpr std::int32_t kAlwaysPooled = 900;
constexpr std::int32_t kLeastAlwaysPooled = 4;
// RegisterPoolConditions caches a condition for each of these. CreatePools itself asks only for
// 900; the other three are pooled when the record or a spawning object asks for them.
constexpr std::int32_t kConditionOnlyMetatypes[] = {900, 897, 896, 899};
constexpr std::int32_t kPreloadedSounds[] = {8609, 8610, 8612, 8613, 8615, 8611, 8569, 8570, 8571, 8572, 8573};
constexpr std::int32_t kWorldLoadObjectsLastChapter = 8;

void WorldLoadObjectsPump()
{
    if (Application::s_instance)
        Application::PumpWhileLoading();
}

// Reads a flag through a pointer to member, so one helper serves all the options. Without an
// Application each option counts as off, which also means that a true result proves s_instance is
// set.
bool AppFlag(bool Application::*flag) { return Application::s_instance && Application::s_instance->*flag; }

bool NoGameplay() { return AppFlag(&Application::m_noGameplay); }

// The result goes into a %s of the log, so a missing file manager or an unknown name gives an
// empty string and not null.
const char* GmapName(std::int32_t gmap)
{
    const char* name = FileManager::s_mgr ? FileManager::s_mgr->GetName(gmap) : nullptr;
    return name ? name : "";
}

// A null entry holds nothing. Callers can therefore pass on the null that CheckpointGmaps returns,
// or no frozen list at all, without a test of their own.
bool WorldLoadObjectsHolds(const Structs::CheckpointGmaps_* entry, std::int32_t gmap)
{
    return entry && std::find(entry->gmaps, entry->gmaps + entry->count, gmap) != entry->gmaps + entry->count;
}

// Objects may append a metatype that the table holds already: one pair per
// metatype, with the larger count, as the table keeps them.
void MergeRepeatedPairs(World::PoolTable& table)
{
    // Add does the merging: the pairs {3, 900} and {5, 900} become the single pair {5, 900}, at
    // the place where 900 first stood.
    World::PoolTable merged;
    for (std::int32_t i = 0; i < table.count; ++i)
        merged.Add(table.pairs[i][0], table.pairs[i][1]);
    table = merged;
}

void AddPoolEntries(World::PoolTable& table, const Structs::PoolEntryM_* entries, std::int32_t count)
{
    for (std::int32_t e = 0; e < count; ++e) {
        // A metatype of -1 marks an unused entry, and a count of zero or less asks for nothing.
        // Both are skipped, so they take up none of the table's limited pairs.
        if (entries[e].metatype == -1 || entries[e].count <= 0)
            continue;
        std::int32_t wanted = entries[e].count;
        if (wanted > World::kMaxPoolCount) {
            AKLogger::LogGeneral("WARNING: %d pooled objects of metatype %d asked for: %d made\n", wanted,
                                 entries[e].metatype, World::kMaxPoolCount);
            wanted = World::kMaxPoolCount;
        }
        table.Add(wanted, entries[e].metatype);
    }
}

// Objects may ask for any number of pooled objects of what they spawn; the
// pools stay within kMaxPoolCount each.
void CapPoolCounts(World::PoolTable& table)
{
    // Changes the counts in place. AddPoolEntries has already capped what comes from the record,
    // but the pairs that the objects append have not passed that check.
    for (std::int32_t i = 0; i < table.count; ++i)
        if (table.pairs[i][0] > World::kMaxPoolCount) {
            AKLogger::LogGeneral("WARNING: %d pooled objects of metatype %d asked for: %d made\n",
                                 table.pairs[i][0], table.pairs[i][1], World::kMaxPoolCount);
            table.pairs[i][0] = World::kMaxPoolCount;
        }
}

// Every matching object, inactive ones too, into a CustomAlloc array.
GameObject** CollectObjects(GameObjectManager& objects, IterationCondition* condition, std::int32_t& count)
{
    // Searches twice: the first pass has no output array and only counts, the second fills an
    // array of exactly that size. With no match the result is null and the count is 0. The caller
    // owns the array and must release it with CustomFree.
    count = 0;
    objects.FindObjects(condition, -1, nullptr, &count, true, false);
    if (count == 0)
        return nullptr;
    auto** out = static_cast<GameObject**>(CustomAlloc(sizeof(GameObject*) * static_cast<std::size_t>(count)));
    std::int32_t found = 0;
    objects.FindObjects(condition, count, out, &found, true, false);
    count = found;
    return out;
}

// A null main character is fine here, since dynamic_cast of a null pointer gives null. Vehicles
// and other objects that are not a Character are skipped, as is a character without a weapon.
void AttachWeaponAttachments(GameObject* mainCharacter, bool attach)
{
    auto* character = dynamic_cast<Character*>(mainCharacter);
    if (character && character->GetCurrentWeapon())
        character->GetCurrentWeapon()->AttachAttachments(attach);
}

} // namespace

// The checkpoint number is the index into the field's entries. A negative number, one past the end
// or a record without entries gives null, which WorldLoadObjectsHolds reads as "no gmap listed".
// The result points into the record's data, so it must not be freed.
const Structs::CheckpointGmaps_* World::CheckpointGmaps(const Structs::WorldDescriptor& record, std::int32_t field,
                                                        std::int32_t checkpoint)
{
    std::int32_t count = 0;
    const Structs::CheckpointGmaps_* entries = record.GetCheckpointGmaps(field, count);
    if (!entries || checkpoint < 0 || checkpoint >= count)
        return nullptr;
    return &entries[checkpoint];
}

// Keeps one pair per metatype with the larger of the two counts: adding 8 and then 12 leaves 12,
// in either order. The lookup comes before the check for a full table, so a metatype already
// present can still be raised when there is no room for a new one. False means that the metatype
// was left out.
bool World::PoolTable::Add(std::int32_t pairCount, std::int32_t metatype)
{
    const std::int32_t at = Find(metatype);
    if (at != -1) {
        pairs[at][0] = std::max(pairs[at][0], pairCount);
        return true;
    }
    if (count >= kMaxPairs) {
        AKLogger::Log(AKLP_GENERAL, 2, "WARNING: the pool table is full: metatype %d left out\n", metatype);
        return false;
    }
    pairs[count][0] = pairCount;
    pairs[count][1] = metatype;
    ++count;
    return true;
}

std::int32_t World::PoolTable::Find(std::int32_t metatype) const
{
    for (std::int32_t i = 0; i < count && i < kMaxPairs; ++i)
        if (pairs[i][1] == metatype)
            return i;
    return -1;
}

// Loads the record's gmaps except those that the checkpoint lists as reset or that the caller
// lists as frozen. The reset list is tested first, so a gmap on both lists is logged as reset. The
// reload flag changes only the wording of the log, not which gmaps are loaded.
void World::LoadGmaps(const Structs::WorldDescriptor& record, const Structs::CheckpointGmaps_* frozen, bool reload)
{
    const Structs::WordArray gmaps = record.GetWordList(86);
    // Without gameplay only the first gmap is loaded; std::min keeps an empty list at 0.
    const std::int32_t n = NoGameplay() ? std::min<std::int32_t>(gmaps.count, 1) : gmaps.count;
    const Structs::CheckpointGmaps_* reset = CheckpointGmaps(record, 90, m_checkpoint);
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t gmap = gmaps.data[i];
        if (WorldLoadObjectsHolds(reset, gmap)) {
            AKLogger::Log(AKLP_CHECKPOINT, 2,
                          reload ? "Not loading gmap %s: deleted for checkpoint %d!\n"
                                 : "Not loading gmap %s: reset for checkpoint %d!\n",
                          GmapName(gmap), m_checkpoint);
            continue;
        }
        if (WorldLoadObjectsHolds(frozen, gmap)) {
            AKLogger::Log(AKLP_CHECKPOINT, 2, "Not loading gmap %s: frozen for checkpoint %d!\n", GmapName(gmap),
                          m_checkpoint);
            continue;
        }
        m_objectManager->LoadGmap(gmap);
    }
    // The optional gmaps are not checked against the reset and frozen lists, so a gmap that a
    // checkpoint must hold back belongs in list 86 and not in list 87.
    if (AppFlag(&Application::m_optionalContent) && !NoGameplay()) {
        const Structs::WordArray optional = record.GetWordList(87);
        for (std::int32_t i = 0; i < optional.count; ++i)
            m_objectManager->LoadGmap(optional.data[i]);
    }
}

// Returns the first match in list order, or null when the manager is absent or no player object is
// loaded.
GameObject* World::FindMainCharacter()
{
    for (GameObject* object = m_objectManager ? m_objectManager->GetHead() : nullptr; object;
         object = object->m_next)
        if (object->IsCharacterOrVehicle() && object->IsPlayer())
            return object;
    return nullptr;
}

// Works in two stages. The first gathers what the record, the options and the objects already
// loaded ask for. The loop then creates those pools, asks the objects again, since the new ones
// may spawn further metatypes, and goes on with whatever is still lacking until nothing is left.
void World::CreatePools(const Structs::WorldDescriptor& record)
{
    PoolTable table;
    std::int32_t count = 0;
    const Structs::PoolEntryM_* entries = record.GetMetatypePools(88, count);
    AddPoolEntries(table, entries, count);
    if (AppFlag(&Application::m_optionalContent)) {
        entries = record.GetMetatypePools(89, count);
        AddPoolEntries(table, entries, count);
    }
    // Stored in the World because RegisterPoolConditions needs the same metatype later in the
    // load.
    m_defaultPoolMetatype = record.GetWord(95);
    table.Add(kLeastDefaultPool, m_defaultPoolMetatype);
    if (AppFlag(&Application::m_extraEffects))
        for (std::int32_t metatype : kExtraEffectMetatypes)
            table.Add(kLeastExtraPool, metatype);
    table.Add(kLeastAlwaysPooled, kAlwaysPooled);
    CollectSpawnMetatypes(table);
    MergeRepeatedPairs(table);

    // Created counts per metatype; each pass makes only what the objects of
    // the last pass ask for beyond them.
    PoolTable created;
    // Example: the table asks for 8 of A, and A's objects spawn 5 of B. Pass one makes 8 A. The
    // objects now ask for 8 A and 5 B; less the 8 made, that is 0 A and 5 B. Pass two makes the 5
    // B, after which both requests come down to 0, the table is empty and the loop ends.
    while (table.count > 0) {
        CapPoolCounts(table);
        // The created counts add up (rather than keep the larger), so that
        // objects that spawn their own metatype end the loop once the pool
        // holds what they ask for.
        for (std::int32_t i = 0; i < table.count; ++i) {
            const std::int32_t metatype = table.pairs[i][1];
            std::int32_t at = created.Find(metatype);
            // A metatype seen for the first time starts at 0 in the created table, and the
            // addition below then gives it its first count.
            if (at == -1 && created.Add(0, metatype))
                at = created.count - 1;
            if (at == -1)
                table.pairs[i][0] = 0;
            else
                created.pairs[at][0] += table.pairs[i][0];
        }
        CreatePoolObjects(table);
        // Emptied before collecting, so that the table holds only the objects' current requests
        // and not the counts just served.
        table.count = 0;
        CollectSpawnMetatypes(table);
        MergeRepeatedPairs(table);
        for (std::int32_t i = 0; i < created.count; ++i) {
            const std::int32_t at = table.Find(created.pairs[i][1]);
            if (at == -1)
                continue;
            table.pairs[at][0] = std::max(table.pairs[at][0] - created.pairs[i][0], 0);
            // Only zero pairs at the end are dropped. One in the middle stays until those after it
            // are gone, and adds nothing to the created counts in the next pass. The loop ends
            // when the last pair has been trimmed.
            while (table.count > 0 && table.pairs[table.count - 1][0] == 0)
                --table.count;
        }
    }
}

// Goes through the manager's list once, after CreatePools and before InitObjects. The animation
// preparation applies to characters alone; the model name, the transitions and the render options
// are handled for each object.
void World::ResolveObjects()
{
    for (GameObject* object = m_objectManager ? m_objectManager->GetHead() : nullptr; object;
         object = object->m_next) {
        object->ResolveModelName();
        if (Character* character = object->AsCharacter())
            character->PrepareAnimations();
        object->m_animTransitions = LoadAnimationTransitions(object);
        object->ApplyRenderOptions();
    }
}

// The World owns the stored condition. Registering a metatype again deletes the old condition and
// replaces it, so a default metatype that also stands in one of the constant lists ends up with a
// single entry.
void World::AddPoolCondition(std::int32_t metatype)
{
    auto* condition = new IterationConditionMetatype(metatype);
    m_objectManager->BuildConditionCache(condition);
    IterationConditionMetatype*& stored = m_poolConditions[metatype];
    delete stored;
    stored = condition;
}

// Must run after CreatePools, which sets m_defaultPoolMetatype. Clearing first removes the
// conditions of an earlier load, even when there is no object manager and nothing new is
// registered.
void World::RegisterPoolConditions()
{
    ClearPoolConditions();
    if (!m_objectManager)
        return;
    AddPoolCondition(m_defaultPoolMetatype);
    if (AppFlag(&Application::m_extraEffects))
        for (std::int32_t metatype : kExtraEffectMetatypes)
            AddPoolCondition(metatype);
    for (std::int32_t metatype : kConditionOnlyMetatypes)
        AddPoolCondition(metatype);
}

// On entry m_coverZoneCount is the number of zones to make room for; on return it is the number
// found. Calling this again without setting the count anew therefore searches for no more zones
// than the last call found.
void World::CollectCoverZones()
{
    CustomFree(m_coverZones);
    m_coverZones = nullptr;
    if (m_coverZoneCount <= 0 || !m_objectManager) {
        m_coverZoneCount = 0;
        return;
    }
    m_coverZones =
        static_cast<CoverZone**>(CustomAlloc(sizeof(CoverZone*) * static_cast<std::size_t>(m_coverZoneCount)));
    IterationConditionType zones(kCoverZoneType);
    std::int32_t found = 0;
    // The cast lets the search write GameObject pointers straight into the CoverZone array, which
    // holds only while the GameObject part lies at the very start of a CoverZone. The first flag
    // is false here, where CollectObjects, which wants inactive objects too, passes true.
    m_objectManager->FindObjects(&zones, m_coverZoneCount, reinterpret_cast<GameObject**>(m_coverZones), &found,
                                 false, false);
    m_coverZoneCount = found;
}

void World::CollectMultiplayerLists()
{
    for (std::int32_t team = 0; team < 2; ++team) {
        CustomFree(m_teamSpawns[team]);
        m_teamSpawns[team] = nullptr;
        m_teamSpawnCount[team] = 0;
    }
    // Counts first, so that each team's array can be allocated at its exact size. Spawn points of
    // teams 0, 1, 0 and -1 give counts of 2 and 1. The filling loop below must keep the same test,
    // or it would write past the array or leave entries unset.
    for (std::int32_t i = 0; i < m_spawnPointCount; ++i) {
        const std::int32_t team = GetSpawnPointTeam(m_spawnPoints[i]);
        if (m_spawnPoints[i]->m_metatype == kTeamSpawnMetatype && (team == 0 || team == 1))
            ++m_teamSpawnCount[team];
    }
    for (std::int32_t team = 0; team < 2; ++team) {
        if (m_teamSpawnCount[team] == 0)
            continue;
        m_teamSpawns[team] = static_cast<GameObject**>(
            CustomAlloc(sizeof(GameObject*) * static_cast<std::size_t>(m_teamSpawnCount[team])));
        std::int32_t at = 0;
        for (std::int32_t i = 0; i < m_spawnPointCount; ++i)
            if (m_spawnPoints[i]->m_metatype == kTeamSpawnMetatype && GetSpawnPointTeam(m_spawnPoints[i]) == team)
                m_teamSpawns[team][at++] = m_spawnPoints[i];
    }

    IterationConditionMetatype placeable[] = {
        IterationConditionMetatype(kPlaceableMetatypes[0]), IterationConditionMetatype(kPlaceableMetatypes[1]),
        IterationConditionMetatype(kPlaceableMetatypes[2]), IterationConditionMetatype(kPlaceableMetatypes[3]),
        IterationConditionMetatype(kPlaceableMetatypes[4])};
    // The Or condition is given pointers to the array's elements. The array is declared first and
    // so outlives it, and both last until the search below is done.
    IterationConditionOr anyPlaceable;
    for (IterationConditionMetatype& condition : placeable)
        anyPlaceable.Add(&condition);
    // The old array is freed before its pointer is overwritten. UsePlacedObject looks for 909 and
    // 1485, which are both among these metatypes.
    CustomFree(m_placeables);
    m_placeables = CollectObjects(*m_objectManager, &anyPlaceable, m_placeableCount);
    IterationConditionMetatype only1484(kMetatype1484);
    CustomFree(m_metatype1484Objects);
    m_metatype1484Objects = CollectObjects(*m_objectManager, &only1484, m_metatype1484Count);
}

// The order matters: gmaps and start objects first, then the main character, the pools and the
// model and animation pass, and only then InitObjects and the tables built from the objects. The
// checkpoint file is dealt with near the end, when the objects and the HUD are in place.
void World::LoadGameObjects(const Structs::WorldDescriptor& record, bool fromCheckpoint)
{
    Gameplay* gameplay = Gameplay::s_instance;
    // The checkpoint file is read in two steps: with true here, before the gmaps are chosen by
    // m_checkpoint, and in single player with false once the level stands.
    if (fromCheckpoint) {
        LoadCheckPointFile(true);
        AKLogger::Log(AKLP_CHECKPOINT, 2, "Loading checkpoint %d\n", m_checkpoint);
    }
    if (gameplay)
        gameplay->m_missionStart = m_checkpoint < 1 && !m_isMultiplayer && gameplay->m_missionStartCount > 0;

    AKLogger::LogGeneral("World loading: game objects\n");
    WorldLoadObjectsPump();
    delete m_objectManager;
    m_objectManager = new GameObjectManager(this);
    // Stays open through the gmaps, the created objects and the pools, up to the prefix search for
    // the slave metatype. CloseMetatypesFile must stay below that search.
    GameObjectManager::OpenMetatypesFile(GameObjectManager::kMetatypesResource);
    LoadGmaps(record, nullptr, false);

    if (!m_isMultiplayer) {
        m_hiddenLevelObject = m_objectManager->CreateObject(kWorldLoadObjectsHiddenLevelObject, nullptr);
        if (m_hiddenLevelObject)
            m_hiddenLevelObject->Deactivate(false);
    } else {
        if (const char* vip = record.GetString(85))
            m_vipObject = m_objectManager->FindObjectByName(vip);
        GameObject* start = m_objectManager->CreateObject(record.GetWord(98), nullptr);
        GameObject* anchor = GetSpawnAnchor();
        if (start && anchor)
            start->SetPosition(anchor->GetPosition());
    }
    delete m_characterManager;
    m_characterManager = new CharacterManager(this, m_isMultiplayer);
    GameSettings* settings = GameSettings::GetInstance();
    const std::int32_t chapter = settings ? settings->continueChapter : -1;
    // The object manager has just been replaced, so a pointer from an earlier load no longer
    // counts. The search has to follow the gmaps and the start object, because the new manager
    // begins without objects.
    m_mainCharacter = FindMainCharacter();
    delete m_aiManager;
    m_aiManager = new AIManager(this);
    WorldLoadObjectsPump();

    CreatePools(record);
    ResolveObjects();
    WorldLoadObjectsPump();
    SceneAnimationSet::FinalizeAll();

    AKLogger::LogGeneral("World loading: initializing objects\n");
    // The two sharing phases enclose InitObjects: phase 0 runs before the objects are initialised,
    // phase 1 after.
    ShareGraphicalPoolAnimations(0);
    WorldLoadObjectsPump();
    m_objectManager->InitObjects(true);
    ShareGraphicalPoolAnimations(1);
    RegisterPoolConditions();
    CollectCharacters();
    RebuildRoomActivators();
    CollectCoverZones();
    if (m_isMultiplayer)
        CollectMultiplayerLists();
    if (record.GetWord(61) != -1)
        CreateLevelDecoration(record.GetWord(61), record.GetWord(62));
    if (record.GetWord(69) != -1)
        CreateSunGlow(record.GetWord(69), record.GetWord(70));

    Hud* hud = gameplay ? gameplay->m_hud : nullptr;
    if (hud)
        hud->ResetForLevelStart();
    if (m_isMultiplayer) {
        char slaveName[128];
        // A base name of "Foo" gives the prefix "SlaveMPFoo_00". A name too long for the buffer is
        // cut to 127 characters and still terminated.
        std::snprintf(slaveName, sizeof slaveName, "SlaveMP%s_00", m_levelBaseName.c_str());
        m_slaveMetatype = GameObjectManager::FindMetatypeByPrefix(slaveName);
    }
    GameObjectManager::CloseMetatypesFile(false);

    m_recordValue5 = record.GetWord(35);
    m_recordValue6 = record.GetWord(49);
    m_recordValue7 = record.GetWord(50);
    m_recordValue8 = record.GetWord(55);
    m_navHeightTolerance = record.GetWord(64);
    // The level's voice sets (field 96 selects its bark sets), the ambient
    // sounds switched on, and in a match every preloaded sound.
    SoundManager* sound = SoundManager::s_instance;
    if (sound) {
        sound->LoadVoiceSets(static_cast<std::uint32_t>(record.GetWord(5)), record.GetWord(96) == 1, false);
        sound->SetAmbientSoundsPaused(false);
        if (m_isMultiplayer)
            sound->LoadPreloadSounds();
    }
    m_recordValue1 = record.GetWord(6);
    m_recordValue2 = record.GetWord(7);
    m_defaultSurfaceSound = record.GetWord(28);
    if (sound)
        for (std::int32_t id : kPreloadedSounds)
            sound->LoadSound(id, false);
    m_levelNameId = record.GetWord(38);

    zanith::scene::ISceneNode* always = m_sceneManager->GetAlwaysRenderNode();
    // The old node is taken out of the scene before its pointer is replaced; otherwise a second
    // load would leave two of them under the always-rendered node. The shadow and curtain managers
    // below follow the same pattern.
    if (m_bulletTraces)
        m_bulletTraces->remove();
    m_bulletTraces = new BulletTraceManager(m_sceneManager);
    always->addChild(m_bulletTraces);
    if (AppFlag(&Application::m_shadows)) {
        if (m_shadowManager)
            m_shadowManager->remove();
        m_shadowManager = new ShadowManager(Application::s_instance->GetDevice());
        always->addChild(m_shadowManager);
    }
    if (AppFlag(&Application::m_glowCurtain)) {
        if (m_curtainManager)
            m_curtainManager->remove();
        m_curtainManager = new CurtainManager(m_sceneManager);
        always->addChild(m_curtainManager);
    }

    m_levelMusicId = m_currentMusicId = record.GetWord(51);
    m_levelMusicState = m_currentMusicState = m_pendingMusicState = record.GetWord(52);
    if (hud && record.GetWord(97) == 0)
        hud->SetShopButtonShown(false);
    // The record holds a percentage: 150 gives a scale of 1.5.
    m_creditScale = static_cast<float>(record.GetWord(9)) * 0.01f;

    // A fresh single-player start resets the profile's match state before it writes the checkpoint
    // file, while a load from a checkpoint reads the file's second part. A match does neither.
    if (!m_isMultiplayer) {
        if (!fromCheckpoint) {
            if (settings && settings->GetLocalProfile())
                settings->GetLocalProfile()->ResetMatchState();
            SaveCheckPointFile(true, nullptr, false);
        } else {
            LoadCheckPointFile(false);
        }
    }
    // With the current state at -1 and the level's state pending, the two differ unless the
    // level's state is itself -1. This has to follow the checkpoint step above.
    m_currentMusicState = -1;
    m_currentMusicId = m_levelMusicId;
    m_pendingMusicState = m_levelMusicState;

    CustomFree(m_recordList);
    m_recordList = nullptr;
    m_recordListCount = 0;
    const Structs::WordArray list = record.GetWordList(20);
    // A list whose first word is -1 counts as empty, which leaves a null pointer and a count of 0.
    // Otherwise the World keeps its own copy, freed at the next load.
    if (list.count > 0 && list.data[0] != -1) {
        m_recordList =
            static_cast<std::int32_t*>(CustomAlloc(sizeof(std::int32_t) * static_cast<std::size_t>(list.count)));
        std::copy(list.data, list.data + list.count, m_recordList);
        m_recordListCount = list.count;
    }
    ClearMountedObjects();
    m_sceneManager->ClearLevelFlags();
    delete m_lightSimulator;
    m_lightSimulator = new LightSwitch(this);
    m_emitter = tymp::EmitterHandle();
    m_musicFading = false;

    // A missing Application is treated like the null video driver, so the shared scene objects are
    // not reported in either case.
    const bool nullDriver = !Application::s_instance || Application::s_instance->IsNullVideoDriver();
    if (!nullDriver && !Gameplay::IsMultiplayerGame(this))
        ReportSharedSceneObjects();
    if (PostEffects* effects = PostEffects::s_instance) {
        m_infraAvailable = record.GetWord(19) != 0;
        effects->SetInfraEnabled(m_infraAvailable);
    }
    // Never shortens a blackout that is already running: 30 ticks stay 30 against the usual 5.
    // Only a checkpoint load in chapter 8 asks for 100. Without settings the chapter is -1, so the
    // 5 applies.
    m_blackoutTicks = std::max(m_blackoutTicks, chapter == kWorldLoadObjectsLastChapter && fromCheckpoint ? 100 : 5);
    AttachWeaponAttachments(m_mainCharacter, true);
    m_time = 1;
}
