/*
 * Picks the next world, loads it, enters and leaves it, and tears it down again. The selecting
 * methods leave three things behind: the world id, the resume flag and the level action. OnEnter
 * loads through LoadLevel when no world is up yet, and LoadLevelWith then builds HUD, world,
 * objectives and, in multiplayer, the synchroniser, in that order. OnExit unloads, and the level
 * action decides there whether the HUD survives for the next load. The made record is kept beside
 * the public pointers, so the destructor can tell its own objects from lent ones.
 */
#include "shell/ShellServices.h"
#include "shell/Gameplay.h"

#include "multiplayer/CWlanIPhone.h"
#include "objects/GameObjectManager.h"
#include "objects/IterationConditionType.h"
#include "random/GameRandom.h"
#include "records/Chapter.h"
#include "records/MPGamePreset.h"
#include "records/ReadResource.h"
#include "records/RecordList.h"
#include "records/RecordReader.h"
#include "records/Story.h"
#include "records/WorldDescriptor.h"
#include "resources/AKLogger.h"
#include "resources/ResStream.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/GameplayFields.h"
#include "progression/AchievementsManager.h"
#include "shell/FlashMenu.h"
#include "hud/Hud.h"
#include "menus/ASEvents.h"
#include "menus/MenuManager.h"
#include "vantle/vantle.h"
#include "weapons/ObjectiveEngine.h"
#include "graphics/PostEffects.h"
#include "sound/SoundManager.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/World.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/texture/CTextureManager.h"

#include <vector>

namespace {

// The smallest records of the two lists read at construction.
constexpr std::int32_t kPresetBytes = 2 * 4;

} // namespace

// Hands out the address of the member inside the settings singleton, so what a caller writes
// through it changes the live match settings.
MultiplayerMatchSettings* Gameplay::MatchSettings()
{
    GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr ? &settings->matchSettings : nullptr;
}

// The match settings keep the world id in their low 24 bits; the byte above
// belongs to another value.
void Gameplay::WriteMatchWorldId(std::int32_t worldId)
{
    MultiplayerMatchSettings* match = MatchSettings();
    if (match == nullptr)
        return;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "GameSettings::SetWorldId - old world id %i - new world id %i",
                  match->worldId & 0xFFFFFF, worldId);
    // Masks the two parts and joins them: a stored 0x02001234 with new world 4751 (0x128F) becomes
    // 0x0200128F. Masking the new id too keeps a negative one from overwriting the top byte; -1 is
    // stored as 0xFFFFFF.
    const auto kept = static_cast<std::uint32_t>(match->worldId) & 0xFF000000u;
    match->worldId = static_cast<std::int32_t>(kept | (static_cast<std::uint32_t>(worldId) & 0xFFFFFFu));
}

Gameplay::Gameplay(StateAutomat::Interface* owner, Structs::SA_State* record) : GameState(owner, record)
{
    s_instance = this;
    ShellServices::Install();
    ReadResource(kPresetsResource, "multiplayer presets",
                 [this](RecordReader& in) { Structs::ReadRecordList(in, kPresetBytes, m_presets, m_presetCount); });
    // Read into a local first and moved over on success, so a failed read leaves m_campaign null.
    // The campaign queries allow for that: no chapters, null records, position -1 and the default
    // multiplayer world.
    auto campaign = std::make_unique<Structs::Story>();
    if (ReadResource(kCampaignResource, "campaign", [&campaign](RecordReader& in) { campaign->Read(in); }))
        m_campaign = std::move(campaign);
    // The synchroniser names a match's map by its index in the story's list
    // of multiplayer maps (a list that tests may have given already).
    if (m_campaign && WorldSynchronizer::s_mapWorldIds.empty())
        for (std::int32_t i = 0; i < m_campaign->multiplayerMapCount; ++i)
            WorldSynchronizer::s_mapWorldIds.push_back(GetMultiplayerChapter(i));
}

