// The content tool over the game's own sources: every resource it writes is
// read back by the game's readers without a complaint; sources it must refuse
// are named with file and line, and then nothing is written.

#include <gtest/gtest.h>

#include "RecordingLogger.h"
#include "ai/NavMesh.h"
#include "ai/NavMeshEdge.h"
#include "ai/NavMeshPathFindingNode.h"
#include "level/SceneAnimationSet.h"
#include "level/SceneRoomMap.h"
#include "resources/ArchiveRecord.h"
#include "resources/DataStream.h"
#include "automat/SA_State.h"
#include "automat/StateAutomat.h"
#include "brum/Macro.h"
#include "bsdb/SceneNodeWriting.h"
#include "contentkit/ProceduralTextures.h"
#include "graphics/PostEffectsFixture.h"
#include "hud/HudBindings.h"
#include "makecontent/LevelGeometry.h"
#include "makecontent/ContentSources.h"
#include "makecontent/LevelObjects.h"
#include "makecontent/MakeContent.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsEnvironmentMesh.h"
#include "physics/PhysicsManager.h"
#include "characters/Character.h"
#include "objects/ObjectRecords.h"
#include "records/Chapter.h"
#include "records/Character.h"
#include "records/Grenade.h"
#include "records/FramedRecordIndex.h"
#include "records/AmbientSound.h"
#include "records/PickableObject.h"
#include "records/TriggerZone.h"
#include "records/MPGamePreset.h"
#include "records/RecordList.h"
#include "records/SpawnPointMP.h"
#include "records/RecordReader.h"
#include "records/Story.h"
#include "records/Weapon.h"
#include "records/WeaponRackZone.h"
#include "records/PoolEntryM_.h"
#include "records/WorldDescriptor.h"
#include "resources/FileManager.h"
#include "resources/ResStream.h"
#include "shell/GameplayFields.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "shell/iFPS.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/ResourceFixtures.h"
#include "support/SettingsFixtures.h"
#include "weapons/ObjectiveEngine.h"
#include "weapons/ObjectiveList.h"
#include "weapons/TriggerZone.h"
#include "records/ObjectivePure.h"
#include "weapons/SpawnPointMP.h"
#include "world/World.h"
#include "zanith/collada/CCameraFreeSceneNode.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/PerkMP.h"
#include "profile/RanksMP.h"
#include "progression/ArmorUpgradeSP.h"
#include "progression/BoostSP.h"
#include "progression/ErrorkMP.h"
#include "progression/Experience.h"
#include "progression/LocalStoreMP.h"
#include "progression/LotteryMP.h"
#include "progression/KillSignaturesMP.h"
#include "progression/KillStreakMP.h"
#include "progression/MultiplayerManager.h"
#include "profile/WeaponMP.h"
#include "progression/AttachmentsMP.h"
#include "progression/GrenadeMP.h"
#include "progression/WeaponUpgradeSP.h"
#include "support/ProgramFolder.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <filesystem>
#include <numeric>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <utility>

