#include "makecontent/DataFolderWriter.h"

#include "bsdb/ArchiveWriting.h"
#include "brum/ReplaceFile.h"
#include "checkerPng.h"
#include "contentkit/AutomatonWriter.h"
#include "contentkit/FramedRecords.h"
#include "contentkit/HudLayoutWriter.h"
#include "contentkit/LanguageWriter.h"
#include "contentkit/NativeMusicWriter.h"
#include "contentkit/ReverbBankWriter.h"
#include "contentkit/SoundPackWriter.h"
#include "contentkit/ProceduralTextures.h"
#include "contentkit/GameTableWriter.h"
#include "contentkit/RankTableWriter.h"
#include "contentkit/SceneDatabaseWriter.h"
#include "contentkit/SoldierAutomatonWriter.h"
#include "contentkit/StoryWriter.h"
#include "contentkit/WaveFileWriter.h"
#include "contentkit/WorldWriter.h"
#include "hud/Hud.h"
#include "makecontent/ContentSources.h"
#include "makecontent/HudMovieMaker.h"
#include "makecontent/LevelGeometry.h"
#include "makecontent/LevelObjects.h"
#include "objects/GameObjectManager.h"
#include "profile/WeaponMP.h"
#include "profile/UnlockConditionsMP.h"
#include "progression/AchievementsManager.h"
#include "progression/ChallengesMP.h"
#include "progression/ArmorUpgradeSP.h"
#include "progression/ArmoryPresetMP.h"
#include "progression/AttachmentsMP.h"
#include "profile/PerkMP.h"
#include "progression/KillSignaturesMP.h"
#include "progression/KillStreakMP.h"
#include "progression/BoostSP.h"
#include "progression/ErrorkMP.h"
#include "progression/Experience.h"
#include "progression/GrenadeMP.h"
#include "progression/LocalStoreMP.h"
#include "progression/LotteryMP.h"
#include "progression/MultiplayerManager.h"
#include "progression/WeaponUpgradeSP.h"
#include "records/MPGamePreset.h"
#include "records/Story.h"
#include "resources/ArchiveRecord.h"
#include "resources/FileManager.h"
#include "resources/FileStream.h"
#include "shell/Application.h"
#include "shell/iFPS.h"
#include "sound/SoundManagerTymp.h"
#include "world/World.h"
#include "multiplayer/WorldSynchronizer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace fs = std::filesystem;

const char* const DataFolderWriter::kUnusedFolder = "data/_unused/";

namespace {

// The resource index's own path, kept compressed in "data_5".
const char* const kIndexPath = "data/Res.array";
// The sounds' folder: the pack (resource 13545) sorts last in it, just
// before the state machine's 13546, and the reverb bank (12048) first.
const char* const kSoundFolder = "data/sounds/";
// The silence of the numbers no sound takes: a tenth of a second.
constexpr std::uint32_t kUnheldRate = 22050;
constexpr std::size_t kUnheldSamples = 2205;

// Whether some sound's number, or the first event's, leaves a gap below it.
bool UnheldSounds(const ContentSources& sources)
{
    for (std::size_t i = 0; i < sources.sounds.size(); ++i)
        if (sources.sounds[i].id != static_cast<std::int32_t>(i))
            return true;
    return sources.FirstEventId() != static_cast<std::int32_t>(sources.sounds.size());
}
// The HUD's folder, between the state machine (13546) and the metatypes
// (19935): its layout, the two HUD lists (14182, 14183), then its movies
// (14212, 14218).
const std::string kHudFolder = "data/states/hud/";
// The world record's list of navigation-mesh resources and its list of
// graphical maps (the first the main map), which the World's loading reads.
constexpr std::int32_t kNavMeshList = 99;
constexpr std::int32_t kMapList = 92;
// Its list of gmaps, the objects the level places.
constexpr std::int32_t kGmapList = 86;
// Its word naming the objectives file of the level's mission.
constexpr std::int32_t kObjectivesWord = 100;
// The kind of the object its World makes first on a multiplayer map.
constexpr std::int32_t kStartMetatype = 98;
// Its list of pools, (count, metatype) pairs of objects its World makes
// inactive for the level to hand out.
constexpr std::int32_t kPoolList = 88;
// The World's default impact: the metatype a shot places where it lands.
constexpr std::int32_t kDefaultImpactWord = 95;
// The player's arms, a model of the game's own rather than of one level.
const char* const kArmsModelName = "player_arms_bsdb";
const char* const kSoldierModelName = "soldier_bsdb";
const char* const kImpactModelName = "impact_bsdb";
const char* const kGuardAutomatonName = "soldier_guard_automat";
const char* const kPatrolAutomatonName = "soldier_patrol_automat";
const char* const kWeaponPickupAutomatonName = "weapon_pickup_automat";
const char* const kPlayerAutomatonName = "player_automat";
const char* const kArmsAutomatonName = "arms_automat";
const char* const kArmsDopeName = "3d_player_arms_animations_dope";
const char* const kGrenadeBodyName = "grenade_phys";
const char* const kFragAutomatonName = "grenade_frag_automat";
const char* const kFlashAutomatonName = "grenade_flash_automat";
const char* const kKnifeAutomatonName = "knife_automat";
const char* const kBlastAutomatonName = "blast_automat";
const char* const kGrenadeModelName = "grenade_bsdb";
const char* const kBlastModelName = "blast_bsdb";
const char* const kRifleModelName = "rifle_bsdb";

// The resource name of a HUD button's automaton.
std::string HudAutomatonName(const HudSpec::Control& control) { return control.id + "_automat"; }

contentkit::Bytes ToBytes(const std::string& text) { return contentkit::Bytes(text.begin(), text.end()); }

// A file of an effect description as a resource. The engine opens it by its
// base name (the game's file system looks that up in the index), so the
// folders of the description are dropped: databases and the technique maps
// under "data/3d/effects", shaders under "data/3d/shaders", pictures under
// "data/3d/textures".
DataFolderWriter::Resource EffectResource(const std::string& file, const ContentSources::Made& made)
{
    const std::size_t slash = file.rfind('/');
    const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    const auto endsWith = [&](const char* suffix) {
        const std::size_t n = std::strlen(suffix);
        return base.size() >= n && base.compare(base.size() - n, n, suffix) == 0;
    };
    const char* folder = endsWith(".bsdb") || endsWith(".xml")   ? "data/3d/effects/"
                         : endsWith(".vsh") || endsWith(".fsh") ? "data/3d/shaders/"
                                                                : "data/3d/textures/";
    std::string name = base;
    FileManager::NormalizeName(&name[0]);
    return {folder + base, name, -1, ToBytes(made.bytes), made.origin};
}

} // namespace