Gameplay::~Gameplay()
{
    // The application may end in any state (during a load, in play, with a
    // reload pending): what the loads made goes with the state, what a
    // caller lent stays.
    if (m_hud != m_made.hud)
        m_hud = nullptr;
    // Nulling a field that does not match the made record turns the delete in DeleteLevel into a
    // delete of null, so a lent object survives. These checks must come before DeleteLevel, which
    // deletes whatever the fields hold.
    if (m_world != m_made.world)
        m_world = nullptr;
    if (m_objectiveEngine != m_made.objectives)
        m_objectiveEngine = nullptr;
    if (m_synchronizer != m_made.synchronizer)
        m_synchronizer = nullptr;
    DeleteLevel(false);
    Structs::DeleteRecordList(m_presets);
    m_presetCount = 0;
    // An id of -1 takes the texture out of the driver's texture manager and drops the handle,
    // unless the id is -1 already.
    SetLoadingPicture(-1);
    // A later instance may have taken over the pointer; it must not be cleared by an older one
    // going away.
    if (s_instance == this)
        s_instance = nullptr;
}

// ---- Campaign queries.

std::int32_t Gameplay::GetCampaignChapterCount() const { return m_campaign ? m_campaign->campaignChapterCount : 0; }

const Structs::Chapter* Gameplay::GetCampaignChapter(std::int32_t chapter) const
{
    return m_campaign ? m_campaign->GetCampaignChapter(chapter) : nullptr;
}

// Destroys the previous campaign, so chapter pointers obtained from it must not be used after this
// call. The synchroniser's list of map ids is not rebuilt here.
void Gameplay::SetCampaign(std::unique_ptr<Structs::Story> campaign) { m_campaign = std::move(campaign); }

// Scans chapters in order and their worlds in order, so a world listed twice answers with its
// first place. Both outputs are written on either result, which lets callers test the chapter for
// -1 instead of the return value.
bool Gameplay::FindWorldInCampaign(std::int32_t worldId, std::int32_t& chapter, std::int32_t& map) const
{
    for (std::int32_t c = 0; c < GetCampaignChapterCount(); ++c) {
        const Structs::Chapter* record = GetCampaignChapter(c);
        for (std::int32_t w = 0; w < record->GetMapCount(); ++w)
            if (record->worldIds[w] == worldId) {
                chapter = c;
                map = w;
                return true;
            }
    }
    chapter = -1;
    map = -1;
    return false;
}

std::int32_t Gameplay::FindWorldInCampaign() const
{
    std::int32_t chapter = -1;
    std::int32_t map = -1;
    FindWorldInCampaign(m_currentWorldId, chapter, map);
    return chapter;
}

// Takes the first world of the map's record. The 0 for a bad index is also what GoToNextMission
// treats as no next world, so it must not be used as a real id.
std::int32_t Gameplay::GetMultiplayerChapter(std::int32_t index) const
{
    const Structs::Chapter* chapter = m_campaign ? m_campaign->GetMultiplayerMap(index) : nullptr;
    if (chapter == nullptr) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Gameplay::GetMultiplayerChapter - Problem with index value : %i", index);
        return 0;
    }
    return chapter->GetWorldId(0);
}

std::int32_t Gameplay::GetRandomMultiplayerWorld() const
{
    std::vector<std::int32_t> worlds;
    const std::int32_t count = m_campaign ? m_campaign->multiplayerMapCount : 0;
    // Maps with field7 set are left out of the draw; if that leaves nothing, the default world is
    // returned without drawing a random number.
    for (std::int32_t i = 0; i < count; ++i)
        if (!m_campaign->multiplayerMaps[i].field7)
            worlds.push_back(GetMultiplayerChapter(i));
    if (worlds.empty())
        return kDefaultMultiplayerWorld;
    // A Fisher-Yates shuffle running upwards: entry i swaps with one of 0 to i. With three worlds
    // A, B, C and draws 5 and 6, 5 % 2 = 1 leaves B in place and 6 % 3 = 0 brings C to the front,
    // so C is returned. One world takes no draw. The mask keeps the draw non-negative before it is
    // used as an unsigned index.
    for (std::size_t i = 1; i < worlds.size(); ++i) {
        const auto r = static_cast<std::size_t>(GameRandom::Next() & 0x7FFF);
        std::swap(worlds[i], worlds[r % (i + 1)]);
    }
    return worlds.front();
}

