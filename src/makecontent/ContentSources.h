#pragma once

#include "contentkit/AutomatonWriter.h"
#include "contentkit/ChallengeTableWriter.h"
#include "contentkit/GameTableWriter.h"
#include "bsdb/EffectDatabaseBuilder.h"
#include "contentkit/LanguageWriter.h"
#include "contentkit/MacroWriter.h"
#include "contentkit/PerformanceProfileWriter.h"
#include "contentkit/ReverbBankWriter.h"
#include "contentkit/SoundPackWriter.h"
#include "contentkit/ProceduralTextures.h"
#include "contentkit/StoryWriter.h"
#include "contentkit/WorldWriter.h"
#include "makecontent/HudMovieMaker.h"
#include "makecontent/SoundSynth.h"
#include "makecontent/SourceText.h"
#include "profile/RanksMP.h"

#include <array>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The game's content as its readable sources under assets/game/ give it,
// checked: unknown kinds and keys, values of the wrong type, missing keys and
// references to things no source defines are refused, each as
// "file:line: what".
//
//   states.txt         the application's state machine, first state first
//   story.txt          campaign chapters and multiplayer maps
//   presets.txt        multiplayer presets
//   ranks.txt          the multiplayer rank table: the ranks ("[rank name]",
//                      a title and the experience of each of its ranks, in
//                      rising order) and the veteran ranks ("[veteran
//                      name]", a title and the experience each one asks)
//   progression.txt    the game-data tables of the multiplayer manager: the
//                      game modes ("[mode name]"), the multiplayer events
//                      ("[event name]"), the experience actions ("[action
//                      name]"), the error codes ("[error name]") and the
//                      single-player shop's boosts, armour and weapon
//                      upgrades ("[boost name]", "[armour name]",
//                      "[weapon_upgrade name]"), each numbered in its kind
//                      in the order given; the multiplayer weapons ("[mp_weapon
//                      name]")
//   loadouts.txt       the loadout's tables: the perks ("[perk name]"), their
//                      classes and categories ("[perk_class name]",
//                      "[perk_category name]"), the killstreaks
//                      ("[killstreak name]") and the kill-signature texts,
//                      pictures, backgrounds and sounds
//                      ("[signature_text name]" and so on), each numbered
//                      in its kind in the order given
//   levels/<name>.txt  one level each: its world record, then its rooms
//                      ("[room name]", a box), the portals joining them
//                      ("[portal name]", a box and two rooms), the
//                      player's start ("[start player]", a point in a room
//                      and a facing),
//                      slopes and landings between heights ("[ramp name]",
//                      a box in a room, the way it rises, and a landing's
//                      side that drops to the floor) and the
//                      pictures of its surfaces ("[surface floor]",
//                      "walls", "ceiling", and "soldier" for its
//                      soldiers' bodies) and the soldiers it places
//                      ("[enemy name]": a point in a room, a facing, a
//                      weapon, a team, guard or patrol with its route, its
//                      sight and accuracy) and the pick-ups lying about
//                      ("[pickup name]": a point, ammunition or grenades,
//                      an amount), the weapons lying about ("[weapon
//                      name]": a point, the rifle, its rounds), the zones
//                      the player is to reach
//                      ("[exit name]": a box in a room), the checkpoints
//                      saved as the player enters them ("[checkpoint
//                      name]": a box in a room), its ambient sounds
//                      ("[ambience name]": a sound of the sounds, where it
//                      plays from) and the mission
//                      ("[objective name]": the soldiers to kill, in
//                      order, then the exit to reach); a level with
//                      rooms may also be played as a multiplayer map
//                      ("[multiplayer name]": a second level of its own
//                      name over the same rooms and pick-ups, without
//                      soldiers, whose players appear at its
//                      "[spawn name]" points, a point in a room, a
//                      facing and a team)
//   levels/surfaces.json the effect every level surface is drawn with (the
//                      engine's description form), read when a level has
//                      rooms
//   strings/<lang>.txt the string packs of a language (en is required; a
//                      pack may be placed at its number, an entry at its
//                      string id; another language translates English
//                      entries by name, the others keep their English text)
//   desktop.txt        the desktop entry and the icon
//   effects/<name>.json the game's own effect databases (the engine's
//                      description form), with the shaders and pictures
//                      they name, made by the engine's data generator
//   sounds/<name>.txt  the sound pack: its groups and priority banks, the
//                      sounds ("[sound name]", each followed by the layers
//                      it is synthesized from), the events playing them,
//                      the reverb presets and the levels' music
//   hud/<name>.txt     the HUD: its movies ("[movie name]"), their clips
//                      ("[clip name]", nested, with rectangles and texts)
//                      and the layout's controls bound to the clips
//   menus/<page>.txt   menu movies in the HUD's form, whose clips may also
//                      be buttons raising an event of the game's event
//                      table (its fields numbers or texts) and showing
//                      another page, with texts from the string packs;
//                      a page may ask the game when it is shown and fill
//                      its texts and lock its buttons from the answer; a
//                      page may be given in a later file than its button
//   macros/<name>.txt  a recorded run, "data/macros/<name>.macro": its steps
//                      ("[step name]", in order), each some frames with
//                      keys held and a mouse look, a tap or typed text,
//                      repeated, or the steps of a macro read before it
//   models/<name>.txt  a model of boxes: its bones ("[bone name]", the node
//                      the game finds and where it stands) and the boxes
//                      they carry ("[part name]", a bone given before it, a
//                      box in the model's space and a colour)
class ContentSources
{
public:
    // A level's geometry in world units, boxes as x0 y0 z0 x1 y1 z1 on the
    // grid of kGrid units; the floor of a room is its box's low y.
    static constexpr std::int32_t kGrid = 100;
    struct Box
    {
        std::int32_t low[3] = {0, 0, 0};
        std::int32_t high[3] = {0, 0, 0};
    };
    struct Room
    {
        std::string name;
        Box box;
        std::string origin;
    };
    struct Portal
    {
        std::string name;
        std::size_t rooms[2] = {0, 0}; // indices into the level's rooms
        Box box;
        std::string origin;
    };
    // A walkable slope or landing inside a room, on the grid in x and z: a
    // slope rises from its box's low y at one end to its high y at the other,
    // along the axis named; a landing is flat at its box's high y.
    enum class Rise
    {
        AlongX,
        AgainstX,
        AlongZ,
        AgainstZ,
        Level,
    };
    struct Ramp
    {
        std::string name;
        Box box;
        Rise rise = Rise::Level;
        // A landing's side that ends in a drop to its room's floor, the way
        // a player walks off it (along_x: its side at the box's high x);
        // Level when none does.
        Rise drop = Rise::Level;
        std::size_t room = 0; // index into the level's rooms
        std::string origin;
    };
    // The picture a level's kind of surface is drawn with.
    struct Surface
    {
        std::string name; // "floor", "walls", "ceiling" or "soldier"
        contentkit::TextureSpec texture;
        std::string origin;
    };
    static constexpr const char* kSurfaceNames[3] = {"floor", "walls", "ceiling"};
    // A surface a level may give besides those: the picture its soldiers'
    // bodies are drawn with (the first level giving one dresses the
    // soldiers' shared model).
    static constexpr const char* kSoldierSurface = "soldier";
    // The model of the mark a shot leaves where it lands.
    static constexpr const char* kImpactModel = "impact";
    // A soldier the level places: where it stands (a point in a room) and
    // faces (degrees about y, 0 along +z), its weapon, its team (the game's
    // factions: 1 the player's side, 2 its enemies, 3 neither), its
    // behaviour and its senses.
    struct Enemy
    {
        std::string name;
        std::int32_t at[3] = {0, 0, 0};
        std::int32_t facing = 0;
        std::string weapon;
        std::int32_t team = 2;
        std::string origin;
        // Its behaviour before it sees an enemy: a guard keeps its post, a
        // patrol walks its route (points in rooms, in order, looping).
        bool patrols = false;
        std::vector<std::array<std::int32_t, 3>> patrol;
        // How far it sees (world units) and how often its shots hit (per
        // cent).
        std::int32_t sight = 3000;
        std::int32_t accuracy = 50;
    };
    // Ammunition or grenades for whoever walks over them: where they lie (a
    // point in a room) and how many they give.
    struct Pickup
    {
        std::string name;
        std::int32_t at[3] = {0, 0, 0};
        bool grenades = false;
        std::int32_t amount = 1;
        std::string origin;
    };
    // A weapon lying on the ground, the game's single weapon pick-up: where
    // it lies (a point in a room), the weapon it gives (the rifle) and the
    // rounds that come with it. Walked into, it goes; a player who carries
    // that weapon takes only its rounds.
    struct WeaponPickup
    {
        std::string name;
        std::int32_t at[3] = {0, 0, 0};
        std::string weapon;
        std::int32_t rounds = 0;
        std::string origin;
    };
    // The rifle every character carries, as a level's [weapon rifle] gives
    // it (once among the sources): rounds a clip holds, the player's rounds
    // in reserve at the start, the damage of a hit and the milliseconds
    // between the player's shots while the trigger is held; and its tracer:
    // the streak's width and length in units (0: none drawn) and its colour
    // (0xAARRGGBB), the picture the tracers are drawn with; and how many
    // marks of its shots (the model "models/impact.txt") each level keeps
    // where they landed, the oldest taken for a new one (0: none left).
    struct Rifle
    {
        std::int32_t clip = 0;
        std::int32_t reserve = 0;
        std::int32_t damage = 0;
        std::int32_t fireInterval = 0;
        std::int32_t tracerWidth = 0;
        std::int32_t tracerLength = 0;
        std::uint32_t tracerColour = 0xFFFFFFFFu;
        std::int32_t impactMarks = 0;
        // Aiming down the sights: where the eye then stands, looking along
        // +z, in the space of the arms' model that carries the rifle; the
        // field of view in degrees; the milliseconds of the blend there and
        // back. No sight given: the rifle has none to aim through.
        bool hasSight = false;
        std::int32_t sight[3] = {0, 0, 0};
        std::int32_t aimFov = 0;
        std::int32_t aimTime = 0;
        std::string origin; // empty: given nowhere
    };
    // What a character throws: the frag grenade ("[grenade frag]": the
    // milliseconds of its fuse from the moment it is taken in hand, the damage
    // and radius of its blast, how many the player starts with and carries at
    // most, and the milliseconds into the arms' throw clip at which the hand lets it go), the
    // flash grenade ("[grenade flash]": fuse and the radius that blinds) and
    // the throwing knife ("[grenade knife]": the damage of a hit).
    struct Grenade
    {
        std::int32_t fuse = 0;
        std::int32_t damage = 0;
        std::int32_t radius = 0;
        std::int32_t count = 0;
        std::int32_t carry = 0;
        std::int32_t release = 0;
        std::string origin; // empty: given nowhere
    };
    // A box inside one room that the game watches for the player: a trigger
    // zone.
    struct Zone
    {
        std::string name;
        Box box;
        std::string origin;
    };
    // The mission of a level: its soldiers to kill, in order (names of its
    // enemies), then its exit to reach (the name of one of its exits).
    struct Mission
    {
        std::string name;
        std::vector<std::string> kills;
        std::string reach;
        std::string origin;
        // The objective's text the HUD shows (a string id; 0 when the source
        // names none).
        std::int32_t text = 0;
        // Or a text for each step, shown while that step is current: each
        // kill's in order, then the reach's (string ids; empty when the
        // source gives one text for all).
        std::vector<std::int32_t> stepTexts;
    };
    // A place where a multiplayer match puts a team's players (0 or 1) in,
    // facing its way (degrees about y).
    struct Spawn
    {
        std::string name;
        std::int32_t at[3] = {0, 0, 0};
        std::int32_t facing = 0;
        std::int32_t team = 0;
        std::string origin;
    };
    // A sound of the sounds that plays from a point of the level (in a room),
    // on and on, heard in every room.
    struct Ambience
    {
        std::string name;
        std::int32_t at[3] = {0, 0, 0};
        std::string sound;
        std::int32_t soundId = -1; // its number among the sounds, once they are read
        std::string origin;
    };
    // The weapons a level's characters may carry, by the name sources give.
    static constexpr const char* kWeaponNames[1] = {"rifle"};
    struct Level
    {
        std::string name;
        contentkit::WorldSpec world;
        std::string origin; // "file:line" of its section
        std::vector<Room> rooms;
        std::vector<Portal> portals;
        std::int32_t start[3] = {0, 0, 0}; // the player's start; given when there are rooms
        std::int32_t startFacing = 0;      // the way it faces there, degrees about y
        bool hasStart = false;
        std::vector<Ramp> ramps;
        // In the order of kSurfaceNames; all three when there are rooms.
        std::vector<Surface> surfaces;
        std::vector<Enemy> enemies;
        std::vector<Pickup> pickups;
        std::vector<Zone> exits;
        std::vector<Zone> checkpoints;
        std::vector<Ambience> ambiences;
        // At most one; empty name for none.
        Mission mission;
        // A multiplayer map: its record says so, its players appear at its
        // spawn points; it has no player's start and no soldiers.
        bool multiplayer = false;
        std::vector<Spawn> spawns;
        // Single player only: the multiplayer map does not take them.
        std::vector<WeaponPickup> weapons;
    };
    struct Language
    {
        std::string name; // as in the language file names ("en")
        // By pack number, each pack's entries by index; the numbers and
        // indices no source line takes hold an empty pack or entry.
        std::vector<contentkit::LanguagePack> packs;
        std::string origin;
    };
    // The highest pack number a language source may give, and the most
    // entries its packs may hold, the empty ones between ids included.
    static constexpr std::int32_t kMaxPackNumber = 255;
    static constexpr std::int64_t kMaxLanguageEntries = 262144;
    struct Desktop
    {
        std::string name;
        std::string comment;
        std::string categories;
        std::uint32_t iconSize = 64;
        std::uint32_t iconCells = 4;
        std::uint32_t iconFirst = 0xFFFFFFFF;
        std::uint32_t iconSecond = 0xFF000000;
    };

