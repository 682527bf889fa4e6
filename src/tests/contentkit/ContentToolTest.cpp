// The content tool over the game's own sources: every resource it writes is
// read back by the game's readers without a complaint; sources it must refuse
// are named with file and line, and then nothing is written.

#include <gtest/gtest.h>

#include "RecordingLogger.h"
#include "ai/NavMesh.h"
#include "ai/NavMeshEdge.h"
#include "ai/NavMeshPathFindingNode.h"
#include "level/SceneRoomMap.h"
#include "resources/DataStream.h"
#include "automat/SA_State.h"
#include "automat/StateAutomat.h"
#include "graphics/PostEffectsFixture.h"
#include "makecontent/MakeContent.h"
#include "objects/GameObjectManager.h"
#include "records/Chapter.h"
#include "records/MPGamePreset.h"
#include "records/RecordList.h"
#include "records/RecordReader.h"
#include "records/Story.h"
#include "records/WorldDescriptor.h"
#include "resources/FileManager.h"
#include "resources/ResStream.h"
#include "shell/GameplayFields.h"
#include "shell/StringTable.h"
#include "shell/iFPS.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/ResourceFixtures.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFileManager.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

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

// A copy of the game's sources and an output folder, both removed after.
class ContentTool : public ::testing::Test
{
protected:
    ContentTool()
    {
        char pattern[] = "/tmp/arkwarden-content-XXXXXX";
        if (::mkdtemp(pattern))
            m_root = pattern;
        fs::copy(ARKWARDEN_GAME_SOURCES_DIR, Sources(), fs::copy_options::recursive);
    }
    ~ContentTool() override
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    fs::path Sources() const { return fs::path(m_root) / "sources"; }
    fs::path Data() const { return fs::path(m_root) / "data"; }
    fs::path Share() const { return fs::path(m_root) / "share"; }

    bool Make(std::vector<std::string>& errors)
    {
        return MakeContent(Sources().string(), Data().string(), Share().string(), errors);
    }

    std::string m_root;
};

struct Refusal
{
    const char* file;
    // The text replaced (empty: the replacement is appended).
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
    {"states.txt", "movies = -1 -1 -1", "movies = -1 -1", "movies = -1 -1", "a main menu names its three movies"},
    {"states.txt", "", "[scene intro]\n", "[scene intro]", "unknown kind \"scene\" of the states"},
    {"states.txt", "", "just words\n", "just words", "expected \"[kind name]\" or \"key = value\""},
    {"story.txt", "levels = training", "levels = training nowhere", "levels = training", "no level is named \"nowhere\""},
    {"story.txt", "name = levels.training_name", "name = levels.nothing", "levels.nothing",
     "no string \"levels.nothing\" in the English strings"},
    {"story.txt", "name = levels.training_name", "name = \"Training\"", "name = \"Training\"",
     "\"name\" must be a string reference \"pack.entry\""},
    {"story.txt", "[chapter first]", "[episode first]", "[episode first]", "unknown kind \"episode\" of the story"},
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
    {"levels/outpost.txt", "[start player]\nat = 500 0 500\n", "", "[level outpost]",
     "the level \"outpost\" has rooms but no [start player]"},
    {"levels/outpost.txt", "[level outpost]", "[room early]\nbox = 0 0 0 100 100 100\n[level outpost]", "[room early]",
     "a room follows the [level] it belongs to"},
    {"levels/outpost.txt", "", "[room huge]\nbox = 0 1000 0 30000 1300 30000\n", "[level outpost]",
     "the level's floors make more than 32767 navigation triangles"},
    {"levels/outpost.txt", "", "[room far]\nbox = 300000 0 300000 300100 300 300100\n", "[level outpost]",
     "the level's rooms span more than 4194304 cells of the grid"},
    {"presets.txt", "values = 0 10", "values = 0 10 20", "values =", "a preset holds two values"},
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
    {"sounds/sounds.txt", "[level outpost]", "[level cellar]", "[level cellar]", "no level is named \"cellar\""},
    {"sounds/sounds.txt", "loop = yes\nmusic = yes", "loop = no\nmusic = yes", "[sound outpost_music]",
     "music is a loop"},
    {"sounds/reverb.txt", "wet_level = 0.15\n", "", "[reverb exterior]", "the reverb \"exterior\" lacks \"wet_level\""},
    {"sounds/reverb.txt", "[reverb small]", "[reverb tiny]", "# The reverb presets", "no reverb preset \"small\" is given"},
    {"hud/hud.txt", "type = button", "type = slider", "type = slider", "\"slider\" is no control type (display, button)"},
    {"hud/hud.txt", "clip = reticle", "clip = crosshair", "clip = crosshair", "no clip \"crosshair\" is given before it"},
    {"hud/hud.txt", "parent = top_health_bar\nrect", "parent = health_top\nrect", "parent = health_top",
     "no clip \"health_top\" is given before it"},
    {"hud/hud.txt", "rect = 0 0 300 12 220 60 40 255", "rect = 0 0 300 12 220 60 400 255", "rect = 0 0 300 12 220",
     "a rect is x y w h (w and h above 0) and a colour r g b a of 0 to 255"},
    {"hud/hud.txt", "[clip menu_always_visible]\nmovie = hud", "[clip menu_always_visible]\nmovie = hud\nparent = hud",
     "[clip menu_always_visible]", "a clip names its movie or its parent clip, not both"},
    {"hud/hud.txt", "", "[control spare]\ntype = display\nclip = hud\nsize = 10 10\n", "[control spare]",
     "the layout has one root control: the others name their parent"},
    {"strings/en.txt", "title = \"Arkwarden\"", "title = Arkwarden", "title =", "\"title\" must be a quoted text"},
    {"strings/en.txt", "title = \"Arkwarden\"", "title = \"Ark\\warden\"", "title =", "\"title\" must be a quoted text"},
    {"desktop.txt", "size = 64", "size = 8", "[icon arkwarden]", "an icon is 16 to 512 pixels a side"},
    {"effects/ShadowBlob.json", "\"BlendEnable\": true", "\"BlendEnable\": \"yes\"", "\"BlendEnable\"",
     "render state \"BlendEnable\" must be"},
};