std::int32_t Gameplay::GetChapterLoadingTextId(std::int32_t chapter) const
{
    const Structs::Chapter* record = GetCampaignChapter(chapter);
    return record != nullptr ? record->loadingTextStringId : 0;
}

namespace {

// Builds a descriptor for a single word and drops it on return, so each name or description query
// constructs one anew. Unlike m_levelDescriptor, it does not mark a load as running.
std::int32_t DescriptorWord(std::int32_t worldId, std::int32_t field)
{
    const Structs::WorldDescriptor descriptor(worldId);
    return descriptor.GetWord(field);
}

} // namespace

std::int32_t Gameplay::GetWorldNameId(std::int32_t chapter, std::int32_t map) const
{
    const Structs::Chapter* record = GetCampaignChapter(chapter);
    return record != nullptr ? DescriptorWord(record->GetWorldId(map), GameplayFields::kNameId) : 0;
}

// A chapter bears the name of its first world.
std::int32_t Gameplay::GetChapterNameId(std::int32_t chapter) const { return GetWorldNameId(chapter, 0); }

std::int32_t Gameplay::GetChapterDescriptionId(std::int32_t chapter) const
{
    const Structs::Chapter* record = GetCampaignChapter(chapter);
    return record != nullptr ? DescriptorWord(record->GetWorldId(0), GameplayFields::kDescriptionId) : 0;
}

// ---- Selecting what to load.

void Gameplay::SetCurrentWorld(std::int32_t worldId, bool resume)
{
    m_currentWorldId = worldId;
    m_resumeAtCheckpoint = resume;
    Application* app = Application::s_instance;
    // On the server of a network session the choice also goes into the match settings, because
    // LoadLevel takes its world from there during a session and would otherwise replace this one.
    if (app != nullptr && app->IsInNetworkSession() && app->m_transport != nullptr && app->m_transport->IsServer())
        WriteMatchWorldId(worldId);
}

void Gameplay::StartMission(std::int32_t chapter, std::int32_t map, bool resume)
{
    const Structs::Chapter* record = GetCampaignChapter(chapter);
    // A chapter outside the campaign selects -1, the mark for no world.
    SetCurrentWorld(record != nullptr ? record->GetWorldId(map) : -1, resume);
}

void Gameplay::RequestMainMenu()
{
    // Action 0 also makes UnloadLevel delete the HUD, which actions 1 to 3 keep. LoadLevel comes
    // here when the world has no record.
    m_levelAction = 0;
    m_menuRequest = 0;
}

void Gameplay::ResetLoading()
{
    m_loadingStep = 0;
    // Forgets the id but keeps the texture handle. The next SetLoadingPicture with an id other
    // than -1 sees a change and releases the old texture.
    m_loadingPictureId = -1;
}

bool Gameplay::IsMultiplayer() const
{
    // Three sources, because they exist at different times: during a load the descriptor answers
    // before the new world and synchroniser are made, and after it the world and the synchroniser
    // do.
    return m_synchronizer != nullptr ||
           (m_levelDescriptor != nullptr && m_levelDescriptor->GetWord(GameplayFields::kMultiplayer) != 0) ||
           (m_world != nullptr && m_world->m_isMultiplayer);
}

bool Gameplay::IsMultiplayerGame(const World* world)
{
    return (s_instance != nullptr && s_instance->IsMultiplayer()) || (world != nullptr && world->m_isMultiplayer);
}

GameObject* Gameplay::GetPlayer() const { return m_world != nullptr ? m_world->m_mainCharacter : nullptr; }

// ---- Loading and unloading.