namespace {

namespace fs = std::filesystem;

// The whole resource of that id as the game reads it; false when it does
// not open.
bool ReadResource(std::int32_t id, std::string& bytes)
{
    bytes.clear();
    if (id < 0)
        return false;
    ResStream stream(id);
    if (!stream.IsOpen())
        return false;
    bytes.resize(static_cast<std::size_t>(stream.GetSize()));
    stream.Read(&bytes[0], static_cast<std::int32_t>(bytes.size()));
    return true;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A copy of the game's sources and an output folder, both removed with it.
class ContentFolders
{
public:
    ContentFolders() : m_root(gametest::MakeProgramFolder("arkwarden-content"))
    {
        fs::copy(ARKWARDEN_GAME_SOURCES_DIR, Sources(), fs::copy_options::recursive);
    }
    ~ContentFolders() { gametest::RemoveProgramFolder(m_root); }
    ContentFolders(const ContentFolders&) = delete;
    ContentFolders& operator=(const ContentFolders&) = delete;

    fs::path Sources() const { return fs::path(m_root) / "sources"; }
    fs::path Data() const { return fs::path(m_root) / "data"; }
    fs::path Share() const { return fs::path(m_root) / "share"; }
    bool Make(std::vector<std::string>& errors) const
    {
        return MakeContent(Sources().string(), Data().string(), Share().string(), errors);
    }

private:
    std::string m_root;
};

// Each case with sources of its own, which it may change before it makes
// the content.
class ContentTool : public ::testing::Test
{
protected:
    fs::path Sources() const { return m_folders.Sources(); }
    fs::path Data() const { return m_folders.Data(); }
    fs::path Share() const { return m_folders.Share(); }
    bool Make(std::vector<std::string>& errors) { return m_folders.Make(errors); }

    ContentFolders m_folders;
};

struct Refusal
{
    const char* file;
    // The text replaced (empty: the replacement is appended; null: the whole
    // text is).
    const char* old;
    const char* replacement;
    // The line named: the first that holds this text after the edit.
    const char* lineOf;
    const char* what;
};

// A condition nested a hundred parentheses deep.
const std::string kDeepCondition = "go = stop when " + std::string(100, '(') + "done" + std::string(100, ')') + "\n";

const Refusal kRefusals[] = {
    {"states.txt", "", "colour = 3\n", "colour = 3", "unknown key \"colour\" in a state"},
    {"states.txt", "type = maker_logo", "type = 9", "type = 9", "\"type\" must be a name, not 9"},
    {"states.txt", "type = maker_logo", "type = cutscene", "type = cutscene", "\"cutscene\" is no state type"},
    {"states.txt", "type = maker_logo\n", "", "[state logo]", "the state \"logo\" lacks \"type\""},
    {"states.txt", "type = maker_logo", "type = maker_logo\ntype = plain", "type = plain", "\"type\" is given twice"},
    {"states.txt", "", "go = nowhere when done\n", "go = nowhere", "no state is named \"nowhere\""},
    {"states.txt", "", "go = stop when done and\n", "go = stop", "the condition ends too early"},
    {"states.txt", "", "go = stop when finished\n", "go = stop", "\"finished\" is no condition variable"},
    {"states.txt", "", "go = stop when (done\n", "go = stop", "a \"(\" is not closed"},
    {"states.txt", "", kDeepCondition.c_str(), "go = stop", "the condition nests deeper than 64 levels"},
    {"states.txt", "movies = 14214 -1 -1", "movies = 14214 -1", "movies = 14214 -1", "a main menu names its three movies"},
    {"states.txt", "", "[scene intro]\n", "[scene intro]", "unknown kind \"scene\" of the states"},
    {"states.txt", "", "just words\n", "just words", "expected \"[kind name]\" or \"key = value\""},
    {"story.txt", "levels = bunker", "levels = bunker nowhere", "levels = bunker", "no level is named \"nowhere\""},
    {"story.txt", "name = levels.outpost_name", "name = levels.nothing", "levels.nothing",
     "no string \"levels.nothing\" in the English strings"},
    {"story.txt", "name = levels.outpost_name", "name = \"Outpost\"", "name = \"Outpost\"",
     "\"name\" must be a string reference \"pack.entry\""},
    {"story.txt", "[chapter outpost]", "[episode outpost]", "[episode outpost]", "unknown kind \"episode\" of the story"},
    {"levels/training.txt", "credit_scale = 100", "credit_scale = lots", "credit_scale", "\"credit_scale\" must be a whole number"},
    {"levels/training.txt", "credit_scale = 100", "credit_scale = 99999999999", "credit_scale", "\"credit_scale\" must be a whole number"},
    {"levels/training.txt", "card_title = levels.training_name", "card_title = levels.nothing", "card_title =",
     "no string \"levels.nothing\" in the English strings"},
    {"levels/training.txt", "card_display_time = 3000", "card_display_time = soon", "card_display_time =",
     "\"card_display_time\" must be a whole number"},
    {"levels/outpost.txt", "box = 0 0 0 1000 300 1000", "box = 0 0 0 1000 300", "box = 0 0 0 1000 300",
     "a box is x0 y0 z0 x1 y1 z1, each low end below its high end"},
    {"levels/outpost.txt", "box = 0 0 0 1000 300 1000", "box = 1000 0 0 0 300 1000", "box = 1000 0 0 0",
     "a box is x0 y0 z0 x1 y1 z1, each low end below its high end"},
    {"levels/outpost.txt", "box = 0 0 0 1000 300 1000", "box = 0 0 0 1050 300 1000", "box = 0 0 0 1050",
     "a room's box lies on the grid of 100 units"},
    {"levels/outpost.txt", "box = 1000 0 400 1600 300 600", "box = 900 0 400 1600 300 600", "box = 900 0 400",
     "the room \"corridor\" overlaps the room \"hall\""},
    {"levels/outpost.txt", "rooms = hall corridor", "rooms = hall cellar", "rooms = hall cellar",
     "no room \"cellar\" is given before the portal"},
    {"levels/outpost.txt", "rooms = hall corridor", "rooms = hall hall", "rooms = hall hall", "a portal joins two rooms"},
    {"levels/outpost.txt", "box = 990 0 400 1010 200 600", "box = 1990 0 400 2010 200 600", "box = 1990 0 400",
     "the portal's box does not reach the room \"hall\""},
    {"levels/outpost.txt", "at = 500 0 500", "at = 500 350 500", "at = 500 350 500",
     "the player's start lies in no room given before it"},
    {"levels/outpost.txt", "facing = 269", "facing = -1", "facing = -1", "the player's start faces 0 to 359 degrees"},
    {"levels/outpost.txt", "[start player]\nat = 500 0 500\nfacing = 269\n", "", "[level outpost]",
     "the level \"outpost\" has rooms but no [start player]"},
    {"levels/outpost.txt", "[level outpost]", "[room early]\nbox = 0 0 0 100 100 100\n[level outpost]", "[room early]",
     "a room follows the [level] it belongs to"},
    {"levels/outpost.txt", "", "[room huge]\nbox = 0 1000 0 30000 1300 30000\n", "[level outpost]",
     "the level's floors make more than 32767 navigation triangles"},
    {"levels/outpost.txt", "", "[room far]\nbox = 300000 0 300000 300100 300 300100\n", "[level outpost]",
     "the level's rooms span more than 4194304 cells of the grid"},
    {"levels/outpost.txt", "[room lookout]", "[room look_out]", "[room look_out]", "a room's name holds no '_'"},
    {"levels/outpost.txt", "pattern = brick", "pattern = marble", "pattern = marble",
     "a surface's pattern is checker, brick or noise"},
    {"levels/outpost.txt", "[surface ceiling]", "[surface roof]", "[surface roof]",
     "a level's surfaces are \"floor\", \"walls\", \"ceiling\" and \"soldier\""},
    {"levels/outpost.txt", "size = 128\ncells = 8\nfirst = 0xFF8C9096", "size = 100\ncells = 8\nfirst = 0xFF8C9096",
     "[surface floor]", "a surface's picture is a power of two from 8 to 1024 pixels a side"},
    {"levels/outpost.txt", "[surface walls]", "[surface floor]", "[surface floor]\npattern = brick",
     "the surface \"floor\" is given twice"},
    {"levels/surfaces.json", "\"DepthMask\": true", "\"DepthMask\": 1", "\"DepthMask\"",
     "render state \"DepthMask\" must be true or false"},
    {"levels/outpost.txt", "rises = against_z", "rises = upward", "rises = upward",
     "a ramp rises along_x, against_x, along_z or against_z, or is level"},
    {"levels/outpost.txt", "box = 2600 0 300 2800 400 900", "box = 2650 0 300 2800 400 900", "box = 2650",
     "a ramp's box lies on the grid of 100 units in x and z"},
    {"levels/outpost.txt", "drop = along_z", "drop = level", "drop = level",
     "a drop is a side of the landing: along_x, against_x, along_z or against_z"},
    {"levels/outpost.txt", "rises = level\ndrop = along_z", "rises = along_z\ndrop = along_z", "drop = along_z",
     "a drop is the side of a landing (rises = level) that stands on its room's floor and rises 100 units at least"},
    {"levels/outpost.txt", "box = 400 0 800 600 100 900", "box = 400 0 800 600 90 900", "drop = along_z",
     "a drop is the side of a landing (rises = level) that stands on its room's floor and rises 100 units at least"},
    {"levels/outpost.txt", "box = 400 0 800 600 100 900", "box = 400 0 900 600 100 1000", "drop = along_z",
     "the floor below a drop lies inside the landing's room"},
    {"levels/outpost.txt", "drop = along_z", "drop = against_z", "[ramp hall_ledge]",
     "the floor below the drop of \"hall_ledge\" meets the ramp \"hall_steps\""},
    {"levels/outpost.txt", "box = 2600 0 300 2800 400 900", "box = 2600 0 300 2900 400 900", "box = 2600 0 300 2900",
     "a ramp lies inside a room given before it"},
    {"levels/outpost.txt", "at = 2000 0 700", "at = 2000 0 1700", "at = 2000 0 1700",
     "the enemy lies in no room given before it"},
    {"levels/outpost.txt", "facing = 90", "facing = 360", "facing = 360", "an enemy faces 0 to 359 degrees"},
    {"levels/outpost.txt", "weapon = rifle", "weapon = bow", "weapon = bow", "no weapon \"bow\" is made (rifle)"},
    {"levels/outpost.txt", "team = 2", "team = 0", "team = 0",
     "an enemy's team is 1 (the player's), 2 (against it) or 3 (neither)"},
    {"levels/outpost.txt", "team = 2", "team = 4", "team = 4",
     "an enemy's team is 1 (the player's), 2 (against it) or 3 (neither)"},
    {"levels/outpost.txt", "behaviour = guard", "behaviour = wander", "behaviour = wander",
     "an enemy's behaviour is guard or patrol"},
    {"levels/outpost.txt", "behaviour = guard", "behaviour = guard\npatrol = 2000 0 700; 2000 0 300",
     "patrol = 2000 0 700", "only an enemy whose behaviour is patrol has a patrol"},
    {"levels/outpost.txt", "patrol = 2000 400 200; 2000 400 800", "patrol = 2000 400 200", "patrol = 2000 400 200",
     "a patrol walks through 2 or more points"},
    {"levels/outpost.txt", "patrol = 2000 400 200; 2000 400 800\n", "", "[enemy gallery_guard]",
     "a patrol walks through 2 or more points"},
    {"levels/outpost.txt", "patrol = 2000 400 200; 2000 400 800", "patrol = 2000 400 200; 2000 400 1800",
     "patrol = 2000 400 200", "a patrol point lies in no room given before it"},
    {"levels/outpost.txt", "patrol = 2000 400 200; 2000 400 800", "patrol = 2000 400 200; 2000 400",
     "patrol = 2000 400 200", "\"patrol\" must be points x y z separated by ';', not 2000 400 200; 2000 400"},
    {"levels/outpost.txt", "sight = 2500", "sight = 50", "sight = 50", "an enemy sees 100 to 30000 units far"},
    {"levels/outpost.txt", "accuracy = 40", "accuracy = 101", "accuracy = 101",
     "an enemy's accuracy is 0 to 100 per cent"},
    {"levels/outpost.txt", "gives = grenades", "gives = medkits", "gives = medkits",
     "a pick-up gives ammunition or grenades"},
    {"levels/outpost.txt", "amount = 60", "amount = 0", "amount = 0", "a pick-up gives an amount of 1 or more"},
    {"levels/outpost.txt", "at = 1300 0 500", "at = 1300 0 900", "at = 1300 0 900",
     "a pick-up lies at x y z in a room given before it"},
    {"levels/outpost.txt", "gives = rifle\nrounds", "gives = pistol\nrounds", "gives = pistol",
     "no weapon \"pistol\" is made (rifle)"},
    {"levels/outpost.txt", "rounds = 30", "rounds = -1", "rounds = -1", "a weapon comes with 0 rounds or more"},
    {"levels/outpost.txt", "at = 1450 0 500", "at = 1450 0 900", "at = 1450 0 900",
     "a weapon lies at x y z in a room given before it"},
    {"levels/outpost.txt", "rounds = 30\n", "", "[weapon_pickup corridor_rifle]",
     "the weapon_pickup \"corridor_rifle\" lacks \"rounds\""},
    {"levels/outpost.txt", "box = 1000 400 0 1200 600 200", "box = 900 400 0 1200 600 200", "box = 900 400",
     "an exit is a box x0 y0 z0 x1 y1 z1 inside a room given before it"},
    {"levels/outpost.txt", "box = 1000 400 0 1200 600 200", "box = 1000 400 0 1200", "box = 1000 400 0 1200",
     "an exit is a box x0 y0 z0 x1 y1 z1 inside a room given before it"},
    {"levels/outpost.txt", "box = 2400 0 600 2600 200 1000", "box = 2400 0 600 2600 800 1000", "box = 2400 0 600",
     "a checkpoint is a box x0 y0 z0 x1 y1 z1 inside a room given before it"},
    {"levels/outpost.txt", "sound = wind_loop", "sound = gust", "sound = gust", "no sound is named \"gust\""},
    {"levels/outpost.txt", "at = 500 200 500", "at = 500 200", "at = 500 200", "an ambience plays at x y z in a room given before it"},
    {"levels/outpost.txt", "kill = store_guard gallery_guard", "kill = store_guard cook", "kill = store_guard cook",
     "no enemy \"cook\" is given before it"},
    {"levels/outpost.txt", "reach = way_out", "reach = way_in", "reach = way_in", "no exit \"way_in\" is given before it"},
    {"levels/outpost.txt", "reach = way_out\n", "", "[objective clear_the_outpost]",
     "the objective \"clear_the_outpost\" lacks \"reach\""},
    {"levels/outpost.txt", "", "[objective second]\nreach = way_out\n", "[objective second]",
     "a level has one objective"},
    {"levels/range.txt", "step_text = levels.range_clear\n", "", "step_text = levels.range_down_0",
     "an objective of 4 steps (each kill, then the reach) gives as many step_text lines, not 3"},
    {"levels/bunker.txt", "text = levels.bunker_objective\n", "", "[objective take_the_armoury]",
     "an objective gives a text, or a step_text for each step"},
    {"levels/range.txt", "reach = range_door\n", "reach = range_door\ntext = levels.range_clear\n",
     "text = levels.range_clear", "an objective gives one text or a step_text for each step, not both"},
    {"levels/outpost.txt", "at = 2000 0 500", "at = 2000 0 1500", "at = 2000 0 1500",
     "a spawn point lies at x y z in a room given before it"},
    {"levels/outpost.txt", "at = 400 0 500\nfacing = 270", "at = 400 0 500\nfacing = 400", "facing = 400",
     "a spawn point faces 0 to 359 degrees"},
    {"levels/outpost.txt", "at = 2200 0 500\nfacing = 90\nteam = 1", "at = 2200 0 500\nfacing = 90\nteam = 7",
     "team = 7", "a spawn point's team is 0 or 1"},
    {"levels/outpost.txt",
     "[spawn hall_west]\nat = 400 0 500\nfacing = 270\nteam = 0\n\n[spawn hall_middle]\nat = 600 0 500\nfacing = "
     "270\nteam = 0\n\n[spawn hall_east]\nat = 800 0 500\nfacing = 270\nteam = 0\n",
     "", "[multiplayer outpost_mp]", "the multiplayer map \"outpost_mp\" has no spawn point of team 0"},
    {"levels/outpost.txt", "[pickup store_grenades]", "[spawn early]\nat = 2300 0 100\nteam = 0\n[pickup store_grenades]",
     "[spawn early]", "a spawn follows the [multiplayer] map it belongs to"},
    {"levels/outpost.txt", "", "[multiplayer outpost_again]\n", "[multiplayer outpost_again]",
     "a level has one [multiplayer] map"},
    {"levels/outpost.txt", "[multiplayer outpost_mp]", "[multiplayer outpost]", "[multiplayer outpost]",
     "the level \"outpost\" is given twice"},
    {"levels/training.txt", "",
     "[multiplayer training_mp]\nname = levels.training_name\ndescription = levels.training_description\n",
     "[multiplayer training_mp]", "a multiplayer map is played in its level's rooms"},
    {"performance.txt", "", "flag_12 = 2\n", "flag_12 = 2", "\"flag_12\" is 0 or 1"},
    {"performance.txt", "", "value_7 = 1\n", "value_7 = 1", "unknown key \"value_7\" in a profile"},
    {"performance.txt", "", "value_2 = 40000\n", "value_2 = 40000", "\"value_2\" lies outside -32768 to 32767"},
    {"performance.txt", "", "integer_3 = many\n", "integer_3 = many", "\"integer_3\" must be a whole number"},
    {"effects/TechniqueMaps.xml", "<map id=\"Outline\"/>", "<map id=\"Out*\"/>", "<?xml",
     "the engine cannot read these technique maps"},
    {"presets.txt", "values = 0 10", "values = 0 10 20", "values =", "a preset holds two values"},
    {"progression.txt", "defaults = 15 3 12 1 0 1 1 0", "defaults = 15 3 12 1 0 1 1", "defaults = 15 3 12 1 0 1 1",
     "a mode's defaults are a time limit of 1 to 31, a score limit of 1 to 511, 2 to 15 players and five rules of 0 "
     "or 1"},
    {"progression.txt", "defaults = 15 3 12 1 0 1 1 0", "defaults = 40 3 12 1 0 1 1 0", "defaults = 40 3 12",
     "a mode's defaults are a time limit of 1 to 31, a score limit of 1 to 511, 2 to 15 players and five rules of 0 "
     "or 1"},
    {"progression.txt", "message = errors.host_left", "message = errors.host_gone", "message = errors.host_gone",
     "no string \"errors.host_gone\" in the English strings"},
    {"progression.txt", "item = 2105", "item = many", "item = many", "\"item\" must be a whole number"},
    {"progression.txt", "[boost damage]", "[perk damage]", "[perk damage]",
     "unknown kind \"perk\" of the progression tables"},
    {"progression.txt", "title = \"Visor\"\n", "", "[armour visor]", "the armour \"visor\" lacks \"title\""},
    {"ranks.txt", "xp = 0 500 1100", "xp = 0 500 400", "xp = 0 500 400", "the ranks' experience rises from rank to rank"},
    {"ranks.txt", "xp = 0 500 1100", "xp = -5 500 1100", "xp = -5", "an experience is not below 0"},
    {"ranks.txt", "title = ranks.veteran", "title = ranks.general", "title = ranks.general",
     "no string \"ranks.general\" in the English strings"},
    {"ranks.txt", "xp = 150000", "xp = 150000 150000", "xp = 150000", "the rank table holds more than 15 veteran ranks"},
    {"ranks.txt", "[rank recruit]", "[grade recruit]", "[grade recruit]", "unknown kind \"grade\" of the rank table"},
    {"sounds/sounds.txt", "wave = sine\npitch = 110 60", "wave = hum\npitch = 110 60", "wave = hum",
     "\"hum\" is no wave (sine, square, saw, triangle, noise)"},
    {"sounds/sounds.txt", "pitch = 110 60", "pitch = 20000", "pitch = 20000",
     "a pitch is one or two frequencies above 0 and below half the rate"},
    {"sounds/sounds.txt", "envelope = 2 60 0.1 90", "envelope = 2 60 1.5 90", "envelope = 2 60 1.5",
     "an envelope is attack, decay and release (ms, not below 0) and a sustain level of 0 to 1"},
    {"sounds/sounds.txt", "length = 160\n", "length = 0\n", "[sound footstep_a]", "a sound lasts 1 to 60000 ms"},
    {"sounds/sounds.txt", "start = 720\n", "start = 880\n", "[layer rifle_reload_bolt]",
     "a layer lies inside its sound's length"},
    {"sounds/sounds.txt", "[sound footstep_a]", "[layer early]\nwave = sine\n[sound footstep_a]", "[layer early]",
     "a layer follows the [sound] it belongs to"},
    {"sounds/sounds.txt", "group = footsteps", "group = steps", "group = steps", "no group \"steps\" is given before it"},
    {"sounds/sounds.txt", "sounds = footstep_a footstep_b", "sounds = footstep_a footstep_c", "sounds = footstep_a",
     "no sound is named \"footstep_c\""},
    {"sounds/sounds.txt", "id = 823", "id = 5", "[sound slide]", "a sound's id is 12 to 16383, above the sound's before it"},
    {"sounds/sounds.txt", "id = 6815", "id = 800", "[event no_voice]",
     "an event's id is 824 to 16383, above the sound's or event's before it"},
    {"sounds/sounds.txt", "id = 8601", "id = 8578", "[event pain]",
     "an event's id is 8579 to 16383, above the sound's or event's before it"},
    {"sounds/sounds.txt", "[level outpost]", "[sound late]\ngroup = effects\nlength = 100\n\n[layer late_tone]\nwave = sine\n\n[level outpost]",
     "[sound late]", "the sounds are given before the events, whose numbers follow theirs"},
    // The archives store a file by its path's checksum alone: "rnhde" and
    // "slide" differ by -1, +2, -1 in three letters in a row, which that
    // checksum does not tell apart.
    {"sounds/sounds.txt", "[event no_voice]",
     "[sound rnhde]\ngroup = effects\nlength = 100\n\n[layer rnhde_tone]\nwave = sine\n\n[event no_voice]",
     "[sound rnhde]",
     "data/sounds/sfx/rnhde.wav is stored under the name of data/sounds/sfx/slide.wav (the checksum 2102790561 of "
     "both paths): rename one of them"},
    {"sounds/sounds.txt", "[sound slide]", "[sound unheld]", "[sound unheld]",
     "the sound name \"unheld\" holds the numbers no sound takes"},
    {"sounds/sounds.txt", "[level outpost]", "[level cellar]", "[level cellar]", "no level is named \"cellar\""},
    {"sounds/sounds.txt", "loop = yes\nmusic = yes", "loop = no\nmusic = yes", "[sound outpost_music]",
     "music is a loop"},
    {"sounds/reverb.txt", "wet_level = 0.15\n", "", "[reverb exterior]", "the reverb \"exterior\" lacks \"wet_level\""},
    {"sounds/reverb.txt", "[reverb small]", "[reverb tiny]", "# The reverb presets", "no reverb preset \"small\" is given"},
    {"hud/hud.txt", "type = button", "type = slider", "type = slider", "\"slider\" is no control type (display, button, stick, tip, pad, targeter)"},
    {"hud/hud.txt", "clip = reticle", "clip = crosshair", "clip = crosshair", "no clip \"crosshair\" is given before it"},
    {"hud/hud.txt", "parent = top_health_bar\nrect", "parent = health_top\nrect", "parent = health_top",
     "no clip \"health_top\" is given before it"},
    {"hud/hud.txt", "rect = 0 0 300 12 220 60 40 255", "rect = 0 0 300 12 220 60 400 255", "rect = 0 0 300 12 220",
     "a rect is x y w h (w and h above 0) and a colour r g b a of 0 to 255"},
    {"hud/hud.txt", "[clip menu_always_visible]\nmovie = hud", "[clip menu_always_visible]\nmovie = hud\nparent = hud",
     "[clip menu_always_visible]", "a clip names its movie or its parent clip, not both"},
    {"hud/hud.txt", "", "[control spare]\ntype = display\nclip = hud\nsize = 10 10\n", "[control spare]",
     "the layout has one root control: the others name their parent"},
    {"hud/hud.txt", "file = \"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf\"", "file = \"/nonexistent/a.ttf\"",
     "file =", "no font file \"/nonexistent/a.ttf\" can be read"},
    {"hud/hud.txt", "flag = 30", "flag = 45", "flag = 45", "a flag is one of the HUD's input flags, 0 to 44"},
    {"hud/hud.txt", "held = yes", "held = often", "[control fire]", "held is \"yes\" or \"no\""},
    {"hud/hud.txt", "size = 60 60\n", "size = 60 60\nflag = 1\n", "flag = 1", "only a button raises a flag"},
    {"hud/hud.txt", "flag = 0\nheld = yes", "held = yes", "held = yes", "held belongs to a button's flag"},
    {"hud/hud.txt", "pulse_scale = 0", "pulse_scale = 101", "pulse_scale = 101",
     "a pulse's scale is 0 to 100 per cent"},
    {"hud/hud.txt", "marker = objective", "marker = beacon", "marker = beacon", "\"beacon\" is no marker (objective)"},
    {"hud/hud.txt", "255\ntext = \"\"\ntext_box = -150 10 300 22 90 210 240 255\ntext_size = 16\n", "255\n",
     "marker = objective",
     "an objective marker has a text for its label"},
    {"hud/hud.txt", "method = showGameEventLabel game_event 0", "method = showGameEventLabel game_event",
     "method = showGameEventLabel game_event", "\"method\" must be a method's name (letters and digits, from a "
     "letter), the clip it writes into (self or a clip's name) and the positions (0 to 7) of the arguments it writes"},
    {"hud/hud.txt", "method = showGameEventLabel game_event 0", "method = showGameEventLabel game_event 8",
     "method = showGameEventLabel game_event 8", "\"method\" must be a method's name (letters and digits, from a "
     "letter), the clip it writes into (self or a clip's name) and the positions (0 to 7) of the arguments it writes"},
    {"hud/hud.txt", "method = showGameEventLabel game_event 0", "method = showGameEventLabel game_feed 0",
     "method = showGameEventLabel game_feed 0", "no clip \"game_feed\" with a text is given in the movie \"hud\""},
    {"hud/hud.txt", "method = StartGameObjective mode_objective 0", "method = StartGameObjective game_mode 0",
     "method = StartGameObjective game_mode 0", "no clip \"game_mode\" with a text is given in the movie \"hud\""},
    {"hud/hud.txt", "method = setAchievement pop_achievement 1", "method = setAchievement pause_title 1",
     "method = setAchievement pause_title 1", "no clip \"pause_title\" with a text is given in the movie \"hud\""},
    {"hud/hud.txt", "method = showGameEventLabel game_event 0", "method = showKilledLabel game_event 0",
     "method = showKilledLabel game_event 0", "the method \"showKilledLabel\" is given twice"},
    {"hud/hud.txt", "marker = objective", "marker = objective\nmethod = blink self 0", "method = blink self 0",
     "an objective marker has its own methods"},
    {"hud/hud.txt", "plays = 45\nmethod = showAmmo self 0 1\nrect = 0 0 160 28 0 0 0 150\ntext = \"\"\ntext_box = 8 2 144 24 255 255 255 255\n\n[clip ammo2]",
     "plays = 0\nmethod = showAmmo self 0 1\nrect = 0 0 160 28 0 0 0 150\ntext = \"\"\ntext_box = 8 2 144 24 255 255 255 255\n\n[clip ammo2]",
     "plays = 0", "a pop-up plays 1 to 600 frames"},
    {"hud/hud.txt", "labels = show hide\n\n[clip mode_objective]", "labels = show hide\nplays = 10\n\n[clip mode_objective]",
     "plays = 10", "a pop-up has no labels and is no marker"},
    {"menus/briefing.txt", "text_size = 22", "text_size = 0", "text_size = 0", "a text's size is 1 to 200 pixels"},
    {"menus/briefing.txt", "at = 280 160\n", "at = 280 160\ntext_size = 20\n", "[clip loading_rule]",
     "text_name, text_box and text_size belong to a text"},
    {"hud/hud.txt", "anchor = right top\n", "anchor = right high\n", "anchor = right high",
     "an anchor is across (left, centre or right) and down (top, middle or bottom), or window"},
    {"hud/hud.txt", "parent = health_bar_indicator\n", "parent = health_bar_indicator\nanchor = left top\n",
     "anchor = left top", "the clip \"health_bar_indicator\" that holds it is anchored"},
    {"hud/hud.txt", "[clip pause_title]\nparent = menu_pause\n", "[clip pause_title]\nparent = menu_pause\nanchor = centre top\n",
     "[clip pause_title]", "an anchored clip belongs to a movie without buttons"},
    {"menus/main.txt", "event = \"EXIT_GAME\"", "event = \"ON_QUIT\"", "event = \"ON_QUIT\"",
     "\"ON_QUIT\" is no event of the game's event table"},
    {"menus/main.txt", "rect = 0 0 200 56 150 50 50 255\n", "", "event = \"EXIT_GAME\"",
     "a button has a rect to be clicked in"},
    {"menus/main.txt", "[clip btn_exit]", "[clip quit]", "[clip quit]", "a button's name begins with \"btn\""},
    {"hud/hud.txt", "button = yes\nevent", "button = often\nevent", "[clip next_btn]", "button is \"yes\" or \"no\""},
    {"hud/hud.txt", "at = 380 408\nrect = 0 0 200 48 255 255 255 60\n", "at = 380 408\n", "[clip quit_btn]",
     "a button has a rect to be clicked in"},
    {"menus/main.txt", "data = diff 1", "data = diff hard", "data = diff hard",
     "\"data\" must be a field's name (letters and digits, from a letter) and a number or a quoted text, not diff "
     "hard"},
    {"menus/settings.txt", "data = value 0.25", "data = value 1e999", "data = value 1e999",
     "\"data\" must be a field's name (letters and digits, from a letter) and a number or a quoted text, not value "
     "1e999"},
    {"menus/settings.txt", "data = id \"en\"", "data = id \"en", "data = id \"en",
     "\"data\" must be a field's name (letters and digits, from a letter) and a number or a quoted text, not id "
     "\"en"},
    {"menus/main.txt", "shows = page_settings", "shows = page_setting", "shows = page_setting",
     "no page \"page_setting\" (a clip on the root of the movie \"main\") is given"},
    {"menus/main.txt", "data = mapID 0\ndata = diff 1", "data = mapID 0\ndata = mapID 3", "data = mapID 3",
     "the field \"mapID\" is given twice"},
    {"menus/main.txt", "asks = \"ASK_FOR_CAMPAIGN_MAPS\"", "asks = \"ASK_FOR_MAPS\"", "asks = \"ASK_FOR_MAPS\"",
     "\"ASK_FOR_MAPS\" is no event of the game's event table"},
    {"menus/main.txt", "answer = \"CAMPAIGN_MAPS_READY\"\n", "", "asks = \"ASK_FOR_CAMPAIGN_MAPS\"",
     "a page that asks names its question and its answer"},
    {"menus/main.txt", "locks = \"0.locked\"", "locks = \"0..locked\"", "locks = \"0..locked\"",
     "\"0..locked\" is no path into an answer (names and numbers joined by dots)"},
    {"menus/main.txt", "label = menu.title\n", "label = menu.title\nfills = \"title\"\n", "fills = \"title\"",
     "a clip reads the answer of its page, which names one"},
    {"menus/briefing.txt", "at = 280 160\n", "at = 280 160\nfills = \"desc\"\n", "fills = \"desc\"",
     "fills belongs to a clip with a text"},
    {"menus/briefing.txt", "fills = \"mapName\"", "locks = \"mapName\"", "locks = \"mapName\"",
     "locks belongs to a button"},
    {"menus/main.txt", "label = menu.title\n", "label = menu.title\nback = yes\n", "back = yes",
     "back belongs to a button"},
    {"menus/main.txt", "back = yes", "back = often", "[clip btn_campaign_back]", "back is \"yes\" or \"no\""},
    {"menus/main.txt", "event = \"EXIT_GAME\"", "data = code 3", "data = code 3", "data belongs to a button's event"},
    {"menus/main.txt", "shows = page_campaign", "shows = page_nowhere", "shows = page_nowhere",
     "no page \"page_nowhere\" (a clip on the root of the movie \"main\") is given"},
    {"menus/main.txt", "shows = page_campaign", "shows = main_rule", "shows = main_rule",
     "no page \"main_rule\" (a clip on the root of the movie \"main\") is given"},
    {"menus/main.txt", "event = \"EXIT_GAME\"", "shows = page_main", "shows = page_main",
     "shows belongs to a button's event"},
    {"menus/main.txt", "label = menu.quit", "label = menu.leave", "label = menu.leave",
     "no string \"menu.leave\" in the English strings"},
    {"menus/main.txt", "label = menu.quit", "label = menu.quit\ntext = \"Leave\"", "label = menu.quit",
     "a clip's text is its own or a label, not both"},
    {"menus/main.txt", "shows = page_multiplayer", "shows = page_hosted", "shows = page_hosted",
     "no page \"page_hosted\" (a clip on the root of the movie \"main\") is given"},
    {"menus/multiplayer.txt", "input = yes", "input = maybe", "[clip mp_code_input]", "input is \"yes\" or \"no\""},
    {"menus/multiplayer.txt", "text = \"\"\ntext_box = 10 12 240 34 20 20 30 255\n", "", "[clip mp_code_input]",
     "a text input has a text (empty at first) for what is typed"},
    {"menus/multiplayer.txt", "data_text = id mp_code_input", "data_text = id mp_rank", "data_text = id mp_rank",
     "no text input \"mp_rank\" of this movie is given before it"},
    {"menus/multiplayer.txt", "data_text = id mp_code_input", "data_text = id", "data_text = id",
     "\"data_text\" must be a field's name (letters and digits, from a letter) and a text input's name, not id"},
    {"menus/multiplayer.txt", "data = modeID 0\ndata = scoreLimit", "data = modeID 0\ndata_text = modeID mp_code_input\ndata = scoreLimit",
     "data_text = modeID", "the field \"modeID\" is given twice"},
    {"menus/match.txt", "when = \"hasWon\"", "when = \"hasWon\"\nunless = \"hasWon\"", "unless = \"hasWon\"",
     "a clip is shown when a value is true or unless it is, not both"},
    {"menus/match.txt", "when = \"players.0\"", "when = \"players..0\"", "when = \"players..0\"",
     "\"players..0\" is no path into an answer (names and numbers joined by dots)"},
    {"menus/main.txt", "label = menu.title\n", "label = menu.title\nunless = \"title\"\n", "unless = \"title\"",
     "a clip reads the answer of its page, which names one"},
    {"menus/main.txt", "label = menu.title\n", "label = menu.title\npressed_on = \"PUSH_WIFI\"\n",
     "pressed_on = \"PUSH_WIFI\"", "pressed_on belongs to a button"},
    {"menus/main.txt", "pressed_on = \"PUSH_WIFI\"", "pressed_on = \"PUSH WIFI\"", "pressed_on = \"PUSH WIFI\"",
     "an event's name is letters, digits and '_'"},
    {"hud/hud.txt", "native = \"NativeResumeGame\"", "native = \"NativeJump\"", "native = \"NativeJump\"",
     "\"NativeJump\" is no native the game binds to a menu movie's class Natives"},
    {"hud/hud.txt", "native = \"NativeResumeGame\"", "native = \"NativeResumeGame\"\nevent = \"EXIT_GAME\"",
     "native = \"NativeResumeGame\"", "a button raises an event or calls a native, not both"},
    {"hud/hud.txt", "label = menu.paused", "label = menu.paused\ncloses = yes", "closes = yes",
     "closes belongs to a button"},
    {"hud/hud.txt", "closes = yes", "closes = often", "closes = often", "closes is \"yes\" or \"no\""},
    {"hud/hud.txt", "keys = game", "keys = mine", "keys = mine",
     "keys is \"game\": the game's key handler takes the page's keys"},
    {"menus/main.txt", "label = menu.title\n", "label = menu.title\nkeys = game\n", "keys = game",
     "keys belongs to a page, a clip on its movie's root"},
    {"hud/hud.txt", "with = menu_pause", "with = pause_title", "with = pause_title",
     "no page \"pause_title\" of this movie is given before it"},
    {"hud/hud.txt", "with = menu_pause", "with = menu_debrief", "with = menu_debrief",
     "no page \"menu_debrief\" of this movie is given before it"},
    {"menus/main.txt", "label = menu.title\n", "label = menu.title\nwith = page_main\n", "with = page_main",
     "with belongs to a clip on its movie's root"},
    {"menus/main.txt", "shows = page_settings", "shows = page_settings\ncloses = yes", "closes = yes",
     "a button closes its page or shows another, not both"},
    {"macros/front_join.txt", "plays = duel_host", "plays = duel_hosts", "plays = duel_hosts",
     "no macro \"duel_hosts\" is read before it (macros are read in the order of their names)"},
    {"macros/front_join.txt", "plays = duel_host", "plays = front_rank", "plays = front_rank",
     "no macro \"front_rank\" is read before it (macros are read in the order of their names)"},
    {"macros/front_join.txt", "plays = duel_host", "plays = duel_host\nframes = 20", "plays = duel_host",
     "a step that plays a macro has no frames, keys, look or typed text of its own"},
    {"macros/front_join.txt", "plays = duel_host\ntap = 595 616", "plays = duel_host\ntap = 595", "tap = 595",
     "a tap is a pixel x y of the 1280 x 720 screen"},
    {"macros/front_join.txt", "repeat = 90", "repeat = 0", "repeat = 0", "a step repeats 1 to 36000 times"},
    {"macros/front_join.txt", "repeat = 90", "repeat = 36000", "[step continue]",
     "a macro plays at most 216000 frames (an hour of play)"},
    {"macros/mission.txt", "frames = 220", "hold = w", "[step load]", "a step lasts some frames, or plays a macro"},
    {"macros/front_join.txt", "tap = 832 290", "tap = 832 720", "tap = 832 720",
     "a tap is a pixel x y of the 1280 x 720 screen"},
    {"macros/front_join.txt", "tap = 832 290\nframes = 30", "tap = 832 290\nframes = 1", "tap = 832 290",
     "a tap's step lasts 2 frames or more (down, then up)"},
    {"macros/front_join.txt", "frames = 60\n\n[step join]", "frames = 20\n\n[step join]", "type = ",
     "a step types one character a frame: it lasts as many"},
    {"macros/front_join.txt", "type = \"CSS6-YVKM-5NJ6-YVVJ-5\"", "type = \"\"", "type = ",
     "typed text is printable ASCII, one character or more"},
    {"levels/outpost.txt", "clip = 30", "clip = 0", "clip = 0", "the rifle's clip is 1 to 255"},
    {"levels/outpost.txt", "fire_interval = 150", "fire_interval = 5", "fire_interval = 5",
     "the rifle's fire_interval is 17 to 10000"},
    {"levels/outpost.txt", "[weapon rifle]\nclip", "[weapon bow]\nclip", "[weapon bow]",
     "a weapon is \"[weapon rifle]\" or \"[weapon pistol]\""},
    {"levels/outpost.txt", "clip = 12", "clip = 0", "clip = 0", "the pistol's clip is 1 to 255"},
    {"levels/outpost.txt", "sight = -17 151 0", "sight = -17 151", "sight = -17 151",
     "the rifle's sight is x y z, each -500 to 500"},
    {"levels/outpost.txt", "aim_fov = 40\n", "", "[weapon rifle]\nclip",
     "the rifle's sight and its aim_fov (1 to 120) go together"},
    {"levels/outpost.txt", "aim_fov = 40", "aim_fov = 121", "aim_fov = 121", "the rifle's aim_fov is 0 to 120"},
    {"levels/outpost.txt", "aim_time = 250", "aim_time = 2001", "aim_time = 2001",
     "the rifle's aim_time is 0 to 2000"},
    {"levels/range.txt", "", "[weapon pistol]\nclip = 6\ndamage = 25\nfire_interval = 250\n", "[weapon pistol]",
     "the pistol is given once, in one level"},
    {"levels/outpost.txt", "damage = 25", "reserve = 30\ndamage = 25", "reserve = 30",
     "unknown key \"reserve\" in a weapon"},
    {"levels/outpost.txt", "[grenade frag]\nfuse", "[grenade bomb]\nfuse", "[grenade bomb]",
     "a grenade is \"[grenade frag]\", \"[grenade flash]\" or \"[grenade knife]\""},
    {"levels/range.txt", "", "[grenade knife]\ndamage = 10\n", "[grenade knife]",
     "the knife is given once, in one level"},
    {"levels/outpost.txt", "release = 330", "release = 1501", "release = 1501", "the frag's release is 0 to 1500"},
    {"levels/outpost.txt", "count = 2", "count = 4", "count = 4", "the frag's count is at most its carry"},
    {"models/player_arms.txt", "[clip fp_throw]", "[clip fp_toss]", "# The player's first-person arms",
     "the arms throw the frag by a clip \"fp_throw\", which is not given"},
    {"progression.txt", "object = pistol", "object = bow", "object = bow", "no weapon \"bow\" is made (rifle, pistol)"},
    {"levels/outpost.txt", "tracer_width = 16", "tracer_width = 101", "tracer_width = 101",
     "the rifle's tracer_width is 0 to 100"},
    {"levels/outpost.txt", "tracer_length = 500", "tracer_length = -1", "tracer_length = -1",
     "the rifle's tracer_length is 0 to 10000"},
    {"levels/outpost.txt", "tracer_colour = 0xFFFFF8E0", "tracer_colour = pale", "tracer_colour = pale",
     "\"tracer_colour\" must be a whole number"},
    {"levels/outpost.txt", "impact_marks = 24", "impact_marks = 257", "impact_marks = 257",
     "the rifle's impact_marks is 0 to 256"},
    {"strings/en.txt", "title = \"Arkwarden\"", "title = Arkwarden", "title = Arkwarden",
     "\"title\" must be a quoted text"},
    {"strings/en.txt", "title = \"Arkwarden\"", "title = \"Ark\\warden\"", "title = \"Ark",
     "\"title\" must be a quoted text"},
    // Entries at fixed string ids, packs at fixed numbers, and a
    // translation that follows the English places.
    {"strings/en.txt", "award_kills = 0x2004D", "award_kills = 0x2004C", "award_kills = 0x2004C",
     "the string id 0x2004C is also \"award_objectives\"'s (line"},
    {"strings/en.txt", "award_xp = 0x2004B", "award_xp = 0x3004B", "award_xp = 0x3004B",
     "the string id 0x3004B lies outside the pack (number 2, ids 0x20000 to 0x2FFFF)"},
    {"strings/en.txt", "discount = 0x10054", "discount = 0x1005G", "discount = 0x1005G",
     "\"0x1005G\" is no string id"},
    {"strings/en.txt", "discount = 0x10054 \"", "discount = 0x10054 \"\"\"", "discount = 0x10054",
     "\"discount\" must be a quoted text"},
    {"strings/en.txt", "[pack store]\npack = 1", "[pack store]\npack = 0", "[pack store]",
     "the pack number 0 is also the pack \"notices\"'s (line"},
    {"strings/en.txt", "pack = 14\n", "pack = 256\n", "pack = 256", "\"pack\" is the pack's number, 0 to 255"},
    {"strings/en.txt", "pack = 14\n", "pack = -1\n", "pack = -1", "\"pack\" is the pack's number, 0 to 255"},
    {"strings/en.txt", "kill = \"Kill\"", "kill = \"Kill\"\npack = 15", "pack = 15",
     "\"pack\" (the pack's number) comes first in its section"},
    {"strings/fr.txt", "campaign = \"Campagne\"", "campagne = \"Campagne\"", "campagne =",
     "no string \"menu.campagne\" in the English strings"},
    {"strings/fr.txt", "[pack menu]\n", "[pack menu]\npack = 11\n", "pack = 11",
     "a translation's packs take their numbers from the English strings"},
    {"strings/fr.txt", "campaign = \"Campagne\"", "campaign = 0xB0004 \"Campagne\"", "campaign =",
     "a translation's entries take their ids from the English strings"},
    {"desktop.txt", "size = 64", "size = 8", "[icon arkwarden]", "an icon is 16 to 512 pixels a side"},
    {"effects/ShadowBlob.json", "\"BlendEnable\": true", "\"BlendEnable\": \"yes\"", "\"BlendEnable\"",
     "render state \"BlendEnable\" must be"},
    {"macros/mission.txt", "hold = space", "hold = space fire", "hold = space fire",
     "\"fire\" is no key of play (w a s d c r space shift escape)"},
    {"macros/mission.txt", "look = 441 0\n", "look = 441\n", "look = 441\n", "a look is the mouse's motion x y, in pixels"},
    {"macros/mission.txt", "frames = 120", "frames = 0", "frames = 0", "a step lasts 1 to 36000 frames"},
    {"macros/mission.txt", "frames = 120", "frames = 36001", "frames = 36001", "a step lasts 1 to 36000 frames"},
    {"macros/mission.txt", "frames = 120", "frames = 99999999999", "frames = 9999", "\"frames\" must be a whole number"},
    {"levels/range.txt", nullptr, "", "", "a level source holds a [level]"},
    {"levels/range.txt", nullptr, "# nothing yet\n", "# nothing", "a level source holds a [level]"},
    {"effects/ShadowBlob.json", "\"effects/ShadowBlob.fsh\"", "\"effects/Shadow.fsh\"", "\"effects/Shadow.fsh\"",
     "shader effects/Shadow.fsh cannot be read"},
    {"macros/mission.txt", "[step hall]", "[walk hall]", "[walk hall]", "unknown kind \"walk\" of a macro"},
    {"macros/mission.txt", "[step corridor]", "[step hall]", "[step hall]\nhold = w\nframes = 195",
     "the step \"hall\" is given twice"},
    {"models/soldier.txt", "bone = head\nbox = -10 148", "bone = feet\nbox = -10 148", "bone = feet",
     "no bone \"feet\" is given before the part"},
    {"models/soldier.txt", "box = -10 148 -10 10 170 10", "box = -10 148 -10 -20 170 10", "box = -10 148 -10 -20",
     "a box is x0 y0 z0 x1 y1 z1, each low end below its high end"},
    {"models/soldier.txt", "colour = 0xFFC89A78", "colour = 0x80C89A78", "colour = 0x80C89A78",
     "a part's colour is opaque, 0xFFRRGGBB"},
    {"models/soldier.txt", "colour = 0xFFC89A78", "colour = skin", "colour = skin",
     "\"colour\" must be a whole number, not skin"},
    {"models/soldier.txt", "at = 0 160 0", "at = 0 160", "at = 0 160", "a bone stands at a point x y z"},
    {"models/soldier.txt", "node = \"Bip01_Spine\"", "node = \"Bip01_Head\"", "node = \"Bip01_Head\"\nat = 0 110",
     "the node \"Bip01_Head\" is empty or named twice"},
    {"models/soldier.txt", "[part face]", "[joint face]", "[joint face]", "unknown kind \"joint\" of a model"},
    {"models/soldier.txt", "[part helmet]", "[part face]", "[part face]\nbone = head\nbox = -12 166",
     "the part \"face\" is given twice"},
    {"models/soldier.txt", "colour = 0xFFC89A78\n", "", "[part face]", "the part \"face\" lacks \"colour\""},
    {"models/soldier.txt", "[clip tp_hit]\nbones = head spine", "[clip tp_hit]\nbones = head feet", "bones = head feet",
     "no bone \"feet\" is given before the clip"},
    {"models/soldier.txt", "[clip tp_idle]", "[clip fp_idle]", "[clip fp_idle]",
     "the clip \"fp_idle\" is also a clip of the model \"player_arms\""},
    {"models/player_arms.txt", "keys = 0 0 0 0  40 0 1 -4  150 0 0 0", "keys = 0 0 0 0  40 0 1 -4  40 0 0 0",
     "keys = 0 0 0 0  40 0 1 -4  40", "a clip's keys are two or more of time x y z, the times rising from 0"},
    {"models/player_arms.txt", "keys = 0 0 0 0  40 0 1 -4  150 0 0 0", "keys = 0 0 0 0  40 0 1",
     "keys = 0 0 0 0  40 0 1", "a clip's keys are two or more of time x y z, the times rising from 0"},
    {"models/player_arms.txt", "keys = 0 0 0 0  40 0 1 -4  150 0 0 0", "keys = 10 0 0 0  40 0 1 -4",
     "keys = 10 0 0 0", "a clip's keys are two or more of time x y z, the times rising from 0"},
    {"models/player_arms.txt", "[clip fp_shoot]\nbones = hands flash", "[clip fp_shoot]\nbones = hands flash\nspeed = 2",
     "speed = 2", "unknown key \"speed\" in a clip"},
};

// The rows share one copy of the sources: each breaks one file, and its
// original text, the data folder and the share folder are put back after the
// row, so that the next row's tool run sees the game's sources again.
class ContentToolRefusal : public ::testing::TestWithParam<Refusal>
{
protected:
    static void SetUpTestSuite() { s_folders = new ContentFolders(); }
    static void TearDownTestSuite()
    {
        delete s_folders;
        s_folders = nullptr;
    }
    void TearDown() override
    {
        if (!m_broken.empty()) {
            WriteText(m_broken, m_original);
            EXPECT_EQ(m_original, ReadText(m_broken)) << m_broken << " is not put back";
        }
        std::error_code ignored;
        fs::remove_all(Data(), ignored);
        fs::remove_all(Share(), ignored);
    }

    static fs::path Sources() { return s_folders->Sources(); }
    static fs::path Data() { return s_folders->Data(); }
    static fs::path Share() { return s_folders->Share(); }
    static bool Make(std::vector<std::string>& errors) { return s_folders->Make(errors); }

    // Reads the file the row breaks and keeps its text for the tear-down.
    std::string Break(const fs::path& file)
    {
        m_original = ReadText(file);
        m_broken = file;
        return m_original;
    }

private:
    fs::path m_broken;
    std::string m_original;
    static inline ContentFolders* s_folders = nullptr;
};

TEST_P(ContentToolRefusal, NamesFileAndLineAndLeavesTheOldOutput)
{
    const Refusal& refusal = GetParam();
    const fs::path file = Sources() / refusal.file;
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    std::string text = Break(file);
    if (refusal.old == nullptr) {
        text = refusal.replacement;
    } else if (*refusal.old == '\0') {
        text += refusal.replacement;
    } else {
        const std::size_t at = text.find(refusal.old);
        ASSERT_NE(std::string::npos, at) << refusal.old;
        text.replace(at, std::strlen(refusal.old), refusal.replacement);
    }
    WriteText(file, text);
    const std::size_t at = text.find(refusal.lineOf);
    ASSERT_NE(std::string::npos, at);
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    WriteText(Data() / "data_5", "the old archive");

    std::vector<std::string> errors;
    EXPECT_FALSE(Make(errors));
    const std::string expected = file.string() + ":" + std::to_string(line) + ": " + refusal.what;
    std::string all;
    for (const std::string& error : errors)
        all += error + "\n";
    EXPECT_NE(std::string::npos, all.find(expected)) << "expected " << expected << "\ngot\n" << all;
    EXPECT_EQ("the old archive", ReadText(Data() / "data_5"));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(Data()), fs::directory_iterator()));
    EXPECT_FALSE(fs::exists(Share()));
}