    // Reads and checks every source under root; false with errors when any
    // is refused.
    bool Read(const std::string& root, std::vector<std::string>& errors);

    std::vector<contentkit::StateSpec> states;
    std::string statesOrigin;
    // The chapters' world ids are indices into levels until the resource
    // index numbers the levels.
    std::vector<contentkit::ChapterSpec> maps;
    std::vector<contentkit::ChapterSpec> campaign;
    std::string storyOrigin;
    std::vector<std::pair<std::int32_t, std::int32_t>> presets;
    std::string presetsOrigin;
    // The rank table's records, their titles' string ids resolved.
    std::vector<Structs::MPRank> ranks;
    std::vector<Structs::MPVeteran> veterans;
    std::string ranksOrigin;
    // The performance profiles the program chooses from by device.
    std::vector<contentkit::ProfileRecord> profiles;
    std::string profilesOrigin;
    // The multiplayer manager's tables, their string ids resolved.
    std::vector<contentkit::GameModeSource> gameModes;
    std::vector<contentkit::EventSource> events;
    std::vector<contentkit::ActionSource> actions;
    std::vector<contentkit::ErrorSource> errorCodes;
    std::vector<contentkit::ArmoryPresetSource> armoryPresets;
    std::vector<contentkit::LotterySource> lotteries;
    std::vector<contentkit::LotteryPrizeSource> lotteryPrizes;
    // The store's default catalogue text (JSON) and where it comes from.
    std::string storeCatalogue;
    std::string storeCatalogueOrigin;
    std::vector<contentkit::ShopItemSource> boosts;
    std::vector<contentkit::ShopItemSource> armorUpgrades;
    std::vector<contentkit::ShopItemSource> weaponUpgrades;
    // The multiplayer weapons ("[mp_weapon name]"); each names the weapon
    // kind it is (the rifle or the pistol, mpWeaponObjects in the same
    // order), whose metatype the data folder's writer gives.
    std::vector<contentkit::WeaponSource> mpWeapons;
    std::vector<std::string> mpWeaponObjects;
    std::string progressionOrigin;
    // The unlock conditions' texts, the challenge categories' names, the
    // challenge levels and the trophies ("achievements.txt").
    std::vector<std::int32_t> unlockConditions;
    std::vector<std::int32_t> challengeCategories;
    std::vector<contentkit::ChallengeSource> challenges;
    std::vector<contentkit::TrophySource> trophies;
    std::string achievementsOrigin;
    // The loadout's tables: the perks with their classes and categories, the
    // killstreaks and the kill-signature catalogues, string ids resolved.
    std::vector<contentkit::PerkSource> perks;
    std::vector<contentkit::PerkClassSource> perkClasses;
    std::vector<std::int32_t> perkCategories;
    std::vector<contentkit::KillStreakSource> killStreaks;
    std::vector<contentkit::KillSignatureSource> signatureTexts;
    std::vector<contentkit::KillSignatureSource> signaturePictures;
    std::vector<contentkit::KillSignatureSource> signatureBackgrounds;
    std::vector<contentkit::KillSignatureSource> signatureSounds;
    std::string loadoutsOrigin;
    std::vector<Level> levels;
    Rifle rifle;
    // The multiplayer players' secondary weapon ("[weapon pistol]"), of the
    // rifle's fields but its reserve and marks; given nowhere, none.
    Rifle pistol;
    // The grenades and the knife, each given once among the levels.
    Grenade frag;
    Grenade flash;
    Grenade knife;
    std::vector<Language> languages;
    Desktop desktop;
    // The files the effect descriptions make, by the name the engine opens
    // them with ("effects/ShadowBlob.bsdb", "effects/ShadowBlob.vsh",
    // "shadow_tga"), with the "file:line: " of their description.
    struct Made
    {
        std::string bytes;
        std::string origin;
    };
    std::map<std::string, Made> effectFiles;
    // The sound pack's groups and banks; its sounds and events are the ones
    // below, numbered in order (the sounds' files are named when the
    // resources are numbered).
    contentkit::SoundPackSpec soundPack;
    struct Sound
    {
        SoundSynth::Sound synth;
        contentkit::SoundPackSpec::Sound record;
        std::string origin;
        std::int32_t line = 0;
        const SourceText* source = nullptr;
        // Its number among the pack's sounds: rising in the order given,
        // each the one after the sound's before it unless its "id" says.
        std::int32_t id = 0;
    };
    std::vector<Sound> sounds;
    // The pack's events, after its sounds in the sound manager's one row of
    // ids: the first event's number is the pack's count of sounds (the
    // numbers between the last sound and it are silent sounds), each later
    // event's the one after the event's before it unless its "id" says, and
    // the numbers no event takes are events without sounds, which never
    // play. The game plays events by their numbers.
    struct SoundEvent
    {
        contentkit::SoundPackSpec::Event record;
        std::int32_t id = 0;
    };
    std::vector<SoundEvent> soundEvents;
    // The number of the pack's first event: its count of sounds.
    std::int32_t FirstEventId() const;
    // The pack holds every number below the first event's: the numbers no
    // sound takes play this silent one, which no source may name.
    static constexpr const char* kUnheldSound = "unheld";
    std::vector<contentkit::FxbProgram> reverbPresets;
    std::string soundsOrigin;
    // The effect of levels/surfaces.json, when a level has rooms; its shaders
    // are among effectFiles.
    zanith::bsdb::EffectDatabaseBuilder::Effect levelSurface;
    HudSpec hud;
    std::string hudOrigin;
    // The recorded runs, by the name of their source.
    struct Macro
    {
        std::string name;
        contentkit::MacroSpec spec;
        std::string origin;
    };
    std::vector<Macro> macros;
    // The models of boxes, by the name of their source. A bone is a node of
    // the model standing at its point; a part is a box (in the model's space,
    // world units) of one colour (0xAARRGGBB) that its bone carries.
    struct ModelBone
    {
        std::string name;
        std::string node;
        std::int32_t at[3] = {0, 0, 0};
    };
    struct ModelPart
    {
        std::string name;
        std::size_t bone = 0; // index into the model's bones
        Box box;
        std::uint32_t colour = 0xFFFFFFFF;
    };
    // A clip moves its bones together: at each key (a time in ms, from 0,
    // each after the one before) they stand offset from their own points by
    // the key's x y z, in world units; between keys they glide.
    struct ModelKey
    {
        std::int32_t time = 0;
        std::int32_t offset[3] = {0, 0, 0};
    };
    struct ModelClip
    {
        std::string name;
        std::vector<std::size_t> bones; // indices into the model's bones
        std::vector<ModelKey> keys;
    };
    struct Model
    {
        std::string name;
        std::vector<ModelBone> bones;
        std::vector<ModelPart> parts;
        std::vector<ModelClip> clips;
        std::string origin;
    };
    std::vector<Model> models;
    // The model of that name, or null when no source gives it.
    const Model* FindModel(const std::string& name) const;
    // Reads one model source named name into models; false (with its
    // errors, nothing added) when it is refused.
    bool ReadModel(const SourceText& source, const std::string& name, std::vector<std::string>& errors);
    // Reads one HUD or menu page source into hud; false, with its errors,
    // when some of it is refused. Labels take their texts once every
    // language is read (Read does that).
    bool ReadHud(const SourceText& source, std::vector<std::string>& errors);
    // Refuses each button read since the last check whose "shows" names no
    // page of its movie: a page may be given in a later source of the
    // menus than its button (Read checks once every source is read).
    bool CheckShownPages(std::vector<std::string>& errors);
    // Reads one language's string source (language as in the language file
    // names, "en") into languages; false, with its errors, when some of it
    // is refused. A translation takes its places from the English strings
    // once every language is read (ResolveStrings, which Read runs).
    bool ReadLanguage(const SourceText& source, const std::string& language, std::vector<std::string>& errors);
    bool ResolveStrings(std::vector<std::string>& errors);

private:
    struct StringRef
    {
        std::string text;
        std::int32_t line;
        const SourceText* source;
        std::function<std::int32_t&()> target;
    };
    bool ReadStates(const SourceText& source, std::vector<std::string>& errors);
    bool ReadStory(const SourceText& source, std::vector<std::string>& errors);
    bool ReadPresets(const SourceText& source, std::vector<std::string>& errors);
    bool ReadRanks(const SourceText& source, std::vector<std::string>& errors);
    bool ReadPerformance(const SourceText& source, std::vector<std::string>& errors);
    bool ReadProgression(const SourceText& source, std::vector<std::string>& errors);
    bool ReadAchievements(const SourceText& source, std::vector<std::string>& errors);
    bool ReadMultiplayerWeapon(const SourceText& source, const SourceText::Section& section,
                               std::vector<std::string>& errors);
    bool ReadLoadouts(const SourceText& source, std::vector<std::string>& errors);
    // The string reference of key (if given) into the field that target
    // answers, resolved with the other references; fallback until then.
    void RefString(const SourceText& source, const SourceText::Entry* entry, std::int32_t fallback,
                   std::function<std::int32_t&()> target);
    bool ReadLevel(const SourceText& source, std::vector<std::string>& errors);
    bool ReadLevelGeometry(const SourceText& source, const SourceText::Section& section, Level& level,
                           std::vector<std::string>& errors);
    bool CheckLevelGeometry(const SourceText& source, const Level& level, std::int32_t line,
                            std::vector<std::string>& errors);
    bool ReadDesktop(const SourceText& source, std::vector<std::string>& errors);
    bool ReadStoreCatalogue(const std::filesystem::path& path, std::vector<std::string>& errors);
    bool ReadRamp(const SourceText& source, const SourceText::Section& section, Level& level,
                  std::vector<std::string>& errors);
    bool ReadSurface(const SourceText& source, const SourceText::Section& section, Level& level,
                     std::vector<std::string>& errors);
    bool ReadEnemy(const SourceText& source, const SourceText::Section& section, Level& level,
                   std::vector<std::string>& errors);
    bool ReadPickup(const SourceText& source, const SourceText::Section& section, Level& level,
                    std::vector<std::string>& errors);
    bool ReadWeapon(const SourceText& source, const SourceText::Section& section, Level& level,
                    std::vector<std::string>& errors);
    bool ReadRifle(const SourceText& source, const SourceText::Section& section, std::vector<std::string>& errors);
    bool ReadGrenade(const SourceText& source, const SourceText::Section& section, std::vector<std::string>& errors);
    // An exit's or a checkpoint's box, added to zones.
    bool ReadZone(const SourceText& source, const SourceText::Section& section, const Level& level,
                  std::vector<Zone>& zones, std::vector<std::string>& errors);
    bool ReadAmbience(const SourceText& source, const SourceText::Section& section, Level& level,
                      std::vector<std::string>& errors);
    bool ReadMission(const SourceText& source, const SourceText::Section& section, Level& level,
                     std::vector<std::string>& errors);
    bool ReadSpawn(const SourceText& source, const SourceText::Section& section, const Level& level,
                   std::vector<Spawn>& spawns, std::vector<std::string>& errors);
    // The multiplayer map of the level just read, over its rooms and
    // pick-ups, as its [multiplayer] section names it.
    bool AddMultiplayerLevel(const SourceText& source, const SourceText::Section& section, std::vector<Spawn> spawns,
                             std::vector<std::string>& errors);
    bool MakeEffects(const std::string& root, std::vector<std::string>& errors);
    bool ReadLevelSurfaceEffect(const std::string& root, std::vector<std::string>& errors);
    // The texts of the clips with labels, in English.
    void SetLabelTexts();
    bool ReadSounds(const SourceText& source, std::vector<std::string>& errors);
    // Sound names wait until every sound source is read.
    bool CheckSounds(std::vector<std::string>& errors);
    bool ReadMacro(const SourceText& source, const std::string& name, std::vector<std::string>& errors);