bool Gameplay::LoadLevel()
{
    // Clears what the previous load left before anything is read. The answer is true on failure as
    // well, so a caller learns of a missing record from the level action and the null world, not
    // from the result.
    Application* app = Application::s_instance;
    m_armoryBlocked = false;
    m_menuRequest = 0;
    GameObject::s_loadedObjectsCount = 0;
    m_levelDescriptor = nullptr;
    m_loadingLoopStarted = false;
    m_noReward = false;
    // The mark of the last load is no section change of this one: the
    // loading loop plays on every load but a section's (pending action 2).
    s_isSectionLoading = false;

    MultiplayerMatchSettings* match = MatchSettings();
    // During a session the match settings name the world, overriding the local choice, once
    // leadingValue is 0 or more. The resume flag is passed through unchanged.
    if (app != nullptr && app->IsInNetworkSession() && match != nullptr && match->leadingValue >= 0) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Set world to laod :  %d", match->worldId);
        SetCurrentWorld(match->worldId, m_resumeAtCheckpoint);
    }
    // Done before the new level is read, so that what the driver no longer needs is not held
    // beside the new level's resources.
    if (app != nullptr && app->GetVideoDriver() != nullptr)
        app->GetVideoDriver()->releaseUnusedResources();

    // The world id may come from the network (match settings, a voted map):
    // without its record there is nothing to load, so the way back is the
    // main menu, and the loading state still leaves.
    auto* descriptor = new Structs::WorldDescriptor(m_currentWorldId);
    if (!descriptor->IsLoaded()) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: Gameplay::LoadLevel - no world record for world %d\n", m_currentWorldId);
        delete descriptor;
        RequestMainMenu();
        return true;
    }
    // Published for the length of the load: IsMultiplayer reads the coming level's kind from it,
    // and StartLoadingMusic refuses to start without it.
    m_levelDescriptor = descriptor;
    // The world id is the resource of the level's record: the level's file
    // name, which the world's reports give, is read from it.
    m_levelResource = m_currentWorldId;
    LoadLevelWith(*descriptor);
    delete descriptor;
    // The pointer must not outlive the descriptor, since IsMultiplayer would read through it. From
    // here on the world and the synchroniser answer instead.
    m_levelDescriptor = nullptr;
    return true;
}