// The rows by the sources they break, an entry of the test run each, so
// that no entry takes the whole table's time: the levels, the HUD's and the
// menus' movies, the macros and models, and the other sources.
std::string GroupOf(const Refusal& refusal)
{
    const std::string file = refusal.file;
    const std::string folder = file.substr(0, file.find('/'));
    if (folder == "levels")
        return "Levels";
    if (folder == "hud" || folder == "menus")
        return "Movies";
    if (folder == "macros" || folder == "models")
        return "MacrosAndModels";
    return "Sources";
}

std::vector<Refusal> RowsOf(const std::string& group)
{
    std::vector<Refusal> rows;
    for (const Refusal& refusal : kRefusals)
        if (GroupOf(refusal) == group)
            rows.push_back(refusal);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Levels, ContentToolRefusal, ::testing::ValuesIn(RowsOf("Levels")));
INSTANTIATE_TEST_SUITE_P(Movies, ContentToolRefusal, ::testing::ValuesIn(RowsOf("Movies")));
INSTANTIATE_TEST_SUITE_P(MacrosAndModels, ContentToolRefusal, ::testing::ValuesIn(RowsOf("MacrosAndModels")));
INSTANTIATE_TEST_SUITE_P(Sources, ContentToolRefusal, ::testing::ValuesIn(RowsOf("Sources")));

TEST_F(ContentTool, AMissingSourceOrLanguageIsNamed)
{
    fs::remove(Sources() / "strings/en.txt");
    fs::remove(Sources() / "presets.txt");
    std::vector<std::string> errors;
    EXPECT_FALSE(Make(errors));
    std::string all;
    for (const std::string& error : errors)
        all += error + "\n";
    EXPECT_NE(std::string::npos, all.find((Sources() / "strings/en.txt").string() + ":0: the source is missing")) << all;
    EXPECT_NE(std::string::npos, all.find((Sources() / "presets.txt").string() + ":0: the source is missing")) << all;
    EXPECT_FALSE(fs::exists(Data()));
}

// Marks asked of the rifle need their model: without it the rifle's section
// is named.
TEST_F(ContentTool, TheRiflesImpactMarksNeedTheirModel)
{
    fs::remove(Sources() / "models/impact.txt");
    const std::string text = ReadText(Sources() / "levels/outpost.txt");
    // The section's own line, not the header comment's mention of it.
    const std::size_t at = text.find("\n[weapon rifle]");
    ASSERT_NE(std::string::npos, at);
    const auto line = 2 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    std::vector<std::string> errors;
    EXPECT_FALSE(Make(errors));
    std::string all;
    for (const std::string& error : errors)
        all += error + "\n";
    EXPECT_NE(std::string::npos,
              all.find((Sources() / "levels/outpost.txt").string() + ":" + std::to_string(line) +
                       ": the rifle's impact_marks need the model \"models/impact.txt\""))
        << all;
    EXPECT_FALSE(fs::exists(Data()));
}

// The data folder as the game opens it: the written archives in a data
// folder of the game's file system, and the resource index over them. The
// cases only read what the game's sources make, so the content is made once
// for all of them (making it is most of each case's time).
class ContentReadBack : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_made = new ContentFolders();
        s_errors = new std::vector<std::string>();
        s_whole = s_made->Make(*s_errors);
    }
    static void TearDownTestSuite()
    {
        delete s_made;
        s_made = nullptr;
        delete s_errors;
        s_errors = nullptr;
    }
    static fs::path Sources() { return s_made->Sources(); }
    static fs::path Data() { return s_made->Data(); }
    static fs::path Share() { return s_made->Share(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_whole) << (s_errors->empty() ? "" : s_errors->front());
        for (const auto& entry : fs::directory_iterator(Data())) {
            // The archives, without their record.
            if (!entry.is_regular_file() || entry.path().filename() == ArchiveRecord::kFileName)
                continue;
            const std::string text = ReadText(entry.path());
            m_files.Write(entry.path().filename().string(), gametest::Bytes(text.begin(), text.end()));
            ASSERT_TRUE(m_files.FileSystem().addZipArchive(entry.path().filename().c_str(), 0));
        }
        FileManager::Create();
    }
    void TearDown() override { FileManager::Destroy(); }

    static std::int32_t Id(const char* name) { return FileManager::s_mgr->FindFile(name); }
    // A made resource's bytes, empty when the index lacks it.
    static std::string ResourceBytes(std::int32_t id)
    {
        std::string bytes;
        ReadResource(id, bytes);
        return bytes;
    }

    gametest::GameFiles m_files;

private:
    static inline ContentFolders* s_made = nullptr;
    static inline std::vector<std::string>* s_errors = nullptr;
    static inline bool s_whole = false;
};

// What the game's readers made of the resources, read while the console is
// captured and checked after it.
struct ReadBack
{
    std::int32_t count = 0;
    std::int32_t machine = -1, story = -1, presets = -1, metatypes = -1, training = -1, range = -1, outpost = -1;
    std::string trainingFolder;
    bool folderFound = false;
    std::int32_t folderFiles = 0;
    std::vector<std::int32_t> stateTypes;
    std::vector<std::int32_t> transitionCounts;
    bool storyRead = false;
    std::int32_t chapters = 0, maps = 0, briefing = 0, debriefing = 0, chapterMaps = 0, chapterWorld = -1;
    std::int32_t chapterName = -1, chapterLoading = -1;
    std::int32_t presetCount = 0, presetValue2 = 0;
    std::int32_t pools = -1, poolCount = -1;
    bool recordsIntact = true;
    bool worldLoaded = false;
    std::int32_t worldMultiplayer = -1, worldDecoration = 0, worldName = -1, worldDescription = -1;
    // What the in-game state reads of the training ground while it loads and
    // starts it: loading music and picture, the card's texts and time.
    std::int32_t loadingMusic = 0, loadingPicture = 0, cardCharacter = 0, cardTime = 0, cardDisplayTime = 0;
    std::string cardTitleText, cardPositionText, rangeName;
    std::int32_t metatypeCount = -1;
    bool languageLoaded = false;
    std::string levelName, levelDescription, chapterLoadingText, chapterNameText;
};