bool DataFolderWriter::Build(const ContentSources& sources, std::vector<std::string>& errors)
{
    std::vector<Resource> resources;
    resources.push_back({"data/game/presets.bin", "presets_bin", Structs::MPGamePreset::kResourceId,
                         contentkit::BuildPresets(sources.presets), sources.presetsOrigin});
    resources.push_back({"data/game/ranks.bin", "ranks_bin", RanksMP::kRankResource,
                         contentkit::BuildRankRecords(sources.ranks), sources.ranksOrigin});
    resources.push_back({"data/game/ranks_veteran.bin", "ranks_veteran_bin", RanksMP::kVeteranResource,
                         contentkit::BuildRankRecords(sources.veterans), sources.ranksOrigin});
    // The multiplayer manager's tables, their paths in the order of their ids.
    const std::string& origin = sources.progressionOrigin;
    using contentkit::ShopTable;
    resources.push_back({"data/game/game_modes.bin", "game_modes_bin", MultiplayerManager::kGameModeResource,
                         contentkit::BuildGameModeRecords(sources.gameModes), origin});
    resources.push_back({"data/game/scoring_events.bin", "scoring_events_bin", MultiplayerManager::kEventResource,
                         contentkit::BuildEventRecords(sources.events), origin});
    resources.push_back({"data/game/actions.bin", "actions_bin", Experience::kResource,
                         contentkit::BuildActionRecords(sources.actions), origin});
    resources.push_back({"data/game/errors.bin", "errors_bin", ErrorkMP::kResource,
                         contentkit::BuildErrorRecords(sources.errorCodes), origin});
    resources.push_back({"data/game/armory_presets.bin", "armory_presets_bin", ArmoryPresetMP::kResource,
                         contentkit::BuildArmoryPresetRecords(sources.armoryPresets), origin});
    // The lottery's prizes and tickets: names that sort between the
    // killstreaks' and the perk categories' ids.
    resources.push_back({"data/game/pvp_lottery_prizes.bin", "pvp_lottery_prizes_bin", LotteryMP::kPrizeResource,
                         contentkit::BuildLotteryPrizeRecords(sources.lotteryPrizes), origin});
    resources.push_back({"data/game/pvp_lottery_tickets.bin", "pvp_lottery_tickets_bin", LotteryMP::kLotteryResource,
                         contentkit::BuildLotteryRecords(sources.lotteries), origin});
    resources.push_back({"data/game/sp_boosts.bin", "sp_boosts_bin", BoostSP::kResource,
                         contentkit::BuildShopItemRecords(ShopTable::kBoosts, sources.boosts), origin});
    resources.push_back({"data/game/sp_armor_upgrades.bin", "sp_armor_upgrades_bin", ArmorUpgradeSP::kResource,
                         contentkit::BuildShopItemRecords(ShopTable::kArmorUpgrades, sources.armorUpgrades), origin});
    resources.push_back({"data/game/sp_weapon_upgrades.bin", "sp_weapon_upgrades_bin", WeaponUpgradeSP::kResource,
                         contentkit::BuildShopItemRecords(ShopTable::kWeaponUpgrades, sources.weaponUpgrades),
                         origin});
    // The unlock conditions, the challenges and the trophies (their paths
    // sort with their ids: beside the ranks, after the attachments, after
    // the story).
    const std::string& achievements = sources.achievementsOrigin;
    resources.push_back({"data/game/ranks_unlock_conditions.bin", "ranks_unlock_conditions_bin", UnlockConditionsMP::kResource,
                         contentkit::BuildUnlockConditionRecords(sources.unlockConditions), achievements});
    resources.push_back({"data/game/challenge_categories.bin", "challenge_categories_bin",
                         ChallengesMP::kCategoryResource,
                         contentkit::BuildChallengeCategoryRecords(sources.challengeCategories), achievements});
    resources.push_back({"data/game/challenges.bin", "challenges_bin", ChallengesMP::kLevelResource,
                         contentkit::BuildChallengeRecords(sources.challenges), achievements});
    resources.push_back({"data/game/story_trophies.bin", "story_trophies_bin", AchievementsManager::kResource,
                         contentkit::BuildTrophyRecords(sources.trophies), achievements});
    // The store's default catalogue, enciphered as the store reads it.
    resources.push_back({"data/store/catalogue.bin", "store_catalogue_bin", LocalStoreMP::kDefaultCatalogueResource,
                         LocalStoreMP::EncodeDefault(sources.storeCatalogue), sources.storeCatalogueOrigin});
    // The multiplayer pool list: a multiplayer world pools the players'
    // outfits and the impact marks by its own record, and the content makes
    // no other kind it spawns (grenades, effects). Its capitals sort its path
    // and name before the scoring actions'.
    resources.push_back({"data/game/PoolListMP.bin", "PoolListMP_bin", World::kMultiplayerPoolResource,
                         contentkit::BuildPoolList({}), sources.storyOrigin});
    // The weapon family's tables (their paths sort with their ids: the
    // grenades between the presets and the ranks, the weapons' roster between
    // the veteran ranks and the scoring events): the game's content makes two
    // weapon kinds, the rifle and the pistol, and no attachment or grenade
    // kinds yet.
    std::vector<contentkit::WeaponSource> mpWeapons = sources.mpWeapons;
    for (std::size_t i = 0; i < mpWeapons.size(); ++i)
        mpWeapons[i].metatype = sources.mpWeaponObjects[i] == "pistol" ? kMetatypePistol : kMetatypeRifle;
    resources.push_back({"data/game/attachments.bin", "attachments_bin", AttachmentsMP::kResource,
                         contentkit::BuildAttachmentRecords({}), origin});
    resources.push_back({"data/game/projectile_grenades.bin", "projectile_grenades_bin", GrenadeMP::kResource,
                         contentkit::BuildGrenadeRecords({}), origin});
    resources.push_back({"data/game/roster_weapons.bin", "roster_weapons_bin", WeaponMP::kResource,
                         contentkit::BuildMPWeaponRecords(mpWeapons), origin});
    // The loadout's tables, their paths in the order of their ids.
    {
        const auto add = [&](const char* path, const char* name, std::int32_t id, contentkit::Bytes bytes) {
            resources.push_back({path, name, id, std::move(bytes), sources.loadoutsOrigin});
        };
        using contentkit::BuildKillSignatureRecords;
        using contentkit::KillSignatureTable;
        add("data/game/pvp_kill_signature_backgrounds.bin", "pvp_kill_signature_backgrounds_bin",
            KillSignaturesMP::kBackgroundResource,
            BuildKillSignatureRecords(KillSignatureTable::kBackgrounds, sources.signatureBackgrounds));
        add("data/game/pvp_kill_signature_pictures.bin", "pvp_kill_signature_pictures_bin",
            KillSignaturesMP::kPictureResource,
            BuildKillSignatureRecords(KillSignatureTable::kPictures, sources.signaturePictures));
        add("data/game/pvp_kill_signature_sounds.bin", "pvp_kill_signature_sounds_bin", KillSignaturesMP::kSoundResource,
            BuildKillSignatureRecords(KillSignatureTable::kSounds, sources.signatureSounds));
        add("data/game/pvp_kill_signature_texts.bin", "pvp_kill_signature_texts_bin", KillSignaturesMP::kTextResource,
            BuildKillSignatureRecords(KillSignatureTable::kTexts, sources.signatureTexts));
        add("data/game/pvp_killstreaks.bin", "pvp_killstreaks_bin", KillStreakMP::kResource,
            contentkit::BuildKillStreakRecords(sources.killStreaks));
        add("data/game/pvp_perk_categories.bin", "pvp_perk_categories_bin", PerkMP::kCategoryResource,
            contentkit::BuildPerkCategoryRecords(sources.perkCategories));
        add("data/game/pvp_perk_classes.bin", "pvp_perk_classes_bin", PerkMP::kClassResource,
            contentkit::BuildPerkClassRecords(sources.perkClasses));
        add("data/game/pvp_perks.bin", "pvp_perks_bin", PerkMP::kPerkResource,
            contentkit::BuildPerkRecords(sources.perks));
    }
    // The application opens the profiles by their path, whose capitals sort
    // it before the metatypes in its folder; the index's names must sort
    // alike, so its name is not the path's.
    if (!sources.profiles.empty())
        resources.push_back({"data/structs/PerformanceProfiles.gmap", "device_profiles_gmap", -1,
                             contentkit::BuildPerformanceProfiles(sources.profiles), sources.profilesOrigin});
    // The story's bytes wait for the levels' ids.
    resources.push_back({"data/game/story.bin", "story_bin", Structs::Story::kResourceId, {}, sources.storyOrigin});
    resources.push_back({"data/states/application.automat", "application_automat", iFPS::kStateMachineResource,
                         contentkit::BuildAutomaton(sources.states), sources.statesOrigin});
    // The object kinds' records wait for the arms model's id.
    resources.push_back({"data/structs/metatypes.gmap", "metatypes_gmap", GameObjectManager::kMetatypesResource,
                         {}, ""});
    // The soldiers' automata, one per behaviour, and their model, which every
    // level's soldiers share.
    contentkit::SoldierAutomatonSpec guard;
    contentkit::SoldierAutomatonSpec patrol;
    patrol.patrols = true;
    resources.push_back({"data/states/soldier_guard.automat", kGuardAutomatonName, -1,
                         contentkit::BuildSoldierAutomaton(guard), ""});
    resources.push_back({"data/states/soldier_patrol.automat", kPatrolAutomatonName, -1,
                         contentkit::BuildSoldierAutomaton(patrol), ""});
    // The automaton every level's weapon pick-ups share.
    if (std::any_of(sources.levels.begin(), sources.levels.end(),
                    [](const ContentSources::Level& level) { return !level.weapons.empty(); }))
        resources.push_back({"data/states/weapon_pickup.automat", kWeaponPickupAutomatonName, -1,
                             WeaponPickupAutomaton(), ""});
    // The first level that dresses its soldiers dresses them all.
    std::string uniform;
    for (const ContentSources::Level& level : sources.levels)
        for (const ContentSources::Surface& surface : level.surfaces)
            if (uniform.empty() && surface.name == ContentSources::kSoldierSurface)
                uniform = LevelSurfaceImage(level, surface);
    // The arms play their clips by an automaton of their own, the throw's
    // too where the player throws.
    const bool throws = !sources.frag.origin.empty();
    resources.push_back({"data/states/arms.automat", kArmsAutomatonName, -1, ArmsAutomaton(throws), ""});
    // The player fires the rifle by its automaton, at the rifle's pace, and
    // throws.
    if (!sources.rifle.origin.empty())
        resources.push_back({"data/states/player.automat", kPlayerAutomatonName, -1,
                             PlayerAutomaton(sources.rifle.fireInterval, throws), sources.rifle.origin});
    // What the characters throw: one body for every kind, an automaton for
    // each that sets it off, and one that clears the blasts' effects.
    if (throws) {
        resources.push_back({"data/physics/grenade.phys", kGrenadeBodyName, -1, GrenadeBodyFile(), sources.frag.origin});
        resources.push_back({"data/states/blast.automat", kBlastAutomatonName, -1, EffectAutomaton(), sources.frag.origin});
        resources.push_back({"data/states/grenade_frag.automat", kFragAutomatonName, -1,
                             GrenadeAutomaton(kActionExplode, sources.frag.radius, weapons::kMetatypeFragEffect),
                             sources.frag.origin});
        if (!sources.flash.origin.empty())
            resources.push_back({"data/states/grenade_flash.automat", kFlashAutomatonName, -1,
                                 GrenadeAutomaton(kActionFlashBlast, sources.flash.radius, weapons::kMetatypeFlashEffect),
                                 sources.flash.origin});
        if (!sources.knife.origin.empty())
            resources.push_back({"data/states/knife.automat", kKnifeAutomatonName, -1, GrenadeAutomaton(0, 0, -1),
                                 sources.knife.origin});
    }
    // The picture the tracers of every shot are drawn with: the rifle's
    // tracer colour all over (the tracer's blend takes no alpha from it).
    if (!sources.rifle.origin.empty()) {
        contentkit::TextureSpec tracer;
        tracer.size = 8;
        tracer.cells = 1;
        tracer.first = tracer.second = sources.rifle.tracerColour;
        resources.push_back({"data/3d/textures/gunfire_3.tga", "gunfire_3_tga", -1, contentkit::TexturePng(tracer),
                             sources.rifle.origin});
    }
    // The scene's generic alpha picture, which the level's renderer loads
    // at start: white, opaque.
    {
        contentkit::TextureSpec white;
        white.size = 8;
        white.cells = 1;
        white.first = white.second = 0xFFFFFFFFu;
        resources.push_back({"data/3d/textures/white.tga", "white_tga", -1, contentkit::TexturePng(white), ""});
    }
    // The models as written, by their sources' names: their clips bind to
    // the nodes these give.
    std::map<std::string, contentkit::SceneSpec> written;
    written["soldier"] = SoldierModel(sources.levelSurface, uniform, sources.FindModel("soldier"));
    resources.push_back({"data/3d/models/soldier.bsdb", kSoldierModelName, -1,
                         contentkit::BuildSceneDatabase(written["soldier"]), ""});
    // The mark the rifle's shots leave, when they leave any and a surface
    // effect draws it.
    const ContentSources::Model* impact = sources.FindModel(ContentSources::kImpactModel);
    if (impact && sources.rifle.impactMarks > 0 && !sources.levelSurface.name.empty()) {
        written[impact->name] = ImpactModel(*impact, sources.levelSurface);
        resources.push_back({"data/3d/models/impact.bsdb", kImpactModelName, -1,
                             contentkit::BuildSceneDatabase(written[impact->name]), impact->origin});
    }
    // The rifle's own model, when it has a sight to aim through.
    if (sources.rifle.hasSight)
        resources.push_back({"data/3d/models/rifle.bsdb", kRifleModelName, -1,
                             contentkit::BuildSceneDatabase(RifleModel(sources.rifle)), sources.rifle.origin});
    const ContentSources::Model* arms = sources.FindModel("player_arms");
    written["player_arms"] = PlayerArmsModel(arms, sources.levelSurface);
    resources.push_back({"data/3d/models/player_arms.bsdb", kArmsModelName, -1,
                         contentkit::BuildSceneDatabase(written["player_arms"]), arms ? arms->origin : ""});
    // The thrown kinds' model and their blasts', where a surface effect draws
    // them.
    if (throws && !sources.levelSurface.name.empty())
        for (const auto& [modelName, resourceName] :
             {std::pair{"grenade", kGrenadeModelName}, std::pair{"blast", kBlastModelName}})
            if (const ContentSources::Model* model = sources.FindModel(modelName)) {
                written[modelName] = ImpactModel(*model, sources.levelSurface);
                resources.push_back({std::string("data/3d/models/") + modelName + ".bsdb", resourceName, -1,
                                     contentkit::BuildSceneDatabase(written[modelName]), model->origin});
            }
    // The arms' dope file, which the game finds by the folder of their clips
    // (its name is that folder's, "3d/player_arms", with "/" made "_"): the
    // throw clip's event lets the grenade go.
    if (throws)
        resources.push_back({"data/3d/player_arms/3d_player_arms_animations.dope", kArmsDopeName, -1,
                             ArmsDopeFile(sources.frag.release), sources.frag.origin});
    // The models' pictures, one of each colour of their parts, when a
    // surface effect draws them.
    if (!sources.levelSurface.name.empty())
        for (const ContentSources::Model& model : sources.models)
            for (const std::uint32_t colour : ModelColours(model)) {
                std::string name = ModelPartImage(model, colour);
                const std::string path = "data/3d/textures/" + name;
                FileManager::NormalizeName(&name[0]);
                contentkit::TextureSpec picture;
                picture.size = 8;
                picture.cells = 1;
                picture.first = picture.second = colour;
                resources.push_back({path, name, -1, contentkit::TexturePng(picture), model.origin});
            }
    // The clips of the models written, a loose animation folder per model
    // ("data/3d/<model>/animations/"), whose path gives the name of the
    // model's dope file: the game finds a clip by its file's name
    // ("tp_die.bsdb" is "tp_die_bsdb").
    for (const ContentSources::Model& model : sources.models) {
        const auto scene = written.find(model.name);
        if (scene != written.end())
            for (const ContentSources::ModelClip& clip : model.clips)
                resources.push_back({"data/3d/" + model.name + "/animations/" + clip.name + ".bsdb",
                                     clip.name + "_bsdb", -1,
                                     contentkit::BuildAnimationClip(ModelClipSpec(model, clip, scene->second)),
                                     model.origin});
    }
    // A level's record waits for the ids of the files its geometry makes.
    for (const ContentSources::Level& level : sources.levels) {
        const std::string folder = "data/levels/" + level.name + "/" + level.name;
        resources.push_back({folder + ".lvl", level.name + "_lvl", -1, {}, level.origin});
        if (!level.rooms.empty()) {
            // The main map is found by the level's base name: its own name is
            // "<level>_bsdb", and the level's other files "<level>_<what>".
            // The light map lies in a folder of its own, so that the names of
            // the level's folder ascend as its paths do.
            resources.push_back({folder + ".bsdb", level.name + "_bsdb", -1,
                                 contentkit::BuildSceneDatabase(LevelScene(level, sources.levelSurface)), level.origin});
            resources.push_back({"data/levels/" + level.name + "/lights/" + level.name + "_light.bsdb",
                                 level.name + "_light_bsdb", -1, contentkit::BuildSceneDatabase(LevelLights(level)),
                                 level.origin});
            // The gmap waits for the ids of the soldiers' automata and model
            // and of its checkpoints' automaton.
            resources.push_back({folder + ".gmap", level.name + "_gmap", -1, {}, level.origin});
            // The automaton that saves at its checkpoints: its name ascends
            // after the level's other files, as its path does.
            if (!level.checkpoints.empty())
                resources.push_back({folder + "_save.automat", level.name + "_save_automat", -1,
                                     CheckpointAutomaton(), level.checkpoints.front().origin});
            resources.push_back({folder + "_mesh.mesh", level.name + "_mesh", -1,
                                 contentkit::BuildLevelMesh(LevelCollision(level)), level.origin});
            resources.push_back({folder + "_nav.nav", level.name + "_nav", -1, BuildLevelNavMesh(level), level.origin});
            if (!level.mission.name.empty())
                resources.push_back({folder + "_objectives.bin", level.name + "_objectives", -1,
                                     contentkit::BuildObjectives(LevelObjectives(level)), level.mission.origin});
            resources.push_back({folder + "_room.room", level.name + "_room", -1, BuildLevelRoomFile(level), level.origin});
            for (const ContentSources::Surface& surface : level.surfaces) {
                std::string name = LevelSurfaceImage(level, surface);
                const std::string path = "data/3d/textures/" + name;
                FileManager::NormalizeName(&name[0]);
                resources.push_back({path, name, -1, contentkit::TexturePng(surface.texture), surface.origin});
            }
        }
    }
    for (const ContentSources::Language& language : sources.languages)
        resources.push_back({"data/text/text_" + language.name + ".lang", "text_" + language.name + "_lang", -1,
                             contentkit::BuildLanguageFile(language.packs), language.origin});
    for (const auto& [name, made] : sources.effectFiles)
        resources.push_back(EffectResource(name, made));
    // Each sound synthesized into a WAV file; the pack that lists them waits
    // for their ids.
    for (const ContentSources::Sound& sound : sources.sounds) {
        const std::vector<std::int16_t> samples = SoundSynth::Render(sound.synth);
        if (sound.record.format == "vud") {
            // Music answers every state the World asks its music for.
            const std::vector<std::string> states(std::begin(World::s_musicStateStr), std::end(World::s_musicStateStr));
            resources.push_back({std::string(kSoundFolder) + "sfx/" + sound.record.label + ".vud",
                                 sound.record.label + "_vud", -1,
                                 contentkit::BuildLoopingMusic(samples, sound.synth.rate, states), sound.origin});
        } else {
            resources.push_back({std::string(kSoundFolder) + "sfx/" + sound.record.label + ".wav",
                                 sound.record.label + "_wav", -1, contentkit::BuildWaveFile(samples, sound.synth.rate),
                                 sound.origin});
        }
    }
    // The numbers no sound takes, when some sound's id leaves a gap, hold a
    // short silence: the game may ask for any number below the last.
    if (UnheldSounds(sources))
        resources.push_back({std::string(kSoundFolder) + "sfx/" + ContentSources::kUnheldSound + ".wav",
                             std::string(ContentSources::kUnheldSound) + "_wav", -1,
                             contentkit::BuildWaveFile(std::vector<std::int16_t>(kUnheldSamples, 0), kUnheldRate),
                             sources.soundsOrigin});
    if (!sources.sounds.empty()) {
        resources.push_back({std::string(kSoundFolder) + "reverb.fxb", "reverb_fxb",
                             SoundManagerTymp::kReverbPresetResource, contentkit::FxbBankBytes(sources.reverbPresets),
                             sources.soundsOrigin});
        resources.push_back({std::string(kSoundFolder) + "soundpack.xml", "soundpack_xml",
                             SoundManagerTymp::kSoundPackResource, {}, sources.soundsOrigin});
    }
    // The HUD's movies; its one layout, which the lists of both screen
    // definitions name for either hand, waits for its id.
    for (const HudSpec::Movie& movie : sources.hud.movies)
        resources.push_back({kHudFolder + "movie_" + movie.name + ".swf", "movie_" + movie.name + "_swf",
                             movie.resourceId, HudMovieMaker::BuildMovie(sources.hud, movie.name), sources.hudOrigin});
    // The fonts of their texts, where the movie player's host finds them.
    for (const HudSpec::Font& font : sources.hud.fonts)
        resources.push_back({HudMovieMaker::FontPath(font), HudMovieMaker::FontLookupName(font), -1, font.bytes,
                             sources.hudOrigin});
    if (!sources.hud.controls.empty()) {
        // The layout waits for the ids of its buttons' automata.
        resources.push_back({kHudFolder + "layout_main.hudl", "layout_main_hudl", -1, {}, sources.hudOrigin});
        for (const HudSpec::Control& control : sources.hud.controls)
            if (control.flag >= 0)
                resources.push_back({kHudFolder + control.id + ".automat", HudAutomatonName(control), -1,
                                     HudMovieMaker::BuildButtonAutomaton(control), sources.hudOrigin});
        resources.push_back({kHudFolder + "list_1_sd.bin", "list_1_sd_bin", Hud::kHudListSD, {}, sources.hudOrigin});
        resources.push_back({kHudFolder + "list_2_hd.bin", "list_2_hd_bin", Hud::kHudListHD, {}, sources.hudOrigin});
    }
    if (!CheckStoredNames(resources, errors) || !Number(std::move(resources), errors) || !CheckFolders(errors))
        return false;

    // The chapters name their levels by resource id.
    std::map<std::string, std::int32_t> levelIds;
    for (const auto& [id, resource] : m_resources)
        levelIds[resource.name] = id;
    auto numbered = [&](std::vector<contentkit::ChapterSpec> chapters) {
        for (contentkit::ChapterSpec& chapter : chapters)
            for (std::int32_t& world : chapter.worlds)
                world = levelIds[sources.levels[static_cast<std::size_t>(world)].name + "_lvl"];
        return chapters;
    };
    SoldierResources soldiers;
    soldiers.guard = levelIds[kGuardAutomatonName];
    soldiers.patrol = levelIds[kPatrolAutomatonName];
    soldiers.model = levelIds[kSoldierModelName];
    const auto weaponAutomaton = levelIds.find(kWeaponPickupAutomatonName);
    PlayerResources player;
    player.rifle = sources.rifle;
    // The pistol's kind carries the id of the multiplayer weapon that is it,
    // which its loadouts name; without one it is made for no one.
    for (std::size_t i = 0; i < sources.mpWeapons.size(); ++i)
        if (sources.mpWeaponObjects[i] == "pistol" && player.pistolId < 0) {
            player.pistol = sources.pistol;
            player.pistolId = sources.mpWeapons[i].weaponId;
        }
    if (const auto automaton = levelIds.find(kPlayerAutomatonName); automaton != levelIds.end())
        player.automaton = automaton->second;
    if (const auto automaton = levelIds.find(kArmsAutomatonName); automaton != levelIds.end())
        player.armsAutomaton = automaton->second;
    const auto impactModel = levelIds.find(kImpactModelName);
    if (impactModel != levelIds.end())
        player.impactModel = impactModel->second;
    player.frag = sources.frag;
    player.flash = sources.flash;
    player.knife = sources.knife;
    const auto idOf = [&levelIds](const char* name) {
        const auto found = levelIds.find(name);
        return found != levelIds.end() ? found->second : -1;
    };
    player.grenadeBody = idOf(kGrenadeBodyName);
    player.fragAutomaton = idOf(kFragAutomatonName);
    player.flashAutomaton = idOf(kFlashAutomatonName);
    player.knifeAutomaton = idOf(kKnifeAutomatonName);
    player.effectAutomaton = idOf(kBlastAutomatonName);
    player.grenadeModel = idOf(kGrenadeModelName);
    player.blastModel = idOf(kBlastModelName);
    player.rifleModel = idOf(kRifleModelName);
    std::vector<std::string> multiplayerMaps;
    for (const ContentSources::Level& level : sources.levels) {
        contentkit::WorldSpec world = level.world;
        // A multiplayer map's World makes the local player of the player's
        // kind, at the first spawn point, and one character of each outfit
        // for the remote players.
        if (level.multiplayer) {
            world.words[kStartMetatype] = kMetatypePlayer;
            for (std::int32_t outfit = 0; outfit < WorldSynchronizer::kOutfitCount; ++outfit)
                world.metatypePools[kPoolList].emplace_back(1, OutfitMetatype(multiplayerMaps.size(), outfit));
            multiplayerMaps.push_back(level.name);
        }
        // A level of rooms keeps the rifle's marks where its shots land: its
        // World pools them and places them where no other impact is chosen,
        // unless the level's source names another default.
        if (player.impactModel >= 0 && !level.rooms.empty()) {
            world.metatypePools[kPoolList].emplace_back(sources.rifle.impactMarks, kMetatypeImpact);
            if (world.words[kDefaultImpactWord] == -1)
                world.words[kDefaultImpactWord] = kMetatypeImpact;
        }
        const auto navMesh = levelIds.find(level.name + "_nav");
        if (navMesh != levelIds.end())
            world.wordLists[kNavMeshList] = {navMesh->second};
        const auto mainMap = levelIds.find(level.name + "_bsdb");
        if (mainMap != levelIds.end())
            world.wordLists[kMapList] = {mainMap->second};
        const auto gmap = levelIds.find(level.name + "_gmap");
        if (gmap != levelIds.end()) {
            world.wordLists[kGmapList] = {gmap->second};
            const auto automaton = levelIds.find(level.name + "_save_automat");
            m_resources[gmap->second].bytes =
                BuildLevelGmap(level, automaton != levelIds.end() ? automaton->second : -1, soldiers, player,
                               weaponAutomaton != levelIds.end() ? weaponAutomaton->second : -1);
        }
        const auto objectives = levelIds.find(level.name + "_objectives");
        if (objectives != levelIds.end())
            world.words[kObjectivesWord] = objectives->second;
        m_resources[levelIds[level.name + "_lvl"]].bytes = contentkit::BuildWorldRecord(world);
    }
    m_resources[GameObjectManager::kMetatypesResource].bytes =
        contentkit::BuildFramedRecords(LevelMetatypes(levelIds[kArmsModelName], soldiers, player, multiplayerMaps));
    m_resources[Structs::Story::kResourceId].bytes =
        contentkit::BuildStory(numbered(sources.maps), numbered(sources.campaign));
    if (!sources.sounds.empty()) {
        // The sound manager loads a sound by the resource id its pack names.
        contentkit::SoundPackSpec pack = sources.soundPack;
        // The numbers below the one given that no sound takes.
        const auto unheldUpTo = [&](std::int32_t id) {
            while (static_cast<std::int32_t>(pack.sounds.size()) < id) {
                contentkit::SoundPackSpec::Sound unheld;
                unheld.label = std::string(ContentSources::kUnheldSound) + "_" + std::to_string(pack.sounds.size());
                unheld.group = pack.groups.empty() ? "" : pack.groups.front().name;
                unheld.fileName = std::to_string(levelIds[std::string(ContentSources::kUnheldSound) + "_wav"]);
                unheld.flat = true;
                // Loaded only when asked for.
                unheld.kind = 1;
                pack.sounds.push_back(unheld);
            }
        };
        for (const ContentSources::Sound& sound : sources.sounds) {
            unheldUpTo(sound.id);
            pack.sounds.push_back(sound.record);
            pack.sounds.back().fileName =
                std::to_string(levelIds[sound.record.label + (sound.record.format == "vud" ? "_vud" : "_wav")]);
        }
        const std::int32_t firstEvent = sources.FirstEventId();
        unheldUpTo(firstEvent);
        for (const ContentSources::SoundEvent& event : sources.soundEvents) {
            // The numbers no event takes: events without sounds.
            while (firstEvent + static_cast<std::int32_t>(pack.events.size()) < event.id) {
                contentkit::SoundPackSpec::Event unheld;
                unheld.label = std::string(ContentSources::kUnheldSound) + "_" +
                               std::to_string(firstEvent + static_cast<std::int32_t>(pack.events.size()));
                pack.events.push_back(unheld);
            }
            pack.events.push_back(event.record);
        }
        m_resources[SoundManagerTymp::kSoundPackResource].bytes = contentkit::BuildSoundPack(pack);
    }
    if (!sources.hud.controls.empty()) {
        const std::int32_t layout = levelIds["layout_main_hudl"];
        std::map<std::string, std::int32_t> automata;
        for (const HudSpec::Control& control : sources.hud.controls)
            if (control.flag >= 0)
                automata[control.id] = levelIds[HudAutomatonName(control)];
        m_resources[layout].bytes = contentkit::BuildHudLayout(HudMovieMaker::BuildLayout(sources.hud, automata));
        m_resources[Hud::kHudListSD].bytes = m_resources[Hud::kHudListHD].bytes =
            contentkit::BuildHudList({layout}, {layout});
    }
    Pack();
    // The recorded runs lie loose in the data folder, where the framework's
    // macro playback opens them ("-startDataMacro macros/<name>.macro").
    for (const ContentSources::Macro& macro : sources.macros)
        m_dataFiles["macros/" + macro.name + ".macro"] = ToBytes(contentkit::BuildMacro(macro.spec));

    const ContentSources::Desktop& desktop = sources.desktop;
    const std::string entry = "[Desktop Entry]\nType=Application\nName=" + desktop.name + "\nComment=" + desktop.comment +
                              "\nExec=arkwarden\nIcon=arkwarden\nTerminal=false\nCategories=" + desktop.categories + "\n";
    m_shareFiles["applications/arkwarden.desktop"] = ToBytes(entry);
    const std::string side = std::to_string(desktop.iconSize);
    m_shareFiles["icons/hicolor/" + side + "x" + side + "/apps/arkwarden.png"] =
        zanith::makedata::makeCheckerPng(desktop.iconSize, desktop.iconCells, desktop.iconFirst, desktop.iconSecond);
    return true;
}