// The order matters throughout: the loading screen goes up first, the HUD exists before the world
// is loaded, and the world exists before the objectives and the synchroniser that are constructed
// with it.
void Gameplay::LoadLevelWith(Structs::WorldDescriptor& descriptor)
{
    using namespace GameplayFields;
    Application* app = Application::s_instance;
    MenuManager* menus = MenuManager::GetInstance();
    m_loadingMusicCue = descriptor.GetWord(kLoadingMusicCue);
    // A cue of -1 leaves nothing pending, so StartLoadingMusic need not test the cue itself.
    m_loadingMusicPending = m_loadingMusicCue != -1;
    SetLoadingPicture(descriptor.GetWord(kLoadingPicture));

    // A HUD left by an unload with action 1, 2 or 3 is reused, so its progress bar, dialogs and
    // menus must be reset rather than created.
    const bool newHud = m_hud == nullptr;
    if (!newHud) {
        m_hud->ResetProgressBar();
        m_hud->HideDialogMenus();
        menus->PopAllMenus(false);
    }
    // The loading screen over what is loaded: unloading the other movies
    // would stop the movie player, and with it the natives the game has
    // given the movies.
    menus->LoadResidentMovie(false);
    menus->Update(0);
    if (m_levelAction != 2)
        Application::PumpWhileLoading();

    // Taken once and used to the end, because the objects the answer rests on are deleted and made
    // again further down.
    const bool multiplayer = IsMultiplayer();
    if (app != nullptr) {
        const bool hadTransport = app->m_transport != nullptr;
        // A multiplayer level without a transport gets its comms here, with the match settings
        // filled in first. A leadingValue of 0 then meets the test in LoadLevel, which takes the
        // world from those settings in a session. An existing transport is kept and has its peer
        // timers reset, whatever the kind of level.
        if (multiplayer && !hadTransport) {
            WriteMatchWorldId(m_currentWorldId);
            app->CreateComms(0, true, nullptr, 0, 0);
            if (MultiplayerMatchSettings* match = MatchSettings())
                match->leadingValue = 0;
        } else if (hadTransport) {
            app->m_transport->ResetPeerTimers();
        }
    }

    if (newHud) {
        m_hud = m_made.hud = new Hud();
    } else {
        m_hud->ResetProgressBar();
        m_hud->HideDialogMenus();
        menus->PopAllMenus(false);
    }
    m_hud->LoadMovies(multiplayer);
    m_hud->SetupObjectiveLabels(descriptor.GetWord(kObjectiveLabelA), descriptor.GetWord(kObjectiveLabelB));

    if (multiplayer) {
        menus->ShowOnlyRootChild(m_hud->m_hudMovieIndex, "menu_LOADING");
    } else {
        std::int32_t chapter = -1;
        std::int32_t map = -1;
        // Notes the campaign position of the world being loaded; GoToNextMission wrote the section
        // being left, so this is where it moves on. A world outside the campaign changes neither
        // position nor flags.
        if (FindWorldInCampaign(m_currentWorldId, chapter, map)) {
            if (GameSettings* settings = GameSettings::GetInstance())
                settings->SetCampaignPosition(chapter, map);
            // The two flags are raised just for a fresh start at a mission's first world. A resume
            // or a later section leaves them as they are, so they span the whole mission.
            if (!m_resumeAtCheckpoint && map == 0) {
                AchievementsManager::singleton()->SetMissionFlagF(true);
                AchievementsManager::singleton()->SetMissionFlagE(true);
            }
        }
        ShowMissionStartCard();
    }
    if (m_levelAction == 2) {
        AKLogger::Log(AKLP_GENERAL, 1, "New_Section_Loading");
        menus->PushMenu("menu_checkpoint");
    }

    if (app != nullptr)
        app->ResetFrameClock();
    Application::PumpWhileLoading();
    m_hud->SetMultiplayerMessages(multiplayer);
    m_overlayMode = 0;

    // A level still loaded (a load without the unload between) goes first,
    // the HUD apart.
    if (m_world != nullptr)
        DeleteLevel(true);
    // Recorded as made in the same step, so the destructor recognises the world as its own. The
    // factory's world counts as made too and is deleted like any other.
    m_world = m_made.world = s_worldFactory != nullptr ? s_worldFactory() : new World();
    m_world->Load(descriptor, m_resumeAtCheckpoint);
    m_hud->InitForLevel(m_world);
    // Used up by the world's load just above, and by the flag test before it; left set, it would
    // make a later load of the same choice resume again.
    m_resumeAtCheckpoint = false;

    // The engine must exist before the HUD refreshes its objectives, and the pending objective is
    // read after the world's load has had its chance to set it.
    m_objectiveEngine = m_made.objectives = new ObjectiveEngine(m_world);
    m_hud->RefreshObjectives();
    const std::int32_t objectives = descriptor.GetWord(kObjectives);
    if (objectives > 0) {
        m_objectiveEngine->Load(objectives);
        const std::int32_t current = m_world->m_pendingObjective;
        // A negative pending objective means there is none to start; 0 is a valid first objective.
        if (current >= 0) {
            m_objectiveEngine->StartAt(current);
            m_hud->SetCurrentObjective(current);
            m_hud->ShowObjectiveHint();
        }
    }
    // A new section is saved as a checkpoint on arrival, once the world and the objectives stand.
    // The level action still holds 2 here, because OnEnter resets it after the load.
    if (m_levelAction == 2)
        m_world->SaveCheckPointFile(true, nullptr, true);

    if (!multiplayer) {
        FlashMenu::InstallInGameNatives();
    } else {
        // Made after the world it is constructed with, and set up before the multiplayer natives
        // are installed. From this point its existence alone makes IsMultiplayer true.
        m_synchronizer = m_made.synchronizer = new WorldSynchronizer(m_world);
        m_synchronizer->SetUpMatch();
        FlashMenu::InstallMultiplayerNatives();
        if (SoundManager* sounds = SoundManager::s_instance)
            for (const std::int32_t sound : {59, 6805, 6804})
                sounds->LoadSound(sound, false);
        m_hud->Pause(true, false, false);
    }
    menus->LayoutMovies();
    // The clips each screen shows, now that the level's movies are up.
    menus->CollectSecondScreenClips();
    // A client has loaded the same level as the server, so it drops its own copies of the objects
    // the host owns.
    if (multiplayer && app != nullptr && app->m_transport != nullptr && !app->m_transport->IsServer())
        RemoveHostObjects();
    if (PostEffects::s_instance != nullptr)
        PostEffects::s_instance->ClearEffects();
    // Stays set until the next LoadLevel clears it, and keeps StartLoadingLoop from starting the
    // loop over a level that is already up.
    s_isSectionLoading = true;
}