TEST_F(ContentReadBack, EveryResourceReadsBackThroughTheGamesReadersWithoutAComplaint)
{
    gametest::LogFilterScope everything;
    ReadBack got;
    std::string out;
    {
        gametest::ConsoleCapture console;
        FileManager& files = *FileManager::s_mgr;
        got.count = files.GetCount();
        got.machine = Id("application_automat");
        got.story = Id("story_bin");
        got.presets = Id("presets_bin");
        got.metatypes = Id("metatypes_gmap");
        got.training = Id("training_lvl");
        got.range = Id("range_lvl");
        got.outpost = Id("outpost_lvl");
        char folder[256] = {};
        if (got.training >= 0)
            got.trainingFolder = files.GetFolder(got.training, folder, sizeof folder);
        got.folderFound = files.FindFolder("data/levels/training") != nullptr;
        got.folderFiles = files.ListFolder("data/levels/training", nullptr, 0);

        // The application's machine: its states in order, by their types.
        iFPS& application = static_cast<iFPS&>(m_files.App());
        {
            StateAutomat machine(&application, nullptr);
            machine.InitFromResource(iFPS::kStateMachineResource);
            for (std::int32_t i = 0;; ++i) {
                const StateAutomat::State* state = machine.GetState(i);
                if (state == nullptr || state->m_record == nullptr)
                    break;
                got.stateTypes.push_back(state->m_record->type);
                got.transitionCounts.push_back(state->m_record->transitionCount);
            }
        }

        Structs::Story story;
        {
            ResStream stream(Structs::Story::kResourceId);
            RecordReader in(&stream);
            got.storyRead = story.Read(in);
            got.recordsIntact = got.recordsIntact && !in.IsBad();
        }
        got.chapters = story.campaignChapterCount;
        got.maps = story.multiplayerMapCount;
        if (const Structs::Chapter* chapter = story.GetCampaignChapter(0)) {
            got.briefing = chapter->briefingId;
            got.debriefing = chapter->debriefingId;
            got.chapterMaps = chapter->GetMapCount();
            got.chapterWorld = chapter->GetWorldId(0);
            got.chapterName = chapter->nameStringId;
            got.chapterLoading = chapter->loadingTextStringId;
        }

        {
            ResStream stream(Structs::MPGamePreset::kResourceId);
            RecordReader in(&stream);
            Structs::MPGamePreset* presets = nullptr;
            ReadRecordList(in, 8, presets, got.presetCount);
            got.recordsIntact = got.recordsIntact && !in.IsBad();
            if (presets != nullptr && got.presetCount > 0)
                got.presetValue2 = presets[0].value2;
            DeleteRecordList(presets);
        }

        // The multiplayer pool list, as a multiplayer world reads it.
        got.pools = Id("PoolListMP_bin");
        {
            ResStream stream(World::kMultiplayerPoolResource);
            RecordReader in(&stream);
            Structs::PoolEntryM_* entries = nullptr;
            got.recordsIntact = got.recordsIntact && stream.IsOpen();
            ReadRecordList(in, 8, entries, got.poolCount);
            got.recordsIntact = got.recordsIntact && !in.IsBad();
            DeleteRecordList(entries);
        }

        const Structs::WorldDescriptor world(got.training);
        got.worldLoaded = world.IsLoaded();
        got.worldMultiplayer = world.GetWord(96);
        got.worldDecoration = world.GetWord(61);
        got.worldName = world.GetWord(38);
        got.worldDescription = world.GetWord(37);
        got.loadingMusic = world.GetWord(GameplayFields::kLoadingMusicCue);
        got.loadingPicture = world.GetWord(GameplayFields::kLoadingPicture);
        got.cardCharacter = world.GetWord(GameplayFields::kCardCharacter);
        got.cardTime = world.GetWord(GameplayFields::kCardTime);
        got.cardDisplayTime = world.GetWord(GameplayFields::kCardDisplayTime);
        const std::int32_t cardTitle = world.GetWord(GameplayFields::kCardTitle);
        const std::int32_t cardPosition = world.GetWord(GameplayFields::kCardPosition);
        const Structs::WorldDescriptor range(got.range);
        const std::int32_t rangeName = range.GetWord(GameplayFields::kNameId);

        GameObjectManager::OpenMetatypesFile(GameObjectManager::kMetatypesResource);
        got.metatypeCount = GameObjectManager::s_numMetatypes;
        GameObjectManager::CloseMetatypesFile(true);

        StringTable strings;
        got.languageLoaded = strings.LoadLanguage(StringTable::LANG_EN);
        got.levelName = strings.GetString(got.worldName);
        got.levelDescription = strings.GetString(got.worldDescription);
        got.chapterLoadingText = strings.GetString(got.chapterLoading);
        got.chapterNameText = strings.GetString(got.chapterName);
        got.cardTitleText = strings.GetString(cardTitle);
        got.cardPositionText = strings.GetString(cardPosition);
        got.rangeName = strings.GetString(rangeName);
        out = console.Take();
    }
    EXPECT_EQ(std::string::npos, out.find("ERROR")) << out;
    EXPECT_EQ(std::string::npos, out.find("WARNING")) << out;

    // The ids the game reads by number; an index long enough for the game
    // to see content in it.
    EXPECT_GT(got.count, iFPS::kStateMachineResource);
    EXPECT_EQ(iFPS::kStateMachineResource, got.machine);
    EXPECT_EQ(Structs::Story::kResourceId, got.story);
    EXPECT_EQ(Structs::MPGamePreset::kResourceId, got.presets);
    EXPECT_EQ(GameObjectManager::kMetatypesResource, got.metatypes);
    ASSERT_GE(got.training, 0);
    // The level's folder holds its world record, as launching by name needs.
    EXPECT_EQ("data/levels/training", got.trainingFolder);
    EXPECT_TRUE(got.folderFound);
    EXPECT_EQ(1, got.folderFiles);

    // Logo, preloading, main menu, loading, briefing, gameplay, debriefing,
    // the connection wait of a joining client, each with a way out.
    EXPECT_EQ((std::vector<std::int32_t>{9, 5, 3, 4, 7, 2, 8, 6}), got.stateTypes);
    for (std::int32_t transitions : got.transitionCounts)
        EXPECT_GT(transitions, 0);

    EXPECT_TRUE(got.storyRead);
    EXPECT_TRUE(got.recordsIntact);
    EXPECT_EQ(2, got.chapters);
    EXPECT_EQ(1, got.maps);
    EXPECT_EQ(-1, got.briefing);
    EXPECT_EQ(-1, got.debriefing);
    EXPECT_EQ(1, got.chapterMaps);
    // The campaign opens on the outpost.
    ASSERT_GE(got.outpost, 0);
    EXPECT_EQ(got.outpost, got.chapterWorld);
    // The firing range is a level outside the campaign.
    ASSERT_GE(got.range, 0);
    EXPECT_NE(got.range, got.chapterWorld);
    EXPECT_EQ(1, got.presetCount);
    EXPECT_EQ(10, got.presetValue2);
    // A multiplayer world pools its outfits and impact marks by its own
    // record: the list adds no kind.
    EXPECT_EQ(World::kMultiplayerPoolResource, got.pools);
    EXPECT_EQ(0, got.poolCount);

    EXPECT_TRUE(got.worldLoaded);
    EXPECT_EQ(0, got.worldMultiplayer);
    EXPECT_EQ(-1, got.worldDecoration);
    // The levels' kinds, the outfits' characters of the one multiplayer
    // map, then the kinds the code asks for by number, the last of them the
    // hidden level object.
    EXPECT_EQ(kMetatypeHiddenLevelObject + 1, got.metatypeCount);
    EXPECT_EQ(-1, got.loadingMusic);
    EXPECT_EQ(-1, got.loadingPicture);
    EXPECT_EQ(-1, got.cardCharacter);
    EXPECT_EQ(-1, got.cardTime);
    EXPECT_EQ(3000, got.cardDisplayTime);

    EXPECT_TRUE(got.languageLoaded);
    EXPECT_EQ("Training ground", got.levelName);
    EXPECT_EQ("Learn to move, aim and fire.", got.levelDescription);
    EXPECT_EQ("Two guards hold the outpost: clear its rooms, then leave by the lookout.", got.chapterLoadingText);
    EXPECT_EQ("Outpost", got.chapterNameText);
    EXPECT_EQ("Training ground", got.cardTitleText);
    EXPECT_EQ("Training camp", got.cardPositionText);
    EXPECT_EQ("Firing range", got.rangeName);
}

// Every text a player can meet has its French translation: every entry of
// the English packs but those of the tables no page of ours shows (the
// achievements, the loadouts' armoury and the shop).
TEST_F(ContentReadBack, FrenchTranslatesEveryTextAPlayerMeets)
{
    const std::set<std::string> unshown = {"achievements", "loadouts", "shop"};
    // pack.entry of each line "name = ... \"text\"" under "[pack name]".
    const auto entries = [](const fs::path& file) {
        std::set<std::string> names;
        std::istringstream lines(ReadText(file));
        std::string line, pack;
        while (std::getline(lines, line)) {
            if (line.rfind("[pack ", 0) == 0 && line.back() == ']') {
                pack = line.substr(6, line.size() - 7);
                continue;
            }
            const std::size_t equals = line.find(" = ");
            if (!pack.empty() && equals != std::string::npos && line[0] != '#' && line.find('"') != std::string::npos)
                names.insert(pack + "." + line.substr(0, equals));
        }
        return names;
    };
    const fs::path strings = fs::path(ARKWARDEN_GAME_SOURCES_DIR) / "strings";
    const std::set<std::string> english = entries(strings / "en.txt");
    const std::set<std::string> french = entries(strings / "fr.txt");
    ASSERT_GT(english.size(), 300u);
    for (const std::string& entry : english)
        if (unshown.count(entry.substr(0, entry.find('.'))) == 0)
            EXPECT_EQ(1u, french.count(entry)) << entry << " has no French text";
}

// The language files place the texts the game's code asks by fixed ids at
// those ids (in decimal or hex as the code gives them), the numbers and
// indices between them empty; the game's own packs are found by name where
// they moved; French holds the English places with its translations, and
// English texts where it gives none.
TEST_F(ContentReadBack, TheStringsLieAtTheIdsTheGameAsksAndFrenchKeepsThem)
{
    gametest::LogFilterScope everything;
    auto console = std::make_unique<gametest::ConsoleCapture>();
    // The text each language's begins with; French's null where it gives
    // none, and the English text stands.
    struct Asked
    {
        std::int32_t id;
        const char* text;
        const char* french = nullptr;
    };
    // The multiplayer hub's template, the pause menu's confirmations, the
    // invitations, the team tie, the store's discount and the rank format.
    const Asked asked[] = {
        {0x20526, "Time played: [TIME_PLAYED]|",
         "Temps de jeu : [TIME_PLAYED]|Expérience : [LIFETIME_XP]|Rang [CURRENT_RANK] : [CURRENT_TITLE]|Jusqu'au rang "
         "suivant : [XP_NEEDED] XP|Éliminations : [KILLS]|Morts : [DEATHS]|Éliminations par mort : [KD_RATIO]|Aides : "
         "[ASSISTS]|Parties : [TOTAL_MATCHES]|Victoires : [TOTAL_WINS]"},
        {262515, "Quit to the main menu?",
         "Revenir au menu principal ? La progression depuis le dernier point de contrôle est perdue."},
        {262517, "Restart the mission", "Recommencer la mission depuis son début ?"},
        {132281, "%s asks you to a match.", "%s vous invite à une partie."},
        {262728, "%s sent you a gift.", "%s vous a envoyé un cadeau."},
        {132292, "Ignore", "Ignorer"},
        {132253, "Play", "Jouer"},
        {132288, "The invitation is sent.", "L'invitation est envoyée."},
        {132289, "The invitation could not be sent.", "L'invitation n'a pas pu être envoyée."},
        {16, "Tied at the time limit", "Égalité à la limite de temps : le prochain point l'emporte.%s"},
        {0x10054, "-%d%%"},
        {0x20202, "Rank %d", "Rang %d"},
        {262722, "Master volume", "Volume général"},
        {0x2004B, "%s XP"},
        {0x20634, "What the player you take down sees.", "Ce que voit le joueur que vous éliminez."},
        // The main page's notices of a save that could not be read, and of
        // another program on the same home.
        {983040, "Your save could not be read, so its backup was loaded",
         "Votre sauvegarde n'a pas pu être lue ; sa copie de secours a été chargée : ce que vous avez fait depuis "
         "cette copie est perdu. Le fichier endommagé est conservé sous %s."},
        {983041, "Your save and its backup could not be read",
         "Votre sauvegarde et sa copie de secours n'ont pas pu être lues : votre progression et vos réglages "
         "repartent de zéro. Le fichier endommagé est conservé sous %s."},
        {983042, "Your save could not be read: your progress",
         "Votre sauvegarde n'a pas pu être lue : votre progression et vos réglages repartent de zéro. Le fichier "
         "endommagé est conservé sous %s."},
        {983043, "Another Arkwarden plays on this home folder",
         "Un autre Arkwarden joue dans ce dossier personnel, donc celui-ci n'enregistre rien : ce que vous faites "
         "ici est perdu à sa fermeture."},
        // The notice of a save that could not be written.
        {1048576, "Not saved: %s. It is tried again at the next save.",
         "Non enregistré : %s. Nouvel essai au prochain enregistrement."},
    };
    std::map<std::int32_t, std::string> english, french;
    std::string rank, title, frenchTitle, frenchCampaign, frenchPaused, between;
    std::vector<std::string> ties;
    std::int32_t ranksPack = -1, menuPack = -1, packs = 0;
    {
        StringTable strings;
        ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
        for (const Asked& a : asked)
            english[a.id] = strings.GetString(a.id);
        between = strings.GetString(0x2004A);
        // The synchroniser's tie notices, formatted as the HUD's string
        // messages format them: with one text, the empty one.
        for (const std::int32_t id : {16, 132399})
            ties.push_back(StringTable::FormatLocalised(id, strings.GetString(id), {""}));
        packs = strings.GetPackCount();
        ranksPack = strings.FindPack("ranks");
        menuPack = strings.FindPack("str_Menu");
        const char* recruit = strings.GetStringByPackName("ranks", "recruit");
        rank = recruit != nullptr ? recruit : "";
        const char* name = strings.GetStringByPackName("menu", "title");
        title = name != nullptr ? name : "";
        ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_FR));
        for (const Asked& a : asked)
            french[a.id] = strings.GetString(a.id);
        const char* campaign = strings.GetStringByPackName("menu", "campaign");
        frenchCampaign = campaign != nullptr ? campaign : "";
        const char* paused = strings.GetStringByPackName("menu", "paused");
        frenchPaused = paused != nullptr ? paused : "";
        const char* frTitle = strings.GetStringByPackName("menu", "title");
        frenchTitle = frTitle != nullptr ? frTitle : "";
    }
    const std::string out = console->Take();
    console.reset();
    EXPECT_EQ(std::string::npos, out.find("ERROR")) << out;
    for (const Asked& a : asked) {
        EXPECT_EQ(0u, english[a.id].find(a.text)) << a.id << ": " << english[a.id];
        EXPECT_EQ(a.french ? std::string(a.french) : english[a.id], french[a.id]) << a.id;
    }
    EXPECT_EQ("", between);
    EXPECT_EQ((std::vector<std::string>{"Tied at the time limit: the next score wins.",
                                        "Tied at the time limit: the next kill wins."}),
              ties);
    EXPECT_EQ(17, packs);
    EXPECT_EQ(13, ranksPack);
    EXPECT_EQ(11, menuPack);
    EXPECT_EQ("Recruit", rank);
    EXPECT_EQ("Arkwarden", title);
    EXPECT_EQ("Campagne", frenchCampaign);
    EXPECT_EQ("PAUSE", frenchPaused);
    EXPECT_EQ("Arkwarden", frenchTitle);
}

// The multiplayer manager's tables give the running game the sources' ranks
// (fifty of them under ten titles, five each, and fifteen veteran ranks),
// game modes, events, actions, errors and single-player shop items, every
// table read without a complaint.
TEST_F(ContentReadBack, TheMultiplayerManagerReadsItsTablesFromTheSources)
{
    gametest::LogFilterScope everything;
    std::string out;
    auto console = std::make_unique<gametest::ConsoleCapture>();
    MultiplayerManager manager;
    std::string first, sixth, veteran, modeName, weaponName, deviceName, streakName, signature;
    {
        manager.Init();
        StringTable strings;
        ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
        first = strings.GetString(manager.m_ranks->GetRankTitle(1));
        sixth = strings.GetString(manager.m_ranks->GetRankTitle(6));
        veteran = strings.GetString(manager.m_ranks->GetVeteranTitle(15));
        modeName = strings.GetString(manager.GetGameMode(2)->name);
        const Structs::MPWeapon* rifle = manager.m_weapons->GetWeapon(0);
        weaponName = rifle != nullptr ? strings.GetString(rifle->name) : "";
        deviceName = strings.GetString(manager.m_perks->GetPerk(11)->name);
        streakName = strings.GetString(manager.m_killStreaks->GetKillStreak(8)->name);
        signature = strings.GetString(manager.m_killSignatures->GetText(0)->text);
        out = console->Take();
        console.reset();
    }
    EXPECT_EQ(std::string::npos, out.find("ERROR")) << out;
    const RanksMP& ranks = *manager.m_ranks;
    EXPECT_EQ(50, ranks.GetRankCount());
    EXPECT_EQ(15, ranks.GetVeteranCount());
    EXPECT_EQ("Recruit", first);
    EXPECT_EQ("Private", sixth);
    EXPECT_EQ("Veteran", veteran);
    EXPECT_EQ(ranks.GetRankTitle(1), ranks.GetRankTitle(5));
    EXPECT_EQ(1, ranks.GetRankForXp(0));
    EXPECT_EQ(1, ranks.GetRankForXp(499));
    EXPECT_EQ(2, ranks.GetRankForXp(500));
    EXPECT_EQ(50, ranks.GetRankForXp(ranks.GetXpForRank(50)));
    EXPECT_EQ(49, ranks.GetRankForXp(ranks.GetXpForRank(50) - 1));
    EXPECT_GT(ranks.GetVeteranXP(0), ranks.GetXpForRank(50));

    // Mode 2 is capture the flag; every mode's defaults fit the match rules.
    ASSERT_EQ(10, manager.GetGameModeCount());
    EXPECT_STREQ("CTF", manager.GetGameMode(2)->profileTitle);
    EXPECT_EQ("Capture the flag", modeName);
    for (std::int32_t i = 0; i < manager.GetGameModeCount(); ++i)
        EXPECT_EQ(8, manager.GetGameMode(i)->ruleDefaults.count) << i;
    EXPECT_EQ(8, manager.GetGameMode(2)->ruleOptionCount);
    EXPECT_EQ(7, manager.GetMultiplayerEventCount());
    ASSERT_GE(manager.m_experience->GetActionCount(), 1);
    EXPECT_STREQ("Kill", manager.m_experience->GetExperience(0)->profileTitle);
    EXPECT_GE(manager.m_errors->GetErrorCount(), 1);
    // The checkpoints' refills (boosts 1 and 2) and the armour upgrades the
    // game asks for (0 to 7), each with its own store item.
    ASSERT_EQ(3, manager.m_boosts->GetBoostCount());
    EXPECT_EQ(nullptr, manager.m_boosts->GetBoost(1)->profileTitle);
    ASSERT_EQ(8, manager.m_armorUpgrades->GetArmorUpgradeCount());
    EXPECT_STREQ("Visor", manager.m_armorUpgrades->GetArmorUpgrade(0)->profileTitle);
    EXPECT_NE(manager.m_armorUpgrades->GetArmorUpgrade(0)->storeItemId,
              manager.m_armorUpgrades->GetArmorUpgrade(7)->storeItemId);
    EXPECT_EQ(1, manager.m_weaponUpgrades->GetWeaponUpgradeCount());
    // The multiplayer weapons: the rifle, free and primary, and the pistol,
    // free and secondary, each found by the multiplayer id its object record
    // carries; no attachment or grenade kinds yet.
    ASSERT_EQ(2, manager.m_weapons->GetWeaponCount());
    EXPECT_EQ("Rifle", weaponName);
    EXPECT_EQ(0, manager.m_weapons->GetWeaponIndex(0));
    EXPECT_EQ(1, manager.m_weapons->GetWeaponIndex(1));
    EXPECT_EQ(0, manager.m_weapons->GetDefaultPrimaryWeaponIndex());
    EXPECT_TRUE(manager.m_weapons->IsPrimary(0));
    EXPECT_FALSE(manager.m_weapons->IsPrimary(1));
    EXPECT_EQ(0, manager.m_attachments->GetMetatypeCount());
    EXPECT_EQ(0, manager.m_grenades->GetGrenadeCount());
    // The lotteries, the fourth a match's crate, and prizes with one chance
    // per lottery.
    ASSERT_EQ(4, manager.m_lottery->GetLotteryCount());
    EXPECT_STREQ("DailyLottery", manager.m_lottery->GetLottery(0)->kind);
    ASSERT_GE(manager.m_lottery->GetLotteryLotCount(), 1);
    for (std::int32_t i = 0; i < manager.m_lottery->GetLotteryLotCount(); ++i)
        EXPECT_EQ(4, manager.m_lottery->GetLotteryLot(i)->chances.count) << i;
    EXPECT_EQ(std::string::npos, out.find("chances for")) << out;
    // The perks the game names by index (the device perks among them, one
    // use each), the nine killstreaks with the sentry last, and a text,
    // picture, background and sound for the kill signature.
    const PerkMP& perks = *manager.m_perks;
    ASSERT_EQ(40, perks.GetPerkCount());
    EXPECT_EQ("Claymore", deviceName);
    for (const std::int32_t device : {9, 11, 19, 32, 34})
        EXPECT_EQ(1, perks.GetQuantity(device)) << device;
    EXPECT_EQ(3, perks.GetClassCount());
    ASSERT_EQ(9, manager.m_killStreaks->GetKillStreakCount());
    EXPECT_EQ("Sentry gun", streakName);
    const KillSignaturesMP& signatures = *manager.m_killSignatures;
    EXPECT_EQ("Greetings", signature);
    EXPECT_GT(signatures.GetPictureCount(), 0);
    EXPECT_GT(signatures.GetBackgroundCount(), 0);
    EXPECT_GT(signatures.GetSoundCount(), 0);
}

// Without a saved catalogue the store reads the default one the tool made
// from its JSON source: the checkpoints' refills and the crate have prices,
// the first loadout slot is free.
TEST_F(ContentReadBack, TheStoreReadsTheDefaultCatalogueFromTheSources)
{
    gametest::SettingsScope scope;
    GameSettings settings;
    gametest::LogFilterScope everything;
    gametest::ConsoleCapture console;
    LocalStoreMP store;
    store.Init();
    const std::string printed = console.Take();
    EXPECT_EQ(std::string::npos, printed.find("Unable to read default local store data")) << printed;
    ASSERT_TRUE(store.IsLoaded());
    EXPECT_EQ(100, store.GetDiscountedPrice(2001, 0));
    EXPECT_EQ(100, store.GetDiscountedPrice(2002, 0));
    EXPECT_EQ(400, store.GetDiscountedPrice(2303, 0));
    EXPECT_EQ(0, store.GetDiscountedPrice(2200, 0));
    // The loadouts' default weapons, the rifle and the pistol, cost nothing:
    // every profile owns them.
    EXPECT_EQ(0, store.GetDiscountedPrice(2300, 0));
    EXPECT_EQ(0, store.GetDiscountedPrice(2304, 0));
}

// The blob shadows' database, shaders and texture are the game's own: the
// engine opens the database by its name through the game's file system, and
// it holds "ShadowBlob-fx" (the material is then that effect, not the
// database's fallback).
TEST_F(ContentReadBack, TheBlobShadowEffectIsTheGamesOwn)
{
    for (const char* name : {"shadowblob_bsdb", "shadowblob_vsh", "shadowblob_fsh", "shadow_tga"})
        EXPECT_GE(Id(name), 0) << name;
    zanith::test::RecordingLogger log;
    boost::intrusive_ptr<zanith::collada::CResFileManager> resources(
        new zanith::collada::CResFileManager(&m_files.FileSystem()));
    zanith::collada::CResFileManager* const previous = zanith::collada::CResFileManager::Inst;
    zanith::collada::CResFileManager::Inst = resources.get();
    {
        zanith::collada::CColladaDatabase database("ShadowBlob.bsdb");
        ASSERT_NE(database.getResFile(), nullptr);
        EXPECT_TRUE(database.findEffect("ShadowBlob-fx"));
    }
    zanith::collada::CResFileManager::Inst = previous;
    for (const auto& line : log.lines)
        EXPECT_LT(line.second, 3) << line.first;
}