bool DataFolderWriter::CheckStoredNames(const std::vector<Resource>& resources, std::vector<std::string>& errors)
{
    // The archives keep a file under the checksum of its path alone: two
    // paths of one checksum would be one member, and the game would read the
    // second resource from the first one's file. The index is stored so too.
    std::map<std::string, std::string> pathOf = {{contentkit::Checksum(kIndexPath), kIndexPath}};
    for (const Resource& resource : resources) {
        const auto [first, added] = pathOf.emplace(contentkit::Checksum(resource.path), resource.path);
        if (!added && first->second != resource.path) {
            errors.push_back(resource.origin + resource.path + " is stored under the name of " + first->second +
                             " (the checksum " + first->first + " of both paths): rename one of them");
            return false;
        }
    }
    return true;
}

bool DataFolderWriter::Number(std::vector<Resource> resources, std::vector<std::string>& errors)
{
    std::sort(resources.begin(), resources.end(), [](const Resource& a, const Resource& b) { return a.path < b.path; });
    // Free resources take the ids after the fixed one before them, so that
    // ids ascend with the paths as the index's folder lookups need.
    std::int32_t next = 0;
    std::set<std::string> names;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        Resource& resource = resources[i];
        if (!names.insert(resource.name).second) {
            errors.push_back(resource.origin + "a second resource is named \"" + resource.name + "\"");
            return false;
        }
        if (resource.id >= 0) {
            if (resource.id < next) {
                errors.push_back(resource.origin + resource.path + " needs id " + std::to_string(resource.id) +
                                 " but its path sorts after ids up to " + std::to_string(next - 1));
                return false;
            }
            next = resource.id;
        } else {
            const auto later = std::find_if(resources.begin() + static_cast<std::ptrdiff_t>(i), resources.end(),
                                            [](const Resource& r) { return r.id >= 0; });
            if (later != resources.end() && next >= later->id) {
                errors.push_back(resource.origin + "no id is left for " + resource.path + " before " + later->path);
                return false;
            }
            resource.id = next;
        }
        m_resources[resource.id] = std::move(resource);
        ++next;
    }
    char path[64];
    for (std::int32_t id = 0; id < next; ++id) {
        const auto found = m_resources.find(id);
        if (found != m_resources.end()) {
            m_index.push_back({found->second.path, found->second.name});
            continue;
        }
        std::snprintf(path, sizeof path, "%sr%05d", kUnusedFolder, id);
        m_index.push_back({path, std::string(path + std::strlen(kUnusedFolder))});
    }
    return true;
}