void Gameplay::RemoveHostObjects()
{
    GameObjectManager* objects = m_world != nullptr ? m_world->m_objectManager : nullptr;
    if (objects == nullptr)
        return;
    IterationConditionType hostOwned(6);
    std::int32_t count = 0;
    // First of two passes: with no buffer and a limit of -1 it just counts. The second pass fills
    // a vector of exactly that size, and nothing may change the object list between them.
    objects->FindObjects(&hostOwned, -1, nullptr, &count, true, false);
    if (count <= 0)
        return;
    std::vector<GameObject*> found(static_cast<std::size_t>(count));
    objects->FindObjects(&hostOwned, count, found.data(), &count, true, false);
    for (std::int32_t i = 0; i < count; ++i) {
        GameObject* object = found[static_cast<std::size_t>(i)];
        // Deactivated while still registered, then taken off the list, then deleted. Deleting
        // first would leave the manager holding a dangling pointer. Working from the copied vector
        // keeps the removals from disturbing the iteration.
        object->Deactivate(0);
        objects->Remove(object);
        // Out of the list nothing owns it any more.
        delete object;
    }
}

// Notes which picture is wanted and lets go of the old one; the new texture is not loaded here.
// Asking for the same id again keeps the texture already held.
void Gameplay::SetLoadingPicture(std::int32_t id)
{
    if (id == m_loadingPictureId)
        return;
    if (m_loadingPicture) {
        Application* app = Application::s_instance;
        zanith::video::IVideoDriver* driver = app != nullptr ? app->GetVideoDriver() : nullptr;
        // The manager is told first, while the handle still keeps the texture alive to be named.
        // Resetting the handle alone would leave the manager's entry in place.
        if (driver != nullptr && driver->getTextureManager() != nullptr)
            driver->getTextureManager()->removeTexture(m_loadingPicture.get());
        m_loadingPicture.reset();
    }
    m_loadingPictureId = id;
}

void Gameplay::StartLoadingMusic()
{
    if (m_levelDescriptor == nullptr || !m_loadingMusicPending)
        return;
    if (SoundManager* sound = SoundManager::s_instance) {
        sound->LoadSound(m_loadingMusicCue, false);
        sound->PlayEvent(m_loadingMusicCue, nullptr, false);
    }
    // Cleared even without a sound manager, so repeated calls during a load try once and no more.
    m_loadingMusicPending = false;
}

void Gameplay::StartLoadingLoop()
{
    // Refuses a second start in one load, a level already loaded, a multiplayer level and a change
    // of section. OnEnter stops the loop again.
    if (m_loadingLoopStarted || s_isSectionLoading || IsMultiplayer() || m_levelAction == 2)
        return;
    m_loadingLoopStarted = true;
    // A loop: played as a sound, the one form that loops.
    if (SoundManager* sound = SoundManager::s_instance)
        sound->PlaySoundEx(kLoadingLoopSound, nullptr, true, 1.0f, 1.0f, 0, false, nullptr, -1, -1.0f, -1.0f, nullptr,
                           -1, nullptr);
}