// The files the level's renderer and the application open by name at start
// are the game's own: the generic alpha picture, the technique maps, the
// effect library every material draws from, and the performance profile
// the application loads on this platform.
TEST_F(ContentReadBack, TheFilesTheRendererOpensAtStartAreMade)
{
    for (const char* name : {"white_tga", "techniquemaps_xml", "shadowmap_bsdb", "shadowcaster_vsh", "shadowcaster_fsh"})
        EXPECT_GE(Id(name), 0) << name;
    EXPECT_NE(ResourceBytes(Id("techniquemaps_xml")).find("<map id=\"ShadowMap\"/>"), std::string::npos);

    zanith::test::RecordingLogger log;
    boost::intrusive_ptr<zanith::collada::CResFileManager> resources(
        new zanith::collada::CResFileManager(&m_files.FileSystem()));
    zanith::collada::CResFileManager* const previous = zanith::collada::CResFileManager::Inst;
    zanith::collada::CResFileManager::Inst = resources.get();
    {
        zanith::collada::CColladaDatabase database("ShadowMap.bsdb");
        ASSERT_NE(database.getResFile(), nullptr);
        EXPECT_TRUE(database.findEffect("ShadowCaster-fx"));
    }
    zanith::collada::CResFileManager::Inst = previous;
    for (const auto& line : log.lines)
        EXPECT_LT(line.second, 3) << line.first;

    const std::string profiles =
        ResourceBytes(FileManager::s_mgr->FindFileByPath("data/structs/PerformanceProfiles.gmap"));
    Structs::PerformanceProfile profile;
    profile.SetFlag(1, true);
    ASSERT_TRUE(Application::ReadPerformanceProfile(profiles.data(), static_cast<std::int32_t>(profiles.size()),
                                                    "Generation1", profile));
    // The source gives no option: the program's defaults, all 0.
    for (int n = 1; n <= Structs::PerformanceProfile::kFlagCount; ++n)
        EXPECT_FALSE(profile.Flag(n)) << n;
    EXPECT_EQ(profile.Value(5), 0.0f);
}

// The post effects' database is the game's own: the manager made over it
// (on the recording driver, whose materials have no shaders) finds the
// material of each of its seventeen effects and each stage of its three
// reduced-copy effects, where a missing one is logged as an error. The
// shaders and parameters are checked on the GL driver with the graphics
// tests.
TEST_F(ContentReadBack, ThePostEffectManagerFindsEveryEffectInTheGamesDatabase)
{
    for (const char* name : {"posteffect_bsdb", "posteffect_vsh", "posteffect_fsh", "posteffectstage_vsh",
                             "posteffectstage_fsh", "sphere_normal_tga"})
        EXPECT_GE(Id(name), 0) << name;
    zanith::test::RecordingLogger log;
    // The engine device the rig makes brings a resource manager of its own;
    // the game's file system replaces it while the manager is made.
    gametest::PostEffectsRig rig;
    boost::intrusive_ptr<zanith::collada::CResFileManager> resources(
        new zanith::collada::CResFileManager(&m_files.FileSystem()));
    zanith::collada::CResFileManager* const previous = zanith::collada::CResFileManager::Inst;
    zanith::collada::CResFileManager::Inst = resources.get();
    {
        const PostEffects effects(rig.device.get());
        for (std::uint32_t id = 0; id < PostEffects::k_effectCount; ++id)
            EXPECT_NE(nullptr, effects.GetParam(id)->GetMaterial()) << PostEffects::k_effectNames[id];
    }
    zanith::collada::CResFileManager::Inst = previous;
    // The rig's driver opens pictures through no file system, so the lens
    // cannot load its sphere; that the tool made it is checked above.
    for (const auto& line : log.lines)
        if (line.first.find("sphere_normal_tga") == std::string::npos) {
            EXPECT_LT(line.second, 3) << line.first;
        }
}

TEST_F(ContentReadBack, TheDesktopEntryStartsTheProgramWithTheIconTheToolMade)
{
    const std::string entry = ReadText(Share() / "applications/arkwarden.desktop");
    EXPECT_EQ(0u, entry.find("[Desktop Entry]\n"));
    for (const char* line : {"\nType=Application\n", "\nName=Arkwarden\n", "\nExec=arkwarden\n", "\nIcon=arkwarden\n",
                             "\nCategories=Game;ActionGame;\n"})
        EXPECT_NE(std::string::npos, entry.find(line)) << line;
    const std::string icon = ReadText(Share() / "icons/hicolor/64x64/apps/arkwarden.png");
    ASSERT_GT(icon.size(), 24u);
    EXPECT_EQ(0, icon.compare(0, 8, "\x89PNG\r\n\x1a\n"));
    // IHDR: 64 pixels wide and high.
    EXPECT_EQ(std::string("\0\0\0\x40\0\0\0\x40", 8), icon.substr(16, 8));
}

// The recorded mission lies loose in the data folder, where the framework's
// macro playback opens it, and plays for as long as its steps last: the
// first key goes down when the waiting and the start's stand are over.
TEST_F(ContentReadBack, TheMissionMacroLiesInTheDataFolderAndPlaysItsSteps)
{
    const std::string text = ReadText(Data() / "macros/mission.macro");
    ASSERT_FALSE(text.empty());
    brum::Macro macro(nullptr, "", false, 0);
    macro.SetData(text.data(), static_cast<std::uint32_t>(text.size()));
    macro.Play();
    ContentSources sources;
    std::vector<std::string> errors;
    ASSERT_TRUE(sources.Read(Sources().string(), errors));
    const auto mission = std::find_if(sources.macros.begin(), sources.macros.end(),
                                      [](const ContentSources::Macro& m) { return m.name == "mission"; });
    ASSERT_NE(sources.macros.end(), mission);
    EXPECT_EQ(contentkit::MacroFrames(mission->spec), macro.GetTotalFrames());
    const std::size_t key = text.find("IET_KEY_PRESSED 204 none 0 0 0 " + std::to_string(HudBindings::kKeyW) + " 0\n");
    EXPECT_EQ(0u, text.find("NEW_FRAME 99 334\n")) << "220 frames of loading and 115 standing, then the walk";
    EXPECT_EQ(text.find('\n') + 1, key);
}

} // namespace

// The outpost's geometry as the World's loading reads it: its record names
// the navigation mesh the tool made of its floors and ramps, which the
// game's reader takes whole; the stairs join the two storeys into one
// walkable piece, climbing from the stairwell's floor to the landing before
// the gallery's door, and no cell is left where the stairs stand. In the
// hall, steps climb to a ledge whose far side drops to the floor: a strip
// along that side, the one place marked as the edge kind at which
// characters jump down, slopes from the ledge's top to the floor.
TEST_F(ContentReadBack, TheOutpostsNavigationMeshCoversItsFloorsStoreyByStorey)
{
    const std::int32_t outpost = Id("outpost_lvl");
    const std::int32_t nav = Id("outpost_nav");
    ASSERT_GE(outpost, 0);
    ASSERT_GE(nav, 0);
    EXPECT_LT(Id("training_nav"), 0) << "a level without rooms has no mesh";
    const Structs::WorldDescriptor world(outpost);
    ASSERT_TRUE(world.IsLoaded());
    const Structs::WordArray meshes = world.GetWordList(99);
    ASSERT_EQ(1, meshes.count);
    EXPECT_EQ(nav, meshes.data[0]);

    NavMesh mesh(nav);
    // Two triangles a 100-unit floor cell: hall 100 less the 6 under its
    // steps and ledge and the 4 beside the ledge's drop, corridor 12, store
    // 80, stairwell 40 less the 12 under the stairs, gallery 80, lookout 24;
    // the stairs 12 and the landing 12, the hall's steps 4 and ledge 2. The
    // drop's row: 4 triangles in each of its 2 cells, 3 in each end cell.
    ASSERT_EQ(2 * (90 + 12 + 80 + 28 + 80 + 24 + 12 + 12 + 4 + 2) + 4 * 2 + 3 * 2, mesh.GetNodeCount());

    std::vector<std::int32_t> piece(static_cast<std::size_t>(mesh.GetNodeCount()));
    std::iota(piece.begin(), piece.end(), 0);
    const auto root = [&](std::int32_t n) {
        while (piece[static_cast<std::size_t>(n)] != n)
            n = piece[static_cast<std::size_t>(n)] = piece[static_cast<std::size_t>(piece[static_cast<std::size_t>(n)])];
        return n;
    };
    for (std::int32_t e = 0; e < mesh.GetEdgeCount(); ++e)
        if (mesh.GetEdge(e)->nodeA >= 0 && mesh.GetEdge(e)->nodeB >= 0)
            piece[static_cast<std::size_t>(root(mesh.GetEdge(e)->nodeA))] = root(mesh.GetEdge(e)->nodeB);
    // The node whose centre lies nearest the point.
    const auto nodeAt = [&](float x, float y, float z) {
        std::int32_t best = -1;
        float bestDistance = 0.0f;
        for (std::int32_t n = 0; n < mesh.GetNodeCount(); ++n) {
            const NavMesh::vector3df d = mesh.GetNode(n)->GetPosition() - NavMesh::vector3df(x, y, z);
            if (best < 0 || d.getLengthSQ() < bestDistance) {
                best = n;
                bestDistance = d.getLengthSQ();
            }
        }
        return best;
    };
    const std::int32_t hall = root(nodeAt(500, 0, 500));
    EXPECT_EQ(hall, root(nodeAt(1300, 0, 500))) << "corridor";
    EXPECT_EQ(hall, root(nodeAt(2000, 0, 500))) << "store";
    EXPECT_EQ(hall, root(nodeAt(2600, 0, 500))) << "stairwell";
    EXPECT_EQ(hall, root(nodeAt(2700, 200, 600))) << "the stairs";
    EXPECT_EQ(hall, root(nodeAt(2500, 400, 150))) << "the landing";
    EXPECT_EQ(hall, root(nodeAt(2000, 400, 500))) << "gallery";
    EXPECT_EQ(hall, root(nodeAt(1300, 400, 200))) << "lookout";
    EXPECT_EQ(hall, root(nodeAt(500, 100, 850))) << "the hall's ledge";
    EXPECT_EQ(hall, root(nodeAt(500, 0, 950))) << "below the ledge";
    std::int32_t jumpEdges = 0;
    for (std::int32_t n = 0; n < mesh.GetNodeCount(); ++n) {
        const NavMesh::vector3df at = mesh.GetNode(n)->GetPosition();
        const bool onStairs = at.X > 2600 && at.X < 2800 && at.Z > 300 && at.Z < 900;
        const bool onSteps = at.X > 400 && at.X < 600 && at.Z > 600 && at.Z < 800;
        const bool onLedge = at.X > 400 && at.X < 600 && at.Z > 800 && at.Z < 900;
        const std::int8_t flags = mesh.GetNode(n)->GetFlags();
        if (flags != 0) {
            // The strip down the ledge's far side: its triangles' middles a
            // third and two thirds down.
            ++jumpEdges;
            EXPECT_EQ(1, flags) << "node " << n;
            EXPECT_TRUE(at.X > 400 && at.X < 600 && at.Z > 900 && at.Z < 902) << "node " << n << " at z " << at.Z;
            EXPECT_TRUE(std::fabs(at.Y - 100.0f / 3.0f) < 0.5f || std::fabs(at.Y - 200.0f / 3.0f) < 0.5f)
                << "node " << n << " at height " << at.Y;
        } else if (onStairs) {
            // The stairs climb 400 over 600 toward the landing.
            EXPECT_NEAR(400.0f * (900.0f - at.Z) / 600.0f, at.Y, 0.5f) << "node " << n;
        } else if (onSteps) {
            // The hall's steps climb 100 over 200 toward the ledge.
            EXPECT_NEAR(100.0f * (at.Z - 600.0f) / 200.0f, at.Y, 0.5f) << "node " << n;
        } else if (onLedge) {
            EXPECT_EQ(100.0f, at.Y) << "node " << n;
        } else {
            EXPECT_TRUE(at.Y == 0.0f || at.Y == 400.0f) << "node " << n << " at height " << at.Y;
        }
    }
    EXPECT_EQ(4, jumpEdges);
}

// The outpost's room file as the level scene reads it: the room map finds
// each room by a point in it, the stacked ones by height, and the portal
// masks follow, one for each room a portal joins.
TEST_F(ContentReadBack, TheOutpostsRoomMapFindsEveryRoomOnBothStoreys)
{
    const std::int32_t file = Id("outpost_room");
    ASSERT_GE(file, 0);
    ResStream stream(file);
    ASSERT_TRUE(stream.IsOpen());
    DataStream in(&stream, 0);
    SceneRoomMap map(nullptr);
    ASSERT_TRUE(map.Read(in));
    // Rooms numbered by name, as the level scene sorts them: corridor,
    // gallery, hall, lookout, stairwell, store.
    const struct
    {
        float x, y, z;
        std::int32_t room;
    } kPoints[] = {
        {500, 100, 500, 2},   {1300, 100, 500, 0}, {2000, 100, 500, 5}, {2600, 600, 500, 4},
        {2000, 500, 500, 1},  {1300, 500, 200, 3}, {100, 100, 900, 2},  {2300, 100, 900, 5},
    };
    for (const auto& p : kPoints)
        EXPECT_EQ(p.room, map.GetRoomIndex({p.x, p.y, p.z}, false)) << p.x << " " << p.y << " " << p.z;
    EXPECT_EQ(-1, map.GetRoomIndex({1300, 100, 800}, false)) << "beside the corridor lies no room";

    // Five portals, each in the masks of both its rooms.
    ASSERT_EQ(10 * 4, in.GetSize() - in.Tell());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(-1, in.ReadInt());
}

namespace {

// The names of a scene database's top nodes, in file order.
std::vector<std::string> TopNodeNames(const zanith::collada::CColladaDatabase& database)
{
    std::vector<std::string> names;
    const zanith::res::SRecordTable nodes = database.getVisualScene(0).table(8, zanith::bsdb::NodeRecordSize);
    for (std::uint32_t i = 0; i < nodes.size(); ++i)
        names.push_back(nodes[i].string(4) ? nodes[i].string(4) : "");
    return names;
}

// A picture the tool wrote, decoded by libpng: RGBA rows from the top.
bool DecodePng(const std::string& file, std::uint32_t& width, std::uint32_t& height, gametest::Bytes& pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    width = image.width;
    height = image.height;
    return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}

// The picture resource of that id, decoded; false when it is missing or no
// PNG.
bool DecodePngResource(std::int32_t id, std::uint32_t& width, std::uint32_t& height, gametest::Bytes& pixels)
{
    std::string bytes;
    return ReadResource(id, bytes) && DecodePng(bytes, width, height, pixels);
}

} // namespace

// The outpost's main map and light map as the engine reads them through the
// game's file system: a room node per room and a portal node per portal,
// named as the level scene looks them up, each with its geometry; a
// material per kind of surface over an effect that samples the picture the
// tool made of it; and a light under each room's ceiling. The pictures are
// PNG files of the size their sources give.
TEST_F(ContentReadBack, TheOutpostsMapsHoldItsRoomsPortalsSurfacesAndLights)
{
    const std::int32_t outpost = Id("outpost_lvl");
    const std::int32_t main = Id("outpost_bsdb");
    ASSERT_GE(main, 0);
    EXPECT_GE(Id("outpost_light_bsdb"), 0);
    const Structs::WorldDescriptor world(outpost);
    const Structs::WordArray maps = world.GetWordList(92);
    ASSERT_EQ(1, maps.count);
    EXPECT_EQ(main, maps.data[0]);

    zanith::test::RecordingLogger log;
    boost::intrusive_ptr<zanith::collada::CResFileManager> resources(
        new zanith::collada::CResFileManager(&m_files.FileSystem()));
    zanith::collada::CResFileManager* const previous = zanith::collada::CResFileManager::Inst;
    zanith::collada::CResFileManager::Inst = resources.get();
    std::vector<std::string> tops, lightTops;
    std::uint32_t lights = 0;
    {
        zanith::collada::CColladaDatabase database("outpost.bsdb");
        ASSERT_NE(database.getResFile(), nullptr);
        tops = TopNodeNames(database);
        for (const std::string& top : tops)
            EXPECT_TRUE(database.findGeometry((top + "-geo").c_str())) << top;
        for (const char* surface : {"floor", "walls", "ceiling"}) {
            const std::string material = std::string("outpost_") + surface;
            const zanith::res::SRecord record = database.findMaterial(material.c_str());
            ASSERT_TRUE(record) << material;
            const zanith::res::SRecord effect = database.getMaterialEffect(record);
            ASSERT_TRUE(effect) << material;
            EXPECT_STREQ((material + "-fx").c_str(), effect.string(0));
            const zanith::res::SRecordTable images = database.getRoot().table(104, 12);
            bool pictured = false;
            for (std::uint32_t i = 0; i < images.size(); ++i)
                pictured = pictured || (images[i].string(8) && material + ".png" == images[i].string(8));
            EXPECT_TRUE(pictured) << material;
        }
        zanith::collada::CColladaDatabase lightMap("outpost_light.bsdb");
        ASSERT_NE(lightMap.getResFile(), nullptr);
        lightTops = TopNodeNames(lightMap);
        lights = lightMap.getRoot().table(96, 48).size();
    }
    zanith::collada::CResFileManager::Inst = previous;
    for (const auto& line : log.lines)
        EXPECT_LT(line.second, 3) << line.first;

    EXPECT_EQ((std::vector<std::string>{"room_hall", "room_corridor", "room_store", "room_stairwell", "room_gallery",
                                        "room_lookout", "portal_hall_corridor", "portal_corridor_store",
                                        "portal_store_stairwell", "portal_stairwell_gallery", "portal_gallery_lookout"}),
              tops);
    EXPECT_EQ(6u, lights);
    EXPECT_EQ(6u, lightTops.size());

    for (const char* picture : {"outpost_floor_png", "outpost_walls_png", "outpost_ceiling_png"}) {
        const std::int32_t id = Id(picture);
        ASSERT_GE(id, 0) << picture;
        ResStream stream(id);
        ASSERT_TRUE(stream.IsOpen());
        std::string bytes(static_cast<std::size_t>(stream.GetSize()), '\0');
        stream.Read(&bytes[0], static_cast<std::int32_t>(bytes.size()));
        std::uint32_t width = 0, height = 0;
        gametest::Bytes pixels;
        ASSERT_TRUE(DecodePng(bytes, width, height, pixels)) << picture;
        EXPECT_EQ(128u, width);
        EXPECT_EQ(128u, height);
    }
}

// The records of a gmap or of the metatypes file the tool wrote, as the
// game's record classes read them; null where one is refused.
std::vector<std::unique_ptr<Structs::GameObjectBasic>> FramedObjectRecords(std::int32_t id)
{
    std::vector<std::unique_ptr<Structs::GameObjectBasic>> records;
    std::string bytes;
    if (!ReadResource(id, bytes))
        return records;
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    FramedRecordIndex index;
    if (!index.Read(in))
        return records;
    for (std::int32_t i = 0; i < index.GetCount(); ++i) {
        const FramedRecordIndex::Entry* entry = index.Get(i);
        RecordReader record(bytes.data() + entry->position, entry->length);
        std::unique_ptr<Structs::GameObjectBasic> read(ObjectRecords::Create(record.PeekInt()));
        const bool whole = read && read->Read(record) && !record.IsBad() && record.Remaining() == 0;
        records.push_back(whole ? std::move(read) : nullptr);
    }
    return records;
}

// The multiplayer weapons hold a free secondary weapon, the pistol: a new
// loadout finds a default of either kind, and the pistol's kind is a weapon
// of the pistols' class with the level source's fields and the table's id,
// which every outfit carries after the rifle.
TEST_F(ContentReadBack, TheMultiplayerLoadoutsFindTheRifleAndThePistolAsDefaults)
{
    gametest::ConsoleCapture console;
    WeaponMP weapons;
    weapons.Init();
    const std::int32_t primary = weapons.GetDefaultWeaponIndex(true);
    const std::int32_t secondary = weapons.GetDefaultWeaponIndex(false);
    const std::string said = console.Take();
    EXPECT_EQ(std::string::npos, said.find("Default weaponIdx not found")) << said;
    ASSERT_NE(nullptr, weapons.GetWeapon(primary));
    ASSERT_NE(nullptr, weapons.GetWeapon(secondary));
    EXPECT_EQ(kMetatypeRifle, weapons.GetWeapon(primary)->metatype);
    const Structs::MPWeapon& pistolEntry = *weapons.GetWeapon(secondary);
    EXPECT_EQ(kMetatypePistol, pistolEntry.metatype);
    EXPECT_EQ(0, pistolEntry.isPrimary);

    const auto kinds = FramedObjectRecords(GameObjectManager::kMetatypesResource);
    ASSERT_GT(kinds.size(), static_cast<std::size_t>(kMetatypePistol));
    const auto* pistol = dynamic_cast<const Structs::Weapon*>(kinds[kMetatypePistol].get());
    ASSERT_NE(pistol, nullptr);
    EXPECT_EQ(GameObject::kTypeWeapon, pistol->typeId);
    EXPECT_EQ(12, pistol->clipCapacity);
    EXPECT_EQ(25, pistol->damage);
    EXPECT_EQ(1, pistol->ammoType) << "rounds of its own, not the rifle's";
    EXPECT_EQ(1, pistol->weaponClass);
    EXPECT_EQ(pistolEntry.weaponId, pistol->weaponId);
    const auto* outfit =
        dynamic_cast<const Structs::Character*>(kinds[static_cast<std::size_t>(OutfitMetatype(0, 0))].get());
    ASSERT_NE(outfit, nullptr);
    ASSERT_EQ(2, outfit->weaponMetatypes.count);
    EXPECT_EQ(kMetatypeRifle, outfit->weaponMetatypes.data[0]);
    EXPECT_EQ(kMetatypePistol, outfit->weaponMetatypes.data[1]);
    EXPECT_EQ(1, outfit->words[Structs::Character::kAvailableWeaponLimit]) << "the rifle in hand outside a loadout";
}