bool DataFolderWriter::CheckFolders(std::vector<std::string>& errors) const
{
    // The index finds folders by a binary search over each folder's children
    // in the order they first appear, and lists a folder's files by a search
    // over their names in id order: both orders must ascend.
    std::map<std::string, std::string> lastChild;
    std::map<std::string, std::string> lastName;
    std::set<std::string> seen;
    for (std::size_t id = 0; id < m_index.size(); ++id) {
        const contentkit::IndexEntry& entry = m_index[id];
        const auto resource = m_resources.find(static_cast<std::int32_t>(id));
        const std::string origin = resource != m_resources.end() ? resource->second.origin : "";
        std::string parent;
        for (std::size_t slash = entry.path.find('/'); slash != std::string::npos;
             slash = entry.path.find('/', slash + 1)) {
            const std::string folder = entry.path.substr(0, slash);
            if (seen.insert(folder).second) {
                const std::string child = folder.substr(parent.empty() ? 0 : parent.size() + 1);
                std::string& last = lastChild[parent];
                if (!last.empty() && child <= last) {
                    errors.push_back(origin + "the folder " + folder + " first appears after " + last +
                                     ", which sorts after it");
                    return false;
                }
                last = child;
            }
            parent = folder;
        }
        std::string& last = lastName[parent];
        if (!last.empty() && entry.name <= last) {
            errors.push_back(origin + "the name " + entry.name + " sorts before " + last + " in " + parent);
            return false;
        }
        last = entry.name;
    }
    return true;
}