// Deletes what the fields hold, whoever made it; sparing lent objects is the destructor's work,
// done before it calls this. Engine and synchroniser go before the world they were constructed
// with, and the HUD goes last.
void Gameplay::DeleteLevel(bool keepHud)
{
    // What is deleted here is no longer held: a later object at the same
    // address is not taken for one of the loads'.
    const auto drop = [](auto*& field, auto*& made) {
        if (made == field)
            made = nullptr;
        delete field;
        field = nullptr;
    };
    drop(m_objectiveEngine, m_made.objectives);
    // The card is a borrowed pointer: it is forgotten here, not deleted.
    m_missionStartCard = nullptr;
    drop(m_synchronizer, m_made.synchronizer);
    drop(m_world, m_made.world);
    if (!keepHud)
        drop(m_hud, m_made.hud);
}

void Gameplay::UnloadLevel()
{
    if (Application::s_instance != nullptr)
        Application::s_instance->SetLoadingMode(true);
    // Next mission, next section and restart lead to another load, which reuses the HUD. With the
    // main menu, a finished campaign or no action, the HUD goes too.
    DeleteLevel(m_levelAction == 1 || m_levelAction == 2 || m_levelAction == 3);
}

// ---- Entering and leaving.

void Gameplay::OnEnter()
{
    GameState::OnEnter();
    m_paused = false;
    // A world already present was loaded before the state was entered, and loading again would
    // throw it away. Without one the load runs here in a single call.
    if (m_world == nullptr)
        LoadLevel();
    // Loading sounds end here rather than in the load, so they last until play is about to begin.
    if (SoundManager* sound = SoundManager::s_instance) {
        if (m_loadingMusicCue != -1)
            sound->StopSound(m_loadingMusicCue, 0);
        sound->StopSound(kLoadingLoopSound, 500);
    }
    if (m_world != nullptr)
        m_world->BeginPlay();

    m_multiplayerStartTimer = -2000;
    m_debriefIndex = -1;
    // A load that found no world record asked for the main menu: that
    // request stands.
    if (m_world != nullptr)
        m_levelAction = -1;
    m_menuOpenTimer = -1;
    m_touchClearFrames = 2;
    m_reportCountdown = -1;
    m_debriefingId = -1;
    m_endOfMatchTimer = 0;
    m_lastSentLobbyTime = -1;
    m_lobbyMissing = false;
    m_restart = false;
    m_multiplayerStartDone = false;
    // A level entered deploys its player anew.
    m_deployedFor = LocalMatchPhase::kNone;
    m_speedIndex = 0;
    for (SpeedSample& sample : m_speedSamples)
        sample = SpeedSample();
    m_postEffectWarmUp = 0;
    // Must come before the listener is registered, because registering calls the handler at once
    // and that sets the flags from the real menu stack.
    for (bool& open : m_menuOpen)
        open = false;
    RegisterMenuStackListener();
}

void Gameplay::RegisterMenuStackListener()
{
    // After a load that found no record there may be no HUD, and without its menu movie there is
    // no stack to listen to.
    if (m_hud == nullptr || !m_hud->IsMenuMovieLoaded())
        return;
    MenuManager::GetInstance()->AddScriptEventListener(m_hud->m_inGameMenuMovieIndex, "quorin.components.menus",
                                                       "MenusStack", "getEventDispatcher", "stack_changed",
                                                       &onMenuStackChanged);
    // Once at once, so that the open-menu flags start right.
    onMenuStackChanged(vantle::ASNativeEventState());
}

void Gameplay::OnExit()
{
    // The HUD must be spoken to before the unload, which may delete it.
    if (m_hud != nullptr) {
        m_hud->ResumeGame(true);
        m_hud->HideSkipAnimationMenu();
    }
    UnloadLevel();
    GameState::OnExit();
}

// ---- Missions.