class ContentToolRefusal : public ContentTool, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(ContentToolRefusal, NamesFileAndLineAndLeavesTheOldOutput)
{
    const Refusal& refusal = GetParam();
    const fs::path file = Sources() / refusal.file;
    std::string text = ReadText(file);
    if (*refusal.old == '\0') {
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

INSTANTIATE_TEST_SUITE_P(Sources, ContentToolRefusal, ::testing::ValuesIn(kRefusals));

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

// The data folder as the game opens it: the written archives in a data
// folder of the game's file system, and the resource index over them.
class ContentReadBack : public ContentTool
{
protected:
    void SetUp() override
    {
        std::vector<std::string> errors;
        ASSERT_TRUE(Make(errors)) << (errors.empty() ? "" : errors.front());
        for (const auto& entry : fs::directory_iterator(Data())) {
            const std::string text = ReadText(entry.path());
            m_files.Write(entry.path().filename().string(), gametest::Bytes(text.begin(), text.end()));
            ASSERT_TRUE(m_files.FileSystem().addZipArchive(entry.path().filename().c_str(), 0));
        }
        FileManager::Create();
    }
    void TearDown() override { FileManager::Destroy(); }

    static std::int32_t Id(const char* name) { return FileManager::s_mgr->FindFile(name); }

    gametest::GameFiles m_files;
};

// What the game's readers made of the resources, read while the console is
// captured and checked after it.
struct ReadBack
{
    std::int32_t count = 0;
    std::int32_t machine = -1, story = -1, presets = -1, metatypes = -1, training = -1, range = -1;
    std::string trainingFolder;
    bool folderFound = false;
    std::int32_t folderFiles = 0;
    std::vector<std::int32_t> stateTypes;
    std::vector<std::int32_t> transitionCounts;
    bool storyRead = false;
    std::int32_t chapters = 0, maps = 0, briefing = 0, debriefing = 0, chapterMaps = 0, chapterWorld = -1;
    std::int32_t chapterName = -1, chapterLoading = -1;
    std::int32_t presetCount = 0, presetValue2 = 0;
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
    // each with a way out.
    EXPECT_EQ((std::vector<std::int32_t>{9, 5, 3, 4, 7, 2, 8}), got.stateTypes);
    for (std::int32_t transitions : got.transitionCounts)
        EXPECT_GT(transitions, 0);

    EXPECT_TRUE(got.storyRead);
    EXPECT_TRUE(got.recordsIntact);
    EXPECT_EQ(1, got.chapters);
    EXPECT_EQ(0, got.maps);
    EXPECT_EQ(-1, got.briefing);
    EXPECT_EQ(-1, got.debriefing);
    EXPECT_EQ(1, got.chapterMaps);
    EXPECT_EQ(got.training, got.chapterWorld);
    // The firing range is a level outside the campaign.
    ASSERT_GE(got.range, 0);
    EXPECT_NE(got.range, got.chapterWorld);
    EXPECT_EQ(1, got.presetCount);
    EXPECT_EQ(10, got.presetValue2);

    EXPECT_TRUE(got.worldLoaded);
    EXPECT_EQ(0, got.worldMultiplayer);
    EXPECT_EQ(-1, got.worldDecoration);
    EXPECT_EQ(0, got.metatypeCount);
    EXPECT_EQ(-1, got.loadingMusic);
    EXPECT_EQ(-1, got.loadingPicture);
    EXPECT_EQ(-1, got.cardCharacter);
    EXPECT_EQ(-1, got.cardTime);
    EXPECT_EQ(3000, got.cardDisplayTime);

    EXPECT_TRUE(got.languageLoaded);
    EXPECT_EQ("Training ground", got.levelName);
    EXPECT_EQ("Learn to move, aim and fire.", got.levelDescription);
    EXPECT_EQ("The training ground is loading.", got.chapterLoadingText);
    EXPECT_EQ("Training ground", got.chapterNameText);
    EXPECT_EQ("Training ground", got.cardTitleText);
    EXPECT_EQ("Training camp", got.cardPositionText);
    EXPECT_EQ("Firing range", got.rangeName);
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
        if (line.first.find("sphere_normal_tga") == std::string::npos)
            EXPECT_LT(line.second, 3) << line.first;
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

} // namespace

// The outpost's geometry as the World's loading reads it: its record names
// the navigation mesh the tool made of its floors, which the game's reader
// takes whole; the ground storey's rooms are one walkable piece, and the
// upper storey, reached by no ramp yet, stays apart from it.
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
    // Two triangles a 100-unit floor cell: hall 100, corridor 12, store 80,
    // stairwell 40, gallery 80, lookout 24.
    ASSERT_EQ(2 * (100 + 12 + 80 + 40 + 80 + 24), mesh.GetNodeCount());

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
    const std::int32_t gallery = root(nodeAt(2000, 400, 500));
    EXPECT_NE(hall, gallery);
    EXPECT_EQ(gallery, root(nodeAt(1300, 400, 200))) << "lookout";
    for (std::int32_t n = 0; n < mesh.GetNodeCount(); ++n) {
        const float y = mesh.GetNode(n)->GetPosition().Y;
        EXPECT_TRUE(y == 0.0f || y == 400.0f) << "node " << n << " at height " << y;
    }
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
    const struct
    {
        float x, y, z;
        std::int32_t room; // in the source's order
    } kPoints[] = {
        {500, 100, 500, 0},   {1300, 100, 500, 1}, {2000, 100, 500, 2}, {2600, 600, 500, 3},
        {2000, 500, 500, 4},  {1300, 500, 200, 5}, {100, 100, 900, 0},  {2300, 100, 900, 2},
    };
    for (const auto& p : kPoints)
        EXPECT_EQ(p.room, map.GetRoomIndex({p.x, p.y, p.z}, false)) << p.x << " " << p.y << " " << p.z;
    EXPECT_EQ(-1, map.GetRoomIndex({1300, 100, 800}, false)) << "beside the corridor lies no room";

    // Five portals, each in the masks of both its rooms.
    ASSERT_EQ(10 * 4, in.GetSize() - in.Tell());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(-1, in.ReadInt());
}