void DataFolderWriter::Pack()
{
    std::map<std::string, std::vector<zanith::bsdb::SArchiveMember>> members;
    // Every game archive is written, empty or not; "data_1" is the audio
    // engine's, which holds everything under the sounds' folder.
    for (const std::string& archive : ArchiveRecord::GameArchives())
        members[archive];
    const auto text = [](const contentkit::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); };
    for (const auto& [id, resource] : m_resources) {
        const std::string& path = resource.path;
        if (path.compare(0, std::strlen(kSoundFolder), kSoundFolder) == 0) {
            // The audio engine opens its files plain, from its own archive.
            members["data_1"].push_back({contentkit::PlainMember(path), text(resource.bytes)});
        } else if (Application::IsArchivedAssetPath(path.c_str())) {
            // Opened by its plain stored name, in the archive of its extension.
            const std::size_t dot = path.find('.');
            const std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
            members[FileStream::GetArchiveName(extension.c_str())].push_back(
                {contentkit::PlainMember(path), text(resource.bytes)});
        } else {
            members[FileStream::GetCompressedArchiveName(path.c_str())].push_back(
                {contentkit::CompressedMember(path), text(contentkit::CompressedEntry(text(resource.bytes)))});
        }
    }
    members["data_5"].push_back(
        {contentkit::CompressedMember(kIndexPath), text(contentkit::CompressedEntry(text(contentkit::BuildResArray(m_index))))});
    std::vector<ArchiveRecord::Entry> record;
    for (const auto& [archive, list] : members) {
        contentkit::Bytes& bytes = m_dataFiles[archive];
        bytes = zanith::bsdb::buildIndexedZip(list);
        record.push_back(ArchiveRecord::Of(archive, bytes.data(), bytes.size()));
    }
    // The archives' sizes and checksums beside them, which the program checks
    // before it opens them.
    m_dataFiles[ArchiveRecord::kFileName] = ToBytes(ArchiveRecord::Text(record));
}

bool DataFolderWriter::Write(const std::string& dataFolder, const std::string& shareFolder,
                             std::vector<std::string>& errors) const
{
    bool written = true;
    const auto put = [&](const std::string& folder, const std::map<std::string, contentkit::Bytes>& files) {
        for (const auto& [name, bytes] : files) {
            const fs::path path = fs::path(folder) / name;
            std::error_code failed;
            fs::create_directories(path.parent_path(), failed);
            if (failed || !brum::ReplaceFileAtomically(path.c_str(), bytes.data(), bytes.size())) {
                errors.push_back(path.string() + ":0: could not be written");
                written = false;
            }
        }
    };
    put(dataFolder, m_dataFiles);
    if (!shareFolder.empty())
        put(shareFolder, m_shareFiles);
    return written;
}