void Gameplay::GoToNextMission(std::int32_t nextWorldId, bool carryLoadout)
{
    std::int32_t chapter = -1;
    std::int32_t map = -1;
    // A world outside the campaign gives chapter -1, which ends the campaign below unless the
    // caller names the next world.
    FindWorldInCampaign(m_currentWorldId, chapter, map);
    // Stored while the player still exists; the world holding it is deleted when the state is
    // left.
    if (carryLoadout && GetPlayer() != nullptr)
        StorePlayerLoadout();

    std::int32_t next = 0;
    bool sameMission = false;
    bool finished = false;
    // A world named by the caller goes first, and carrying the loadout then makes it a section of
    // the same mission. Otherwise the campaign decides. In a chapter of three worlds, map 0 leads
    // to map 1 as the same mission (action 2), while map 2 fails 2 + 1 < 3 and leads to the first
    // world of the next chapter (action 1).
    if (nextWorldId > 0) {
        next = nextWorldId;
        sameMission = carryLoadout;
    } else if (chapter >= 0) {
        const Structs::Chapter* record = GetCampaignChapter(chapter);
        if (map + 1 < record->GetMapCount()) {
            next = record->GetWorldId(map + 1);
            sameMission = true;
        } else {
            if (m_hud != nullptr)
                m_hud->EndMission();
            const Structs::Chapter* following = GetCampaignChapter(chapter + 1);
            if (following == nullptr)
                finished = true;
            else
                next = following->GetWorldId(0);
        }
    } else {
        finished = true;
    }

    vantle::clearGlyphCaches(nullptr);
    if (m_hud != nullptr)
        m_hud->ResetMessageFade();
    // A next world of 0 counts as the end as well. The stored position is cleared to -1, -1, and
    // the early return leaves the current world and the resume flag as they were.
    if (finished || next == 0) {
        if (GameSettings* settings = GameSettings::GetInstance())
            settings->SetCampaignPosition(-1, -1);
        m_levelAction = 4;
        return;
    }
    if (sameMission) {
        if (GameSettings* settings = GameSettings::GetInstance())
            settings->SetCampaignPosition(chapter, map);
        // Saved from the world being left, before it is unloaded. The last call below sets the
        // resume flag for the same mission, so the next load is told to resume at a checkpoint.
        if (m_world != nullptr)
            m_world->SaveCheckPointFile(true, nullptr, false);
        m_levelAction = 2;
    } else {
        m_levelAction = 1;
        if (m_hud != nullptr) {
            // Action 1 carries the HUD over to the new mission, so controls hidden during the old
            // one would stay hidden if they were not shown again here.
            for (std::int32_t control = 0; control < kHudControlCount; ++control)
                m_hud->ShowControl(control);
            m_hud->SetObjectiveHintEnabled(true);
        }
    }
    if (m_hud != nullptr)
        m_hud->ResetWidgetState();
    SetCurrentWorld(next, sameMission);
}

void Gameplay::RestartMission()
{
    MenuManager::GetInstance()->PopAllMenus(true);
    // A match restarts in place: the world stays loaded and no level action is set, so the state
    // is not left.
    if (IsMultiplayer()) {
        if (m_hud != nullptr) {
            m_hud->ResetMatchDisplay();
            m_hud->ClearMatchTimer();
        }
        if (m_world != nullptr)
            m_world->RestartMatch();
        m_restart = false;
        m_endOfMatchTimer = 0;
        return;
    }
    if (m_hud != nullptr) {
        m_hud->ResetForRestart();
        m_hud->ResetWidgetState();
        m_hud->ShowControl(2);
    }
    m_levelAction = 3;
    std::int32_t chapter = -1;
    std::int32_t map = -1;
    // Restarts the section being played, not the mission's first world: the map found is passed on
    // unchanged. With resume false, a restart at map 0 also raises the two mission flags again in
    // LoadLevelWith. A world outside the campaign is selected by its id alone.
    if (FindWorldInCampaign(m_currentWorldId, chapter, map))
        StartMission(chapter, map, false);
    else
        SetCurrentWorld(m_currentWorldId, false);
}