// The kinds the game's code makes by fixed numbers lie at those numbers, each
// a plain hidden object of its own number; the numbers between hold none.
TEST_F(ContentReadBack, TheKindsTheCodeAsksByNumberLieAtTheirNumbers)
{
    const auto kinds = FramedObjectRecords(GameObjectManager::kMetatypesResource);
    ASSERT_EQ(static_cast<std::size_t>(kMetatypeHiddenLevelObject) + 1, kinds.size());
    for (const std::int32_t metatype : {kMetatypeMaterial7Impact, kMetatypePlayerLeftHandProp,
                                        kMetatypePlayerRightHandProp, kMetatypeHiddenLevelObject}) {
        const Structs::GameObjectBasic* kind = kinds[static_cast<std::size_t>(metatype)].get();
        ASSERT_NE(nullptr, kind) << metatype;
        EXPECT_EQ(GameObject::kTypePlain, kind->typeId) << metatype;
        EXPECT_EQ(metatype, kind->metatype) << metatype;
        EXPECT_EQ(0u, kind->flags & GameObject::kFlagVisible) << metatype;
    }
    EXPECT_EQ(nullptr, kinds[static_cast<std::size_t>(OutfitMetatype(1, 0))]);
    EXPECT_EQ(nullptr, kinds[static_cast<std::size_t>(kMetatypeMaterial7Impact) - 1]);
}

// What the characters throw lies at the numbers the code pools: grenades
// (type 13) on the one dynamic body, drawn with the grenade's model and run
// by the automaton of their kind, with the source's fuse and damage (the
// knife goes off at rest and stops on the character it strikes); the blasts'
// effects are plain objects drawn with the burst's model that clear
// themselves. The player starts with the source's frags and carries up to
// its maximum; the arms' dope file lies under the name the game derives from
// their clips' folder.
TEST_F(ContentReadBack, TheThrownKindsLieAtTheirNumbersOnABodyRunByTheirAutomata)
{
    const auto kinds = FramedObjectRecords(GameObjectManager::kMetatypesResource);
    ASSERT_EQ(static_cast<std::size_t>(kMetatypeHiddenLevelObject) + 1, kinds.size());
    const struct
    {
        std::int32_t metatype;
        const char* automaton;
        std::int32_t fuse;
        std::int32_t damage;
        std::int32_t settles;
    } thrown[] = {{weapons::kMetatypePlayerFragGrenade, "grenade_frag_automat", 2500, 150, 0},
                  {weapons::kMetatypeFragGrenade, "grenade_frag_automat", 2500, 150, 0},
                  {weapons::kMetatypeFlashGrenade, "grenade_flash_automat", 2000, 0, 0},
                  {weapons::kMetatypeThrowingKnife, "knife_automat", -1, 60, 1}};
    for (const auto& kind : thrown) {
        const auto* grenade = dynamic_cast<const Structs::Grenade*>(kinds[static_cast<std::size_t>(kind.metatype)].get());
        ASSERT_NE(nullptr, grenade) << kind.metatype;
        EXPECT_EQ(GameObject::kTypeGrenade, grenade->typeId) << kind.metatype;
        EXPECT_EQ(kind.metatype, grenade->metatype);
        EXPECT_EQ(Id("grenade_phys"), grenade->physicsResourceId) << kind.metatype;
        EXPECT_EQ(Id("grenade_bsdb"), grenade->modelResourceId) << kind.metatype;
        ASSERT_EQ(1, grenade->automatonIds.count) << kind.metatype;
        EXPECT_EQ(Id(kind.automaton), grenade->automatonIds.data[0]) << kind.metatype;
        EXPECT_EQ(kind.fuse, grenade->fuseTime) << kind.metatype;
        EXPECT_EQ(kind.damage, grenade->damage) << kind.metatype;
        EXPECT_EQ(kind.settles, grenade->settleOnCharacterHit) << kind.metatype;
    }
    for (const std::int32_t metatype : {weapons::kMetatypeFragEffect, weapons::kMetatypeFlashEffect}) {
        const Structs::GameObjectBasic* effect = kinds[static_cast<std::size_t>(metatype)].get();
        ASSERT_NE(nullptr, effect) << metatype;
        EXPECT_EQ(GameObject::kTypePlain, effect->typeId) << metatype;
        EXPECT_EQ(Id("blast_bsdb"), effect->modelResourceId) << metatype;
        ASSERT_EQ(1, effect->automatonIds.count) << metatype;
        EXPECT_EQ(Id("blast_automat"), effect->automatonIds.data[0]) << metatype;
    }
    const auto* player = dynamic_cast<const Structs::Character*>(kinds[kMetatypePlayer].get());
    ASSERT_NE(nullptr, player);
    ASSERT_GE(player->initialGrenades.count, 1);
    ASSERT_GE(player->maxGrenades.count, 1);
    EXPECT_EQ(2, player->initialGrenades.data[0]);
    EXPECT_EQ(3, player->maxGrenades.data[0]);
    EXPECT_GE(Id("3d_player_arms_animations_dope"), 0);
    EXPECT_EQ("data/3d/player_arms/animations/fp_throw.bsdb", std::string(FileManager::s_mgr->GetPath(Id("fp_throw_bsdb"))));
}

// The outpost places its player at the start: a character with the player's
// flag, first-person arms whose model holds the view's camera, and a rifle.
TEST_F(ContentReadBack, TheOutpostsPlayerStandsAtItsStartWithArmsAndARifle)
{
    const Structs::WorldDescriptor world(Id("outpost_lvl"));
    const Structs::WordArray gmaps = world.GetWordList(86);
    ASSERT_EQ(1, gmaps.count);
    EXPECT_EQ(Id("outpost_gmap"), gmaps.data[0]);
    const auto placed = FramedObjectRecords(gmaps.data[0]);
    const auto kinds = FramedObjectRecords(GameObjectManager::kMetatypesResource);
    // The player first, the level's other objects after it.
    ASSERT_FALSE(placed.empty());
    const auto* player = dynamic_cast<const Structs::Character*>(placed[0].get());
    ASSERT_NE(player, nullptr);
    EXPECT_STREQ("Player", player->name);
    EXPECT_EQ(GameObject::kTypeCharacter, player->typeId);
    EXPECT_EQ((std::vector<std::int32_t>{500, 0, 500}),
              (std::vector<std::int32_t>{player->position.x, player->position.y, player->position.z}));
    EXPECT_NE(0u, player->GetCharacterFlags() & Character::kCharacterPlayer);
    EXPECT_GT(player->words[Structs::Character::kHealth], 0);
    EXPECT_EQ(1, player->GetFaction()) << "the side the game's enemies fight";
    EXPECT_EQ(-1, player->words[Structs::Character::kTurretWeaponMetatype]);

    // Its arms and its rifle are kinds of the metatypes file, numbered by
    // their place in it.
    const auto kind = [&](std::int32_t metatype) -> const Structs::GameObjectBasic* {
        return metatype >= 0 && static_cast<std::size_t>(metatype) < kinds.size() ? kinds[metatype].get() : nullptr;
    };
    const std::int32_t armsMetatype = player->words[Structs::Character::kFPArmsMetatype];
    const Structs::GameObjectBasic* arms = kind(armsMetatype);
    ASSERT_NE(arms, nullptr);
    EXPECT_EQ(GameObject::kTypeFPArms, arms->typeId);
    EXPECT_EQ(armsMetatype, arms->metatype);
    EXPECT_EQ(Id("player_arms_bsdb"), arms->modelResourceId);
    // The arms play their clips, named with the record's prefix, by their
    // own automaton.
    ASSERT_EQ(1, arms->automatonIds.count);
    EXPECT_EQ(Id("arms_automat"), arms->automatonIds.data[0]);
    EXPECT_STREQ("fp_", arms->automatonName);
    ASSERT_EQ(1, player->weaponMetatypes.count);
    const Structs::GameObjectBasic* rifle = kind(player->weaponMetatypes.data[0]);
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(GameObject::kTypeWeapon, rifle->typeId);
    // The rifle's fields as the level source gives them: the player starts
    // with a full clip and its reserve, and fires by its own automaton.
    const auto* weapon = dynamic_cast<const Structs::Weapon*>(rifle);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(30, weapon->clipCapacity);
    EXPECT_EQ(34, weapon->damage);
    EXPECT_EQ(34, weapon->farDamage);
    EXPECT_EQ(-1, weapon->falloffStart) << "the same damage at every distance";
    EXPECT_EQ(0, weapon->ammoType);
    EXPECT_EQ(16, weapon->tracerValue) << "the streak's width";
    EXPECT_EQ(500, weapon->tracerLength);
    // Aimed, the view blends in a quarter of a second to the rifle's own
    // model's camera and narrows to 40 degrees.
    EXPECT_EQ(Id("rifle_bsdb"), rifle->modelResourceId);
    EXPECT_EQ(40, weapon->aimFov);
    EXPECT_EQ(250, weapon->aimTime);
    EXPECT_EQ(0, weapon->tracerInterval) << "every shot draws its streak";
    {
        // The picture the tracers sample: the source's pale colour all over.
        std::uint32_t width = 0, height = 0;
        gametest::Bytes pixels;
        ASSERT_TRUE(DecodePngResource(Id("gunfire_3_tga"), width, height, pixels));
        ASSERT_EQ(std::size_t{width} * height * 4, pixels.size());
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            ASSERT_EQ((gametest::Bytes{0xFF, 0xF8, 0xE0, 0xFF}), gametest::Bytes(&pixels[i], &pixels[i] + 4)) << i;
    }
    EXPECT_EQ(90, player->initialAmmo.At(0));
    EXPECT_EQ(0u, player->flags & GameObject::kFlagHumanControlled) << "a campaign's player is no match's";
    ASSERT_EQ(1, player->automatonIds.count);
    EXPECT_EQ(Id("player_automat"), player->automatonIds.data[0]);

    // The arms' model: the camera the game's arms look for under
    // "FPSCamCutscene", at eye height, and the spine they sway.
    boost::intrusive_ptr<zanith::collada::CResFileManager> resources(
        new zanith::collada::CResFileManager(&m_files.FileSystem()));
    zanith::collada::CResFileManager* const previous = zanith::collada::CResFileManager::Inst;
    zanith::collada::CResFileManager::Inst = resources.get();
    {
        zanith::collada::CColladaDatabase model("player_arms.bsdb");
        ASSERT_NE(model.getResFile(), nullptr);
        // The hands the arms show with a weapon in hand carry the rifle's and
        // the arms' boxes of the model's source, drawn by a material per
        // colour over the surface effect, each sampling its colour's picture.
        EXPECT_EQ((std::vector<std::string>{"fp_hands", "muzzle_flash", "FPSCamCutscene", "Bip01_Spine", "HandGunHold"}),
                  TopNodeNames(model));
        EXPECT_TRUE(model.findGeometry("muzzle_flash-geo"));
        EXPECT_TRUE(model.findGeometry("fp_hands-geo"));
        const zanith::res::SRecord furniture = model.findMaterial("player_arms_8a6e4b");
        ASSERT_TRUE(furniture);
        EXPECT_STREQ("player_arms_8a6e4b-fx", model.getMaterialEffect(furniture).string(0));
        const zanith::res::SRecordTable images = model.getRoot().table(104, 12);
        ASSERT_EQ(5u, images.size()) << "gunmetal, earth, gloves, sleeves, flash";
        std::uint32_t width = 0, height = 0;
        gametest::Bytes pixels;
        ASSERT_TRUE(DecodePngResource(Id("player_arms_8a6e4b_png"), width, height, pixels));
        ASSERT_FALSE(pixels.empty());
        EXPECT_EQ((gametest::Bytes{0x8A, 0x6E, 0x4B, 0xFF}), gametest::Bytes(pixels.begin(), pixels.begin() + 4));
        const zanith::res::SRecord camera = model.getVisualScene(0).table(8, zanith::bsdb::NodeRecordSize)[2];
        const zanith::res::SRecordTable instances = camera.table(64, 8);
        ASSERT_EQ(1u, instances.size());
        EXPECT_EQ(1u, instances[0].u32(0)); // a camera instance
        EXPECT_TRUE(model.findCamera("FPSCamCutscene-camera"));
        EXPECT_GT(camera.f32(16), 100.0f); // its node's height

        // The game turns the arms by the negated yaw about y; the view then
        // looks the way the player walks, (-sin, 0, cos) of the yaw: a point
        // ahead of the eye lies in front of the camera, in the screen's middle.
        const zanith::res::SRecord record = model.findCamera("FPSCamCutscene-camera");
        for (const float yaw : {0.0f, -1.5707964f, 1.5707964f, 2.5f}) {
            boost::intrusive_ptr<zanith::scene::CEmptySceneNode> arms(new zanith::scene::CEmptySceneNode(0));
            boost::intrusive_ptr<zanith::collada::CCameraFreeSceneNode> view(
                new zanith::collada::CCameraFreeSceneNode(model, record));
            arms->addChild(view);
            arms->setPosition({1400.0f, 0.0f, 500.0f});
            zanith::core::quaternion turn;
            turn.fromAngleAxis(-yaw, {0.0f, 1.0f, 0.0f});
            arms->setRotation(turn);
            view->setPosition({0.0f, camera.f32(16), 0.0f});
            arms->updateAbsolutePosition();
            view->updateAbsolutePosition();
            view->onRegisterSceneNode(0);
            const zanith::core::vector3df ahead = view->getAbsolutePosition() +
                                                  zanith::core::vector3df(-std::sin(yaw), 0.0f, std::cos(yaw)) * 500.0f;
            const float* m = view->getViewProjectionMatrix().M;
            const float x = ahead.X * m[0] + ahead.Y * m[4] + ahead.Z * m[8] + m[12];
            const float y = ahead.X * m[1] + ahead.Y * m[5] + ahead.Z * m[9] + m[13];
            const float w = ahead.X * m[3] + ahead.Y * m[7] + ahead.Z * m[11] + m[15];
            ASSERT_GT(w, 0.0f) << "yaw " << yaw << ": the point ahead is behind the view";
            EXPECT_NEAR(0.0f, x / w, 1e-3f) << "yaw " << yaw;
            EXPECT_NEAR(0.0f, y / w, 1e-3f) << "yaw " << yaw;
            arms->removeAll();
        }
    }
    {
        // The rifle's model is its sight alone: one camera, where the eye
        // looks along the top of the receiver in the arms' space.
        zanith::collada::CColladaDatabase model("rifle.bsdb");
        ASSERT_NE(model.getResFile(), nullptr);
        EXPECT_EQ(std::vector<std::string>{"RifleSight"}, TopNodeNames(model));
        ASSERT_TRUE(model.findCamera("RifleSight-camera"));
        const zanith::res::SRecord sight = model.getVisualScene(0).table(8, zanith::bsdb::NodeRecordSize)[0];
        EXPECT_EQ(-17.0f, sight.f32(12));
        EXPECT_EQ(151.0f, sight.f32(16));
    }
    zanith::collada::CResFileManager::Inst = previous;
}

// Every level of rooms pools the rifle's impact marks and names them its
// World's default impact; the rifle places one at every shot, and the mark
// is a plain kind drawn with its own model, the soot box of its source.
TEST_F(ContentReadBack, TheRiflesShotsLeaveMarksEveryLevelOfRoomsPools)
{
    for (const char* level : {"outpost_lvl", "outpost_mp_lvl", "range_lvl"}) {
        const Structs::WorldDescriptor world(Id(level));
        EXPECT_EQ(kMetatypeImpact, world.GetWord(95)) << level;
        std::int32_t count = 0;
        const Structs::PoolEntryM_* pools = world.GetMetatypePools(88, count);
        ASSERT_GE(count, 1) << level;
        EXPECT_EQ(kMetatypeImpact, pools[count - 1].metatype) << level;
        EXPECT_EQ(24, pools[count - 1].count) << level;
    }
    {
        const Structs::WorldDescriptor training(Id("training_lvl"));
        EXPECT_EQ(-1, training.GetWord(95)) << "a level without rooms has no walls to mark";
    }
    const auto kinds = FramedObjectRecords(GameObjectManager::kMetatypesResource);
    ASSERT_GT(kinds.size(), static_cast<std::size_t>(kMetatypeImpact));
    const Structs::GameObjectBasic& mark = *kinds[kMetatypeImpact];
    EXPECT_EQ(GameObject::kTypePlain, mark.typeId);
    EXPECT_EQ(Id("impact_bsdb"), mark.modelResourceId);
    EXPECT_NE(0u, mark.flags & GameObject::kFlagVisible);
    EXPECT_NE(0u, mark.flags & GameObject::kFlagNotPooledModel) << "drawn with a model of its own";
    const auto* rifle = dynamic_cast<const Structs::Weapon*>(kinds[kMetatypeRifle].get());
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(1, rifle->effectInterval) << "every shot places its impact";

    boost::intrusive_ptr<zanith::collada::CResFileManager> resources(
        new zanith::collada::CResFileManager(&m_files.FileSystem()));
    zanith::collada::CResFileManager* const previous = zanith::collada::CResFileManager::Inst;
    zanith::collada::CResFileManager::Inst = resources.get();
    {
        zanith::collada::CColladaDatabase model("impact.bsdb");
        ASSERT_NE(model.getResFile(), nullptr);
        EXPECT_EQ((std::vector<std::string>{"impact_mark"}), TopNodeNames(model));
        EXPECT_TRUE(model.findGeometry("impact_mark-geo"));
        EXPECT_TRUE(model.findMaterial("impact_141210"));
    }
    zanith::collada::CResFileManager::Inst = previous;
    std::uint32_t width = 0, height = 0;
    gametest::Bytes pixels;
    ASSERT_TRUE(DecodePngResource(Id("impact_141210_png"), width, height, pixels));
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ((gametest::Bytes{0x14, 0x12, 0x10, 0xFF}), gametest::Bytes(pixels.begin(), pixels.begin() + 4));
}

// The models' clips, as the game's animation sets read a loose animation
// folder: each found by its name, lasting to its last key (ms), moving the
// nodes of its bones in the model.
TEST_F(ContentReadBack, TheModelsClipsAreAnimationFoldersOfPositionTracks)
{
    boost::intrusive_ptr<zanith::collada::CResFileManager> resources(
        new zanith::collada::CResFileManager(&m_files.FileSystem()));
    zanith::collada::CResFileManager* const previous = zanith::collada::CResFileManager::Inst;
    zanith::collada::CResFileManager::Inst = resources.get();
    const struct
    {
        const char* model;
        const char* folderOf;
        std::vector<std::pair<const char*, float>> clips;
        std::vector<std::string> nodes;
    } models[] = {
        {"player_arms.bsdb", "fp_reload_bsdb",
         {{"fp_idle_bsdb", 2000.0f}, {"fp_shoot_bsdb", 150.0f}, {"fp_reload_bsdb", 500.0f}, {"fp_throw_bsdb", 700.0f}},
         {"fp_hands", "muzzle_flash"}},
        {"soldier.bsdb", "tp_die_bsdb", {{"tp_idle_bsdb", 3000.0f}, {"tp_hit_bsdb", 250.0f}, {"tp_die_bsdb", 700.0f}},
         {"Bip01_Head", "Bip01_Spine"}},
    };
    for (const auto& model : models) {
        // The tracks bind by the uids of the model's nodes.
        std::map<std::string, std::string> nodeNames;
        {
            zanith::collada::CColladaDatabase database(model.model);
            ASSERT_NE(database.getResFile(), nullptr) << model.model;
            const zanith::res::SRecordTable nodes = database.getVisualScene(0).table(8, zanith::bsdb::NodeRecordSize);
            for (std::uint32_t i = 0; i < nodes.size(); ++i)
                if (nodes[i].string(0) && nodes[i].string(4))
                    nodeNames[nodes[i].string(0)] = nodes[i].string(4);
        }
        SceneAnimationSet* set = SceneAnimationSet::GetOrCreate(model.folderOf);
        ASSERT_NE(set, nullptr) << model.folderOf;
        EXPECT_FALSE(set->IsPacked());
        std::vector<std::int32_t> indices;
        for (const auto& [name, length] : model.clips) {
            indices.push_back(set->FindAnimationIndexByName(name, false));
            ASSERT_GE(indices.back(), 0) << name;
            set->LoadAnimation(indices.back());
        }
        set->Finalize();
        for (std::size_t c = 0; c < model.clips.size(); ++c)
            EXPECT_FLOAT_EQ(model.clips[c].second, set->GetAnimationLength(indices[c])) << model.clips[c].first;
        std::vector<std::string> targets;
        for (std::uint32_t t = 0; t < set->GetEngineSet()->TrackCount; ++t)
            if (const char* target = set->GetEngineSet()->getTrackTarget(t).string(0))
                targets.push_back(nodeNames.count(target) ? nodeNames[target] : target);
        std::sort(targets.begin(), targets.end());
        EXPECT_EQ(model.nodes, targets) << model.folderOf;
    }
    SceneAnimationSet::DestroyAll();
    zanith::collada::CResFileManager::Inst = previous;
}