    // String references ("pack.entry") wait until every language is read.
    std::vector<StringRef> m_stringRefs;
    // A text of a language other than English, which takes the place of
    // the English entry of the same pack and entry names once every
    // language is read.
    struct Translation
    {
        std::size_t language;
        std::string pack;
        std::string entry;
        std::string text;
        std::int32_t line;
        const SourceText* source;
    };
    std::vector<Translation> m_translations;
    // The buttons that show a page: the clip's index, its source and the
    // line that names the page.
    struct ShownPage
    {
        std::size_t clip;
        const SourceText* source;
        std::int32_t line;
    };
    std::vector<ShownPage> m_shownPages;
    // The title of a rank section, for its ranks or veteran ranks from
    // first to end.
    struct RankTitle
    {
        bool veteran;
        std::size_t first;
        std::size_t end;
        std::int32_t id;
    };
    std::vector<RankTitle> m_rankTitles;
    // Chapter level names wait until every level is read.
    struct LevelRef
    {
        std::string name;
        std::int32_t line;
        const SourceText* source;
        std::vector<std::int32_t>* worlds;
    };
    std::vector<LevelRef> m_levelRefs;
    std::set<std::string> m_levelNames;
    std::vector<std::unique_ptr<SourceText>> m_sources;
    struct SoundRef
    {
        std::string name;
        std::int32_t line;
        const SourceText* source;
    };
    std::vector<SoundRef> m_soundRefs;
    std::set<std::string> m_soundNames;
    std::set<std::string> m_hudNames;
    // The levels given music by the sounds: level index, sound name.
    std::vector<std::pair<std::size_t, std::string>> m_levelMusic;
};