// The soldiers' model: the head and the spine of its source, each bone
// carrying its part of the figure (a geometry of boxes in the bone's own
// space), drawn with a material per colour over the surface effect.
TEST_F(ContentReadBack, TheSoldiersModelCarriesAFigureUnderItsBonesInItsSourcesColours)
{
    boost::intrusive_ptr<zanith::collada::CResFileManager> resources(
        new zanith::collada::CResFileManager(&m_files.FileSystem()));
    zanith::collada::CResFileManager* const previous = zanith::collada::CResFileManager::Inst;
    zanith::collada::CResFileManager::Inst = resources.get();
    {
        zanith::collada::CColladaDatabase model("soldier.bsdb");
        ASSERT_NE(model.getResFile(), nullptr);
        // The joints of the hit zones follow the two bones.
        EXPECT_EQ((std::vector<std::string>{"Bip01_Head", "Bip01_Spine", "Bip01_R_UpperArm", "Bip01_L_UpperArm",
                                            "Bip01_R_Calf", "Bip01_L_Calf", "Bip01_R_Foot", "Bip01_L_Foot"}),
                  TopNodeNames(model));
        const zanith::res::SRecordTable nodes = model.getVisualScene(0).table(8, zanith::bsdb::NodeRecordSize);
        const float heights[] = {160.0f, 110.0f};
        for (std::uint32_t i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(heights[i], nodes[i].f32(16)) << i;
            const std::string geometry = std::string(nodes[i].string(4)) + "-geo";
            EXPECT_TRUE(model.findGeometry(geometry.c_str())) << geometry;
            const zanith::res::SRecordTable instances = nodes[i].table(64, 8);
            ASSERT_EQ(1u, instances.size()) << i;
            EXPECT_EQ(3u, instances[0].u32(0)) << "a geometry instance";
        }
        // The uniform's material over the surface effect, sampling its
        // colour's picture; the figure's other colours (face, helmet, boots,
        // the rifle's) each have theirs.
        const zanith::res::SRecord material = model.findMaterial("soldier_208c20");
        ASSERT_TRUE(material);
        const zanith::res::SRecord effect = model.getMaterialEffect(material);
        ASSERT_TRUE(effect);
        EXPECT_STREQ("soldier_208c20-fx", effect.string(0));
        const zanith::res::SRecordTable images = model.getRoot().table(104, 12);
        ASSERT_EQ(7u, images.size());
        EXPECT_STREQ("soldier_c89a78.png", images[0].string(8));
    }
    zanith::collada::CResFileManager::Inst = previous;
    EXPECT_GE(Id("soldier_208c20_png"), 0);
}

// The outpost's soldiers follow the player in its gmap, in source order,
// each where it stands and facing its way, of its team, carrying the rifle
// and kept on the navigation mesh with the AI's awareness.
TEST_F(ContentReadBack, TheOutpostsSoldiersStandWhereItsSourcePlacesThem)
{
    const Structs::WorldDescriptor world(Id("outpost_lvl"));
    const auto placed = FramedObjectRecords(world.GetWordList(86).data[0]);
    ASSERT_GE(placed.size(), 3u);
    struct Expected
    {
        const char* name;
        std::int32_t at[3];
        std::int32_t facing;
    };
    const Expected expected[] = {{"store_guard", {2000, 0, 700}, 90}, {"gallery_guard", {2000, 400, 200}, 90}};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto* soldier = dynamic_cast<const Structs::Character*>(placed[i + 1].get());
        ASSERT_NE(soldier, nullptr) << i;
        EXPECT_STREQ(expected[i].name, soldier->name);
        EXPECT_EQ(kMetatypeSoldier, soldier->metatype);
        EXPECT_EQ((std::vector<std::int32_t>(std::begin(expected[i].at), std::end(expected[i].at))),
                  (std::vector<std::int32_t>{soldier->position.x, soldier->position.y, soldier->position.z}));
        EXPECT_EQ(expected[i].facing, soldier->rotation.y);
        EXPECT_EQ(2, soldier->GetFaction()) << "against the player's side, 1";
        EXPECT_EQ(0u, soldier->GetCharacterFlags() & Character::kCharacterPlayer);
        EXPECT_NE(0u, soldier->GetCharacterFlags() & Character::kCharacterKeepsAwareness);
        EXPECT_NE(0u, soldier->flags & GameObject::kFlagKeepOnGround);
        EXPECT_EQ(-1, soldier->words[Structs::Character::kFPArmsMetatype]);
        ASSERT_EQ(1, soldier->weaponMetatypes.count);
        EXPECT_EQ(kMetatypeRifle, soldier->weaponMetatypes.data[0]);
    }
}

// The outpost's soldiers carry what their AI reads: the store's guard runs
// the guard's automaton (standing at its post until it has a target it is
// aware of, then engaging, aiming and firing), the gallery's patrol the patrol's
// (its post and two legs first), whose route is its numbered points, placed
// last in the gmap and looped; both see and hit as their source says.
TEST_F(ContentReadBack, TheOutpostsSoldiersRunTheAutomatonOfTheirBehaviourWithTheirSenses)
{
    const Structs::WorldDescriptor world(Id("outpost_lvl"));
    const auto placed = FramedObjectRecords(world.GetWordList(86).data[0]);
    ASSERT_EQ(11u, placed.size()); // the player, two soldiers, two pick-ups, the way out, the checkpoint, the wind, two patrol points, the rifle
    struct Expected
    {
        const char* automaton;
        const char* profile;
        const char* route;
        std::vector<std::int32_t> stateTypes;
    };
    // Each behaviour's states, then dead and gone.
    const Expected expected[] = {{"soldier_guard_automat", "guard", "", {21, 14, 21, 21, 10, 21}},
                                 {"soldier_patrol_automat", "patrol", "gallery_guard_patrol%d",
                                  {14, 14, 14, 14, 21, 21, 10, 21}}};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto* soldier = dynamic_cast<const Structs::Character*>(placed[i + 1].get());
        ASSERT_NE(soldier, nullptr) << i;
        ASSERT_EQ(1, soldier->automatonIds.count) << i;
        EXPECT_EQ(Id(expected[i].automaton), soldier->automatonIds.data[0]) << i;
        EXPECT_STREQ(expected[i].profile, soldier->automatonProfileName) << i;
        // Its states' animations are its model's third-person clips.
        EXPECT_STREQ("tp_", soldier->automatonName) << i;
        EXPECT_STREQ(expected[i].route, soldier->initialTargetName ? soldier->initialTargetName : "") << i;
        EXPECT_EQ(*expected[i].route != '\0' ? 1 : 0, soldier->targetListLoops) << i;
        EXPECT_EQ(2500, soldier->words[Structs::Character::kSightRange]) << i;
        ASSERT_EQ(1, soldier->hitChances.count) << i;
        ASSERT_EQ(1, soldier->hitChanceDistances.count) << i;
        EXPECT_EQ(40, soldier->hitChances.data[0]) << i;
        EXPECT_EQ(2500, soldier->hitChanceDistances.data[0]) << i;
        EXPECT_GT(soldier->words[Structs::Character::kWeaponDamage], 0) << i;

        // The automaton loads through the game's state machine.
        GameObject owner(GameObject::kTypePlain, nullptr, nullptr, nullptr);
        StateAutomat machine(&owner, nullptr);
        machine.InitFromResource(soldier->automatonIds.data[0]);
        std::vector<std::int32_t> types;
        for (std::int32_t s = 0; s < machine.GetStateCount(); ++s)
            if (const StateAutomat::State* state = machine.GetState(s); state && state->m_record)
                types.push_back(state->m_record->type);
        EXPECT_EQ(expected[i].stateTypes, types) << i;
    }
    const char* points[] = {"gallery_guard_patrol0", "gallery_guard_patrol1"};
    const std::int32_t pointZ[] = {200, 800};
    for (std::size_t i = 0; i < 2; ++i) {
        const Structs::GameObjectBasic& point = *placed[i + 8];
        EXPECT_STREQ(points[i], point.name);
        EXPECT_EQ(GameObject::kTypePlain, point.typeId);
        EXPECT_EQ(kMetatypePatrolPoint, point.metatype);
        EXPECT_EQ((std::vector<std::int32_t>{2000, 400, pointZ[i]}),
                  (std::vector<std::int32_t>{point.position.x, point.position.y, point.position.z}));
    }
}

// The outpost's pick-ups follow its soldiers in its gmap: where they lie,
// what they give (the rifle's ammunition, item kind 0, or frag grenades,
// item kind 9) and how much, to whoever walks within their radius.
TEST_F(ContentReadBack, TheOutpostsPickupsGiveAmmunitionAndGrenadesWhereTheyLie)
{
    const Structs::WorldDescriptor world(Id("outpost_lvl"));
    const auto placed = FramedObjectRecords(world.GetWordList(86).data[0]);
    ASSERT_GE(placed.size(), 5u);
    struct Expected
    {
        const char* name;
        std::int32_t at[3];
        std::int32_t kind, amount;
    };
    const Expected expected[] = {{"corridor_rounds", {1300, 0, 500}, 0, 60}, {"store_grenades", {2300, 0, 100}, 9, 2}};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto* pickup = dynamic_cast<const Structs::PickableObject*>(placed[i + 3].get());
        ASSERT_NE(pickup, nullptr) << i;
        EXPECT_STREQ(expected[i].name, pickup->name);
        EXPECT_EQ(GameObject::kTypePickableObject, pickup->typeId);
        EXPECT_EQ((std::vector<std::int32_t>(std::begin(expected[i].at), std::end(expected[i].at))),
                  (std::vector<std::int32_t>{pickup->position.x, pickup->position.y, pickup->position.z}));
        ASSERT_EQ(1, pickup->pickupList1.count);
        ASSERT_EQ(1, pickup->pickupList2.count);
        EXPECT_EQ(expected[i].kind, pickup->pickupList1.data[0]);
        EXPECT_EQ(expected[i].amount, pickup->pickupList2.data[0]);
        EXPECT_GT(pickup->pickupValue, 0);
        EXPECT_EQ(0, pickup->firstPrefixCount) << "taken by whoever enters";
    }
}

// The outpost's rifle lies in the corridor, last in its gmap: a single
// weapon pick-up (the weapon rack's kind 4) of one slot holding the rifle's
// weapon id and rack icon with its rounds, putting out nothing, run by the
// automaton that waits for the player within reach and then hands the
// player the slot's weapon (action 296, argument 0).
TEST_F(ContentReadBack, TheOutpostsRifleLiesInTheCorridorAsASingleWeaponPickup)
{
    const Structs::WorldDescriptor world(Id("outpost_lvl"));
    const auto placed = FramedObjectRecords(world.GetWordList(86).data[0]);
    ASSERT_EQ(11u, placed.size());
    const auto* rifle = dynamic_cast<const Structs::WeaponRackZone*>(placed[10].get());
    ASSERT_NE(rifle, nullptr);
    EXPECT_STREQ("corridor_rifle", rifle->name);
    EXPECT_EQ(GameObject::kTypeWeaponRackAlt, rifle->typeId);
    EXPECT_EQ(kMetatypeWeaponPickup, rifle->metatype);
    EXPECT_EQ((std::vector<std::int32_t>{1450, 0, 500}),
              (std::vector<std::int32_t>{rifle->position.x, rifle->position.y, rifle->position.z}));
    EXPECT_EQ(-1, rifle->spawnedMetatype);
    const auto kinds = FramedObjectRecords(GameObjectManager::kMetatypesResource);
    ASSERT_GT(kinds.size(), static_cast<std::size_t>(kMetatypeRifle));
    const auto* weapon = dynamic_cast<const Structs::Weapon*>(kinds[kMetatypeRifle].get());
    ASSERT_NE(weapon, nullptr);
    ASSERT_EQ(1, rifle->slotRounds.count);
    ASSERT_EQ(1, rifle->slotIcons.count);
    ASSERT_EQ(1, rifle->slotWeaponIds.count);
    EXPECT_EQ(30, rifle->slotRounds.data[0]);
    EXPECT_EQ(weapon->rackIconFrame, rifle->slotIcons.data[0]);
    EXPECT_EQ(weapon->weaponId, rifle->slotWeaponIds.data[0]);
    ASSERT_EQ(1, rifle->automatonIds.count);
    EXPECT_EQ(Id("weapon_pickup_automat"), rifle->automatonIds.data[0]);
    EXPECT_NE(nullptr, dynamic_cast<const Structs::WeaponRackZone*>(kinds[kMetatypeWeaponPickup].get()));
}

// The outpost's mission as the in-game state loads it: the world record
// names its objectives file, a list that kills the store's guard, then the
// gallery's, then reaches the way out; the way out follows the pick-ups in
// the gmap, a trigger zone filling its box that watches the player and
// belongs to the last objective, which points the HUD's marker at it; the
// checkpoint's zone follows it.
TEST_F(ContentReadBack, TheOutpostsObjectivesKillBothSoldiersThenReachTheWayOut)
{
    const Structs::WorldDescriptor world(Id("outpost_lvl"));
    const std::int32_t file = world.GetWord(GameplayFields::kObjectives);
    EXPECT_EQ(Id("outpost_objectives"), file);
    ResStream stream(file);
    ASSERT_TRUE(stream.IsOpen());
    RecordReader in(&stream);
    ObjectiveEngine engine(nullptr);
    ASSERT_TRUE(engine.Read(in));
    EXPECT_EQ(0, in.Remaining());
    const auto* root = dynamic_cast<const ObjectiveList*>(engine.GetRoot());
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ("clear_the_outpost", root->GetRecord()->name);
    ASSERT_EQ(3, root->GetChildCount());
    struct Expected
    {
        std::int32_t completion;
        const char* target;
        std::int32_t linked;
    };
    const Expected expected[] = {{Objective::kCompletionKill, "store_guard", 0},
                                 {Objective::kCompletionKill, "gallery_guard", 0},
                                 {Objective::kCompletionReach, "way_out", 1}};
    for (std::int32_t i = 0; i < 3; ++i) {
        const Structs::ObjectivePure* record = root->GetChild(i)->GetRecord();
        EXPECT_EQ(Structs::ObjectivePure::kTypeObjective, record->type) << i;
        EXPECT_EQ(expected[i].completion, record->completion) << i;
        EXPECT_STREQ(expected[i].target, record->targetName) << i;
        EXPECT_EQ(1, record->showMarker) << i;
        ASSERT_EQ(expected[i].linked, record->linkedObjectCount) << i;
        if (expected[i].linked > 0) {
            EXPECT_STREQ(expected[i].target, record->linkedObjectNames[0]) << i;
        }
    }

    // The way out, then the checkpoint at the stairs' foot, which runs the
    // checkpoint automaton the tool made for the level.
    const auto placed = FramedObjectRecords(world.GetWordList(86).data[0]);
    ASSERT_GE(placed.size(), 7u);
    // A zone's size is its record's scale, which keeps it as x, z, y: the
    // checkpoint's box is 400 deep and 200 high.
    struct Zone
    {
        const char* name;
        std::int32_t at[3];
        std::int32_t size[3];
        std::int32_t automaton;
    };
    const Zone zones[] = {{"way_out", {1100, 500, 100}, {200, 200, 200}, -1},
                          {"stairs_foot", {2500, 100, 800}, {200, 400, 200}, Id("outpost_save_automat")}};
    EXPECT_GE(zones[1].automaton, 0);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto* zone = dynamic_cast<const Structs::TriggerZone*>(placed[i + 5].get());
        ASSERT_NE(zone, nullptr) << i;
        EXPECT_STREQ(zones[i].name, zone->name);
        EXPECT_EQ(GameObject::kTypeTriggerZone, zone->typeId);
        EXPECT_EQ(kMetatypeZone, zone->metatype);
        EXPECT_EQ((std::vector<std::int32_t>(std::begin(zones[i].at), std::end(zones[i].at))),
                  (std::vector<std::int32_t>{zone->position.x, zone->position.y, zone->position.z}));
        EXPECT_EQ((std::vector<std::int32_t>(std::begin(zones[i].size), std::end(zones[i].size))),
                  (std::vector<std::int32_t>{zone->scale.x, zone->scale.y, zone->scale.z}));
        ASSERT_EQ(1, zone->GetFirstPrefixCount());
        EXPECT_STREQ("Player", zone->GetFirstPrefix(0));
        EXPECT_EQ(0, zone->GetSecondPrefixCount());
        EXPECT_EQ(0, zone->Word(TriggerZone::kFieldShape)) << "the oriented box of its corners";
        EXPECT_EQ(-1, zone->Word(TriggerZone::kFieldFixedEvent)) << "events count who is inside";
        if (zones[i].automaton < 0) {
            EXPECT_EQ(0, zone->automatonIds.count);
        } else {
            ASSERT_EQ(1, zone->automatonIds.count);
            EXPECT_EQ(zones[i].automaton, zone->automatonIds.data[0]);
        }
    }
}

// The firing range's objective is its score: each step has its own text,
// the targets down while the next stands (west, middle, east), then the
// result once all three are down, while the way out is to be reached.
TEST_F(ContentReadBack, TheRangesStepsEachShowTheTargetsDown)
{
    const Structs::WorldDescriptor world(Id("range_lvl"));
    ResStream stream(world.GetWord(GameplayFields::kObjectives));
    ASSERT_TRUE(stream.IsOpen());
    RecordReader in(&stream);
    ObjectiveEngine engine(nullptr);
    ASSERT_TRUE(engine.Read(in));
    const auto* root = dynamic_cast<const ObjectiveList*>(engine.GetRoot());
    ASSERT_NE(root, nullptr);
    StringTable strings;
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
    const std::pair<const char*, const char*> expected[] = {{"target_west", "Targets down: 0 of 3"},
                                                            {"target_middle", "Targets down: 1 of 3"},
                                                            {"target_east", "Targets down: 2 of 3"},
                                                            {"range_door", "Range clear: 3 of 3"}};
    ASSERT_EQ(4, root->GetChildCount());
    for (std::int32_t i = 0; i < 4; ++i) {
        const Structs::ObjectivePure* record = root->GetChild(i)->GetRecord();
        EXPECT_STREQ(expected[i].first, record->targetName) << i;
        EXPECT_STREQ(expected[i].second, strings.GetString(record->textId)) << i;
    }
}

// The outpost's ambience follows the checkpoint in its gmap: an ambient sound in the hall
// looping the wind (its sound's number among the sounds), its ring reaching
// the farthest corner of the outpost (the stairwell's top far corner), at
// full level for 1000 units around it.
TEST_F(ContentReadBack, TheOutpostsWindLoopsFromTheHallAllOverTheLevel)
{
    std::vector<std::string> errors;
    ContentSources sources;
    ASSERT_TRUE(sources.Read(Sources().string(), errors));
    const auto wind = std::find_if(sources.sounds.begin(), sources.sounds.end(),
                                   [](const ContentSources::Sound& sound) { return sound.record.label == "wind_loop"; });
    ASSERT_NE(wind, sources.sounds.end());
    const Structs::WorldDescriptor world(Id("outpost_lvl"));
    const auto placed = FramedObjectRecords(world.GetWordList(86).data[0]);
    ASSERT_EQ(11u, placed.size());
    const auto* ambience = dynamic_cast<const Structs::AmbientSound*>(placed[7].get());
    ASSERT_NE(ambience, nullptr);
    EXPECT_STREQ("wind", ambience->name);
    EXPECT_EQ(GameObject::kTypeAmbientSound, ambience->typeId);
    EXPECT_EQ(kMetatypeAmbience, ambience->metatype);
    EXPECT_EQ((std::vector<std::int32_t>{500, 200, 500}),
              (std::vector<std::int32_t>{ambience->position.x, ambience->position.y, ambience->position.z}));
    EXPECT_EQ(wind - sources.sounds.begin(), ambience->soundId);
    EXPECT_EQ(0, ambience->innerRadius);
    // From (500, 200, 500) to (2800, 700, 0) or (2800, 700, 1000).
    EXPECT_EQ(2407, ambience->outerRadius);
    EXPECT_EQ(1000, ambience->attenuationDistance);
    EXPECT_EQ(-1, ambience->repeatDelayMin) << "it loops";
    EXPECT_EQ(-1, ambience->repeatDelayMax);
}

// Every made level gives its rooms a fog range (far beyond near), the
// World's defaults where the source names none.
TEST_F(ContentReadBack, EveryLevelGivesTheFogARange)
{
    constexpr std::int32_t kFogFar = 24;
    constexpr std::int32_t kFogNear = 26;
    for (const char* name : {"outpost_lvl", "bunker_lvl", "range_lvl", "warren_lvl", "outpost_mp_lvl"}) {
        const std::int32_t id = Id(name);
        ASSERT_GE(id, 0) << name;
        const Structs::WorldDescriptor world(id);
        ASSERT_TRUE(world.IsLoaded()) << name;
        EXPECT_EQ(500, world.GetWord(kFogNear)) << name;
        EXPECT_EQ(20000, world.GetWord(kFogFar)) << name;
    }
}

// The outpost's multiplayer map: a level of its own that the story lists
// among the multiplayer maps, whose record says it is one, names the
// player's kind for the World to make and has the outpost's geometry made
// again under its own name; its gmap places no character: each team's spawn
// points, where they stand and facing their way, serving every mode, then
// the outpost's pick-ups.
TEST_F(ContentReadBack, TheOutpostsMultiplayerMapPlacesEachTeamsSpawnPointsAndItsPickups)
{
    const std::int32_t map = Id("outpost_mp_lvl");
    ASSERT_GE(map, 0);
    Structs::Story story;
    {
        ResStream stream(Structs::Story::kResourceId);
        RecordReader in(&stream);
        ASSERT_TRUE(story.Read(in));
    }
    ASSERT_EQ(1, story.multiplayerMapCount);
    const Structs::Chapter* listed = story.GetMultiplayerMap(0);
    ASSERT_NE(listed, nullptr);
    ASSERT_EQ(1, listed->GetMapCount());
    EXPECT_EQ(map, listed->GetWorldId(0));

    const Structs::WorldDescriptor world(map);
    ASSERT_TRUE(world.IsLoaded());
    EXPECT_EQ(1, world.GetWord(GameplayFields::kMultiplayer));
    EXPECT_EQ(kMetatypePlayer, world.GetWord(98));
    StringTable strings;
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
    EXPECT_EQ("Outpost (multiplayer)", std::string(strings.GetString(world.GetWord(GameplayFields::kNameId))));
    const std::pair<std::int32_t, const char*> lists[] = {{99, "outpost_mp_nav"}, {92, "outpost_mp_bsdb"},
                                                          {86, "outpost_mp_gmap"}};
    for (const auto& [position, name] : lists) {
        const Structs::WordArray list = world.GetWordList(position);
        ASSERT_EQ(1, list.count) << name;
        EXPECT_EQ(Id(name), list.data[0]) << name;
    }
    for (const char* made : {"outpost_mp_mesh", "outpost_mp_room", "outpost_mp_light_bsdb"})
        EXPECT_GE(Id(made), 0) << made;
    EXPECT_NE(Id("outpost_nav"), Id("outpost_mp_nav"));

    const auto placed = FramedObjectRecords(world.GetWordList(86).data[0]);
    ASSERT_EQ(8u, placed.size());
    struct Expected
    {
        const char* name;
        std::int32_t at[3];
        std::int32_t facing, team;
    };
    const Expected spawns[] = {{"hall_west", {400, 0, 500}, 270, 0},   {"hall_middle", {600, 0, 500}, 270, 0},
                               {"hall_east", {800, 0, 500}, 270, 0},   {"store_west", {1800, 0, 500}, 90, 1},
                               {"store_middle", {2000, 0, 500}, 90, 1}, {"store_east", {2200, 0, 500}, 90, 1}};
    for (std::size_t i = 0; i < 6; ++i) {
        const auto* spawn = dynamic_cast<const Structs::SpawnPointMP*>(placed[i].get());
        ASSERT_NE(spawn, nullptr) << i;
        EXPECT_STREQ(spawns[i].name, spawn->name);
        EXPECT_EQ(SpawnPointMP::kTypeSpawnPointMP, spawn->typeId);
        EXPECT_EQ(World::kTeamSpawnMetatype, spawn->metatype) << "dealt out at a match's start";
        EXPECT_EQ((std::vector<std::int32_t>(std::begin(spawns[i].at), std::end(spawns[i].at))),
                  (std::vector<std::int32_t>{spawn->position.x, spawn->position.y, spawn->position.z}));
        EXPECT_EQ(spawns[i].facing, spawn->rotation.y);
        EXPECT_EQ(0x3ff, spawn->values[1]) << "every game mode";
        EXPECT_EQ(spawns[i].team, spawn->values[2]);
    }
    for (std::size_t i = 6; i < 8; ++i) {
        const auto* pickup = dynamic_cast<const Structs::PickableObject*>(placed[i].get());
        ASSERT_NE(pickup, nullptr) << i;
        EXPECT_STREQ(i == 6 ? "corridor_rounds" : "store_grenades", pickup->name);
    }
}

// The outpost's multiplayer map in a World: its gmap's spawn points
// register with the World as they load, and the start of a match deals each
// team its own three, each once, before it falls back to the team's first.
TEST_F(ContentReadBack, TheOutpostsMultiplayerMapDealsEachTeamItsOwnSpawnPoints)
{
    GameObjectManager::RegisterBuiltKinds();
    World world;
    world.m_objectManager = new GameObjectManager(&world);
    const Structs::WorldDescriptor record(Id("outpost_mp_lvl"));
    ASSERT_EQ(1, record.GetWordList(86).count);
    world.m_objectManager->LoadGmap(record.GetWordList(86).data[0]);
    world.CollectMultiplayerLists();
    world.StartMP();
    ASSERT_EQ(6, world.m_spawnPointCount);
    const std::set<std::string> teams[2] = {{"hall_west", "hall_middle", "hall_east"},
                                            {"store_west", "store_middle", "store_east"}};
    for (std::int32_t team = 0; team < 2; ++team) {
        std::set<std::string> dealt;
        for (int i = 0; i < 3; ++i) {
            GameObject* point = world.TakeTeamSpawnPoint(0, team);
            ASSERT_NE(point, nullptr) << team;
            dealt.insert(point->GetName());
        }
        EXPECT_EQ(teams[team], dealt);
        GameObject* fallback = world.TakeTeamSpawnPoint(0, team);
        ASSERT_NE(fallback, nullptr);
        EXPECT_STREQ(team == 0 ? "hall_west" : "store_west", fallback->GetName());
    }
}

// The outpost's multiplayer map in a World: its pools make one character of
// each outfit, of the metatypes the World finds by the map's name, and the
// World hands out each outfit's own, never the local player's kind; another
// outfit, or a level without them, gets none.
TEST_F(ContentReadBack, TheOutpostsMultiplayerMapHandsOutOneCharacterPerOutfit)
{
    GameObjectManager::RegisterBuiltKinds();
    World world;
    world.m_objectManager = new GameObjectManager(&world);
    const Structs::WorldDescriptor record(Id("outpost_mp_lvl"));
    std::int32_t count = 0;
    const Structs::PoolEntryM_* pools = record.GetMetatypePools(88, count);
    // The outfits' characters, then the rifle's impact marks.
    ASSERT_EQ(WorldSynchronizer::kOutfitCount + 1, count);
    EXPECT_EQ(kMetatypeImpact, pools[count - 1].metatype);
    GameObjectManager::OpenMetatypesFile(GameObjectManager::kMetatypesResource);
    world.m_slaveMetatype = GameObjectManager::FindMetatypeByPrefix("SlaveMPoutpost_mp_00");
    ASSERT_GE(world.m_slaveMetatype, kMetatypeCount);
    for (std::int32_t i = 0; i < WorldSynchronizer::kOutfitCount; ++i) {
        EXPECT_EQ(1, pools[i].count) << i;
        EXPECT_EQ(world.m_slaveMetatype + i, pools[i].metatype) << i;
        world.m_objectManager->CreatePooledObject(pools[i].metatype);
    }
    GameObjectManager::CloseMetatypesFile(false);

    std::set<GameObject*> handedOut;
    for (std::int32_t outfit = 0; outfit < WorldSynchronizer::kOutfitCount; ++outfit) {
        GameObject* character = world.GetMultiplayerCharacter(outfit);
        ASSERT_NE(character, nullptr) << outfit;
        ASSERT_NE(character->AsCharacter(), nullptr) << outfit;
        EXPECT_EQ(world.m_slaveMetatype + outfit, character->m_metatype);
        EXPECT_FALSE(character->IsPlayer()) << "taken for the main character";
        EXPECT_TRUE(character->IsInactive()) << "waits for its player";
        // The faction the player's fights: the player's awareness tracks it.
        EXPECT_EQ(2, character->GetRecordFaction()) << outfit;
        // A humanoid by its body's head bone, as a remote player must be on
        // every device: neither the player flag nor first-person arms.
        EXPECT_TRUE(character->AsCharacter()->IsHumanoid()) << outfit;
        EXPECT_NE(nullptr, character->AsCharacter()->headBone) << outfit;
        // Driven by its player's device: the records that device sends move
        // it and put the weapon in its hand (before, it kept the place it
        // was spawned at and no weapon, and shots here judged it as a bot).
        // A pooled character waits with no flags; the synchroniser hands it
        // out with its record's.
        EXPECT_NE(0u, character->m_initialFlags & GameObject::kFlagHumanControlled) << outfit;
        character->m_flags = character->m_initialFlags;
        // Alive, as its spawn leaves it (a dead one keeps its place).
        character->AsCharacter()->health = 100.0f;
        EXPECT_TRUE(character->IsLivingHumanPlayer()) << outfit;
        EXPECT_FALSE(character->IsLivingAIHumanoid()) << outfit;
        Character* body = character->AsCharacter();
        body->CreateNetworkState();
        ASSERT_NE(nullptr, body->GetNetworkState());
        ASSERT_EQ(Character::kNetworkStateMoving, body->GetNetworkStateSize());
        ASSERT_GT(body->weaponCount, 0) << outfit;
        // x 2345, z -1567 (little-endian 16-bit words), health 100, weapon 0.
        const std::uint8_t record[Character::kNetworkStateMoving] = {0x29, 0x09, 0xE1, 0xF9, 100, 0, 0, 0, 0, 128};
        std::memcpy(body->GetNetworkState(), record, sizeof(record));
        EXPECT_TRUE(body->ReadNetworkSnapshot(body->GetNetworkState(), sizeof(record))) << outfit;
        EXPECT_FLOAT_EQ(2345.0f, character->GetPosition().X) << outfit;
        EXPECT_FLOAT_EQ(-1567.0f, character->GetPosition().Z) << outfit;
        EXPECT_EQ(0, body->currentWeaponIndex) << outfit;
        handedOut.insert(character);
    }
    EXPECT_EQ(static_cast<std::size_t>(WorldSynchronizer::kOutfitCount), handedOut.size());
    EXPECT_EQ(nullptr, world.GetMultiplayerCharacter(-1));
    EXPECT_EQ(nullptr, world.GetMultiplayerCharacter(WorldSynchronizer::kOutfitCount));
    world.m_slaveMetatype = -1;
    EXPECT_EQ(nullptr, world.GetMultiplayerCharacter(0)) << "a level without outfit characters";
}

// The outpost's collision as the physics world builds it from the level
// mesh the tool wrote: rays meet each room's floor, ceiling and walls where
// the main map draws them, and pass through the doorways.
TEST_F(ContentReadBack, TheOutpostsCollisionClosesItsRoomsButForThePortals)
{
    const std::int32_t mesh = Id("outpost_mesh");
    ASSERT_GE(mesh, 0);
    const float bounds[6] = {-1000, -1000, -1000, 4000, 2000, 2000};
    PhysicsManager manager(bounds);
    PhysicsEnvironmentMesh* collision = manager.GetEnvironmentMesh();
    ASSERT_TRUE(collision->LoadMeshes(mesh));
    EXPECT_EQ(6, collision->GetPartCount());
    collision->Compile(-1, false);
    ASSERT_TRUE(collision->IsCompiled());

    const struct
    {
        const char* what;
        float from[3];
        float vector[3];
        // -1: no hit along the ray.
        float distance;
    } kRays[] = {
        {"the hall's floor", {500, 250, 500}, {0, -1000, 0}, 250},
        {"the hall's ceiling", {500, 100, 500}, {0, 1000, 0}, 200},
        {"the gallery's floor over the store", {2000, 650, 500}, {0, -1000, 0}, 250},
        {"the store's ceiling under the gallery", {2000, 100, 500}, {0, 1000, 0}, 200},
        {"the hall's east wall", {900, 100, 200}, {400, 0, 0}, 100},
        {"the wall over the hall's doorway", {900, 250, 500}, {400, 0, 0}, 100},
        {"through the doorway along the corridor", {900, 100, 500}, {600, 0, 0}, -1},
        {"the corridor's side wall", {1300, 100, 500}, {0, 0, 300}, 100},
        {"halfway up the stairs", {2700, 650, 600}, {0, -1000, 0}, 450},
        {"the landing", {2500, 650, 150}, {0, -1000, 0}, 250},
        {"under the landing, the floor", {2500, 250, 150}, {0, -1000, 0}, 250},
        {"from the landing through the gallery's door", {2500, 500, 200}, {-300, 0, 0}, -1},
        {"the stairwell's wall beside the door", {2500, 500, 500}, {-300, 0, 0}, 100},
    };
    for (const auto& ray : kRays) {
        float distance = -1.0f, triangle[9], point[3];
        const bool hit = manager.CastRayClosest(ray.from, ray.vector, &distance, triangle, point, nullptr, 2);
        EXPECT_EQ(ray.distance >= 0, hit) << ray.what;
        if (hit && ray.distance >= 0) {
            EXPECT_NEAR(ray.distance, distance, 0.5f) << ray.what;
        }
    }
}

namespace {

// Two rooms side by side, the second taller, joined by a doorway in the
// wall between them; a third room on top of the first.
ContentSources::Level TwoRoomLevel()
{
    ContentSources::Level level;
    level.name = "test";
    level.rooms.push_back({"west", {{0, 0, 0}, {400, 300, 400}}, ""});
    level.rooms.push_back({"east", {{400, 0, 0}, {800, 500, 400}}, ""});
    level.rooms.push_back({"upper", {{0, 300, 0}, {400, 600, 400}}, ""});
    ContentSources::Portal door;
    door.name = "door";
    door.rooms[0] = 0;
    door.rooms[1] = 1;
    door.box = {{390, 0, 100}, {410, 200, 300}};
    level.portals.push_back(door);
    for (const char* name : ContentSources::kSurfaceNames)
        level.surfaces.push_back({name, {}, ""});
    return level;
}

// Whether a quad of the node covers the point (on its plane, inside its
// rectangle), and the area the node's quads of a material cover.
bool Covers(const contentkit::SceneTopNode& node, const float point[3])
{
    for (const contentkit::SceneQuad& quad : node.quads) {
        bool inside = true;
        for (int axis = 0; axis < 3 && inside; ++axis) {
            float low = quad.corners[0][axis], high = low;
            for (const auto& corner : quad.corners) {
                low = std::min(low, corner[axis]);
                high = std::max(high, corner[axis]);
            }
            inside = point[axis] >= low && point[axis] <= high;
        }
        if (inside)
            return true;
    }
    return false;
}

float Area(const contentkit::SceneTopNode& node, std::uint32_t material)
{
    float area = 0.0f;
    for (const contentkit::SceneQuad& quad : node.quads) {
        if (quad.material != material)
            continue;
        float size[3];
        for (int axis = 0; axis < 3; ++axis) {
            float low = quad.corners[0][axis], high = low;
            for (const auto& corner : quad.corners) {
                low = std::min(low, corner[axis]);
                high = std::max(high, corner[axis]);
            }
            size[axis] = high - low;
        }
        area += size[0] * size[1] + size[1] * size[2] + size[0] * size[2];
    }
    return area;
}

} // namespace

// A room's surfaces close it on every side but its portals: the doorway is
// cut out of the wall on both sides (the taller room keeps the wall above
// and around it), floors and ceilings are whole, every face looks into its
// room, and the portal's hidden node spans the opening.
TEST(LevelScene, RoomsAreClosedButForTheirPortalsAndFaceInward)
{
    const ContentSources::Level level = TwoRoomLevel();
    contentkit::SceneSpec spec = LevelScene(level, {});
    ASSERT_EQ(4u, spec.nodes.size());
    EXPECT_EQ(3u, spec.materials.size());
    const contentkit::SceneTopNode& west = spec.nodes[0];
    const contentkit::SceneTopNode& east = spec.nodes[1];
    EXPECT_EQ("room_west", west.name);
    EXPECT_EQ("portal_west_east", spec.nodes[3].name);
    EXPECT_FALSE(spec.nodes[3].visible);

    const struct
    {
        const contentkit::SceneTopNode* node;
        float point[3];
        bool covered;
    } kPoints[] = {
        {&west, {400, 100, 200}, false}, // the doorway
        {&east, {400, 100, 200}, false},
        {&west, {400, 250, 200}, true},  // above it
        {&east, {400, 400, 200}, true},  // above the west room's height
        {&east, {400, 100, 50}, true},   // beside it
        {&west, {0, 100, 200}, true},    // the far wall
        {&west, {200, 0, 200}, true},    // floor and ceiling
        {&west, {200, 300, 200}, true},
        {&east, {600, 500, 200}, true},
    };
    for (const auto& p : kPoints)
        EXPECT_EQ(p.covered, Covers(*p.node, p.point))
            << p.node->name << " at " << p.point[0] << " " << p.point[1] << " " << p.point[2];

    // Walls: four sides less the doorway (200 x 200); floor and ceiling whole.
    EXPECT_FLOAT_EQ(4 * 400 * 300 - 200 * 200, Area(west, 1));
    EXPECT_FLOAT_EQ(400 * 400, Area(west, 0));
    EXPECT_FLOAT_EQ(400 * 400, Area(west, 2));
    EXPECT_FLOAT_EQ(4 * 400 * 500 - 200 * 200, Area(east, 1));

    for (std::size_t r = 0; r < level.rooms.size(); ++r) {
        const ContentSources::Box& box = level.rooms[r].box;
        for (const contentkit::SceneQuad& quad : spec.nodes[r].quads) {
            float toCentre = 0.0f;
            for (int axis = 0; axis < 3; ++axis)
                toCentre += quad.normal[axis] *
                            ((box.low[axis] + box.high[axis]) / 2.0f - quad.corners[0][axis]);
            EXPECT_GT(toCentre, 0.0f) << spec.nodes[r].name;
        }
    }
}

// The surface pictures: a checker alternates its two colours by cell, brick
// courses sit in mortar and vary their shade, grain stays between its two
// colours; a seed makes the same picture again and another seed another;
// what the PNG holds is the picture; numbers that make no picture make no
// file.
TEST(ProceduralTextures, PatternsShowTheirColoursAndRepeatBySeed)
{
    using contentkit::TexturePattern;
    const auto pixel = [](const gametest::Bytes& p, std::uint32_t size, std::uint32_t x, std::uint32_t y) {
        const std::size_t at = (static_cast<std::size_t>(y) * size + x) * 4;
        return static_cast<std::uint32_t>(p[at + 3]) << 24 | static_cast<std::uint32_t>(p[at]) << 16 |
               static_cast<std::uint32_t>(p[at + 1]) << 8 | p[at + 2];
    };
    const auto distinct = [](const gametest::Bytes& p) {
        std::vector<std::uint32_t> colours;
        for (std::size_t i = 0; i + 3 < p.size(); i += 4)
            colours.push_back(static_cast<std::uint32_t>(p[i]) << 16 | static_cast<std::uint32_t>(p[i + 1]) << 8 |
                              p[i + 2]);
        std::sort(colours.begin(), colours.end());
        return static_cast<std::size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
    };

    contentkit::TextureSpec checker;
    checker.pattern = TexturePattern::Checker;
    checker.size = 64;
    checker.cells = 4;
    checker.first = 0xFF102030;
    checker.second = 0xFFA0B0C0;
    const gametest::Bytes squares = contentkit::TexturePixels(checker);
    ASSERT_EQ(64u * 64 * 4, squares.size());
    EXPECT_EQ(checker.first, pixel(squares, 64, 0, 0));
    EXPECT_EQ(checker.second, pixel(squares, 64, 16, 0));
    EXPECT_EQ(checker.second, pixel(squares, 64, 0, 16));
    EXPECT_EQ(checker.first, pixel(squares, 64, 63, 63));
    EXPECT_EQ(2u, distinct(squares));

    contentkit::TextureSpec brick = checker;
    brick.pattern = TexturePattern::Brick;
    brick.first = 0xFFA0462E;
    brick.second = 0xFFC8C0B0;
    const gametest::Bytes courses = contentkit::TexturePixels(brick);
    EXPECT_EQ(brick.second, pixel(courses, 64, 5, 0)) << "mortar along the course";
    EXPECT_EQ(brick.second, pixel(courses, 64, 0, 5)) << "mortar between bricks";
    EXPECT_NE(pixel(courses, 64, 8, 8), pixel(courses, 64, 8, 24)) << "shades vary by brick";
    EXPECT_GT(distinct(courses), 3u);

    contentkit::TextureSpec noise = checker;
    noise.pattern = TexturePattern::Noise;
    noise.first = 0xFF202020;
    noise.second = 0xFFE0E0E0;
    const gametest::Bytes grain = contentkit::TexturePixels(noise);
    EXPECT_GT(distinct(grain), 20u);
    for (std::size_t i = 0; i < grain.size(); i += 4)
        ASSERT_TRUE(grain[i] >= 0x20 && grain[i] <= 0xE0) << i;
    EXPECT_EQ(grain, contentkit::TexturePixels(noise));
    noise.seed = 2;
    EXPECT_NE(grain, contentkit::TexturePixels(noise));

    for (const contentkit::TextureSpec& spec : {checker, brick, noise}) {
        const gametest::Bytes png = contentkit::TexturePng(spec);
        std::uint32_t width = 0, height = 0;
        gametest::Bytes pixels;
        ASSERT_TRUE(DecodePng(std::string(png.begin(), png.end()), width, height, pixels));
        EXPECT_EQ(64u, width);
        EXPECT_EQ(64u, height);
        EXPECT_EQ(contentkit::TexturePixels(spec), pixels);
    }

    const struct
    {
        std::uint32_t size, cells;
    } kRefused[] = {{100, 4}, {4, 1}, {2048, 8}, {64, 0}, {64, 33}};
    for (const auto& r : kRefused) {
        contentkit::TextureSpec bad = checker;
        bad.size = r.size;
        bad.cells = r.cells;
        EXPECT_TRUE(contentkit::TexturePixels(bad).empty()) << r.size << " " << r.cells;
        EXPECT_TRUE(contentkit::TexturePng(bad).empty()) << r.size << " " << r.cells;
    }
}
