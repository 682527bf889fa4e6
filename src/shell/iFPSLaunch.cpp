// The launch words on the command line: a level to start, "continue", or
// the automated load tests that load and leave levels during Init; and the
// local match's options after a multiplayer level's name: "-join [code]"
// joins the first match a search of the local network finds instead of
// hosting one (with the secret of the host's join code when one follows),
// "-timeLimit <minutes>" and "-scoreLimit <points>" set the limits of the
// match a host opens.
#include "shell/iFPS.h"

#include "multiplayer/Comms.h"
#include "multiplayer/LocalMatchCode.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "settings/GameSettings.h"
#include "settings/MultiplayerMatchSettings.h"
#include "shell/CommandLine.h"
#include "shell/Gameplay.h"
#include "records/Chapter.h"
#include "records/WorldDescriptor.h"
#include "shell/GameplayFields.h"
#include "graphics/PostEffects.h"
#include "sound/SoundManagerTymp.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

namespace {

void LowerCase(char* word)
{
    for (; *word != '\0'; ++word)
        *word = static_cast<char>(std::tolower(static_cast<unsigned char>(*word)));
}

// Every stop group, and the fade of the test loads' stop.
constexpr std::uint32_t AllSoundGroups = 0xFFFFFFFFu;
constexpr float TestStopFade = 0.5f;
// The folder and listing bounds of a level name's lookup.
constexpr std::int32_t FolderCapacity = 1024;
constexpr std::int32_t MaxFolderFiles = 256;

// The value after "-name" among the arguments after the launch word; null
// when the option is absent or has no value.
const char* OptionValue(std::int32_t argc, char** argv, const char* name)
{
    for (std::int32_t i = 2; i + 1 < argc; ++i)
        if (argv[i] != nullptr && argv[i][0] == '-' && strcasecmp(argv[i] + 1, name) == 0)
            return argv[i + 1];
    return nullptr;
}

bool HasOption(std::int32_t argc, char** argv, const char* name)
{
    for (std::int32_t i = 2; i < argc; ++i)
        if (argv[i] != nullptr && argv[i][0] == '-' && strcasecmp(argv[i] + 1, name) == 0)
            return true;
    return false;
}

// A number option's value from the command line into value; false (logged)
// for anything else, which keeps the setting as it was. The command line's
// check refused such a value before the start.
bool WholeOption(std::int32_t argc, char** argv, const char* name, std::int32_t& value)
{
    const char* text = OptionValue(argc, argv, name);
    if (text == nullptr)
        return false;
    std::string why;
    if (!CommandLine::NumberValue(name, text, value, why)) {
        AKLogger::LogGeneral("ERROR: %s\n", why.c_str());
        return false;
    }
    return true;
}

// Whether the world record is a level a player can play: one that names its
// level's map (a record without rooms names none, and would play as a void).
bool Playable(const Structs::WorldDescriptor& world)
{
    if (!world.IsLoaded())
        return false;
    const Structs::WordArray maps = world.GetWordList(GameplayFields::kMainMaps);
    return maps.count > 0 && maps.data != nullptr && maps.data[0] >= 0;
}

// The levels of the content a player can play, by the names a player gives
// them on the command line ("outpost.lvl" for the resource "outpost_lvl"),
// sorted.
std::string LevelNames(const FileManager* files)
{
    std::vector<std::string> names;
    constexpr std::string_view kSuffix = "_lvl";
    for (std::int32_t id = 0; files != nullptr && id < files->GetCount(); ++id) {
        const char* fileName = files->GetName(id);
        const std::string_view name = fileName != nullptr ? fileName : "";
        if (name.size() > kSuffix.size() && name.substr(name.size() - kSuffix.size()) == kSuffix &&
            Playable(Structs::WorldDescriptor(id)))
            names.push_back(std::string(name.substr(0, name.size() - kSuffix.size())) + ".lvl");
    }
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list.empty() ? "none" : list;
}

// Said on standard error and in the log: a launch word or option that does
// not do what the player may think.
void SayLaunchProblem(const std::string& text)
{
    AKLogger::LogGeneral("ERROR: %s\n", text.c_str());
    std::fprintf(stderr, "arkwarden: %s\n", text.c_str());
}

// The local match's options, which only a multiplayer level takes.
constexpr const char* kMatchOptions[] = {"join", "timeLimit", "scoreLimit"};

} // namespace

void iFPS::TestLoadLevel()
{
    if (m_postEffectsLevel >= 1 && !PostEffects::s_instance)
        new PostEffects(GetDevice());
    Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay != nullptr) {
        gameplay->LoadLevel();
        gameplay->OnExit();
    }
    if (SoundManager* sound = SoundManager::s_instance) {
        sound->StopGroups(AllSoundGroups, 0, TestStopFade);
        sound->Update(1000);
    }
}

bool iFPS::LaunchLevel(std::int32_t argc, char** argv)
{
    // No level named: the main menu, also when options follow the program's
    // name ("arkwarden [level] [options]": a macro to play, say).
    if (argc < 2 || argv == nullptr || argv[1] == nullptr || argv[1][0] == '-')
        return true;
    char* word = argv[1];
    LowerCase(word);
    const bool all = std::strcmp(word, "all") == 0;
    const bool sp = std::strcmp(word, "sp") == 0;
    const bool mp = std::strcmp(word, "mp") == 0;
    const bool leak = std::strcmp(word, "leak") == 0;
    const bool sh = std::strcmp(word, "sh") == 0;
    const bool testWord = all || sp || mp || leak || sh;
    // The load tests run in the first language; a level a player names
    // plays in the language the player chose, which the settings loaded.
    if (testWord) {
        ChangeLanguage(0);
        m_testRun = true;
    }

    if (!leak && !sh) {
        for (std::int32_t i = 2; i < argc; ++i) {
            if (argv[i] == nullptr)
                continue;
            if (std::strcmp(argv[i], "-nogp") == 0) {
                m_noGameplay = true;
            } else {
                LowerCase(argv[argc - 1]);
                if (std::strcmp(argv[argc - 1], "-god") == 0 && m_gameSettings != nullptr)
                    m_gameSettings->SetGodMode(true);
            }
        }
    }
    // The automated launches play nothing.
    if (m_testRun)
        if (auto* sound = dynamic_cast<SoundManagerTymp*>(SoundManager::s_instance))
            sound->m_soundDisabled = true;
    if (argv[argc - 1] != nullptr) {
        LowerCase(argv[argc - 1]);
        if (std::strcmp(argv[argc - 1], "bot") == 0 && m_gameSettings != nullptr)
            m_gameSettings->SetBotMode(true);
    }

    Gameplay* gameplay = Gameplay::s_instance;
    if ((all || sp) && gameplay != nullptr) {
        std::set<std::int32_t> loaded;
        for (std::int32_t chapter = 0; chapter < gameplay->GetCampaignChapterCount(); ++chapter)
            for (std::int32_t map = 0; map < gameplay->GetCampaignChapter(chapter)->GetMapCount(); ++map) {
                gameplay->StartMission(chapter, map, false);
                if (loaded.insert(gameplay->m_currentWorldId).second)
                    TestLoadLevel();
            }
    }
    if ((all || mp) && gameplay != nullptr && FileManager::s_mgr != nullptr) {
        for (std::int32_t n = 1;; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "multi%02i_lvl", n);
            const std::int32_t id = FileManager::s_mgr->FindFile(name);
            if (id < 0)
                break;
            gameplay->SetCurrentWorld(id, false);
            TestLoadLevel();
        }
    }
    if ((all || leak) && gameplay != nullptr) {
        for (std::int32_t counter = all ? 1 : 0; counter <= 2; ++counter) {
            gameplay->StartMission(0, 0, false);
            TestLoadLevel();
        }
    }
    if (testWord)
        return true;

    if (std::strcmp(word, "continue") == 0) {
        if (m_gameSettings != nullptr && gameplay != nullptr) {
            if (m_gameSettings->currentDifficulty == -1)
                m_gameSettings->currentDifficulty = 1;
            gameplay->StartMission(m_gameSettings->continueChapter, m_gameSettings->continueMap, true);
        }
        return true;
    }
    if (std::strcmp(word, "bot") == 0)
        return true;

    // A level name.
    FileManager* files = FileManager::s_mgr;
    std::vector<char> name(word, word + std::strlen(word) + 1);
    FileManager::NormalizeName(name.data());
    const std::int32_t id = files != nullptr ? files->FindFile(name.data()) : -1;
    const auto unknown = [&] {
        SayLaunchProblem(std::string("no level ") + word + " in the game's content; its levels are " +
                         LevelNames(files));
        return false;
    };
    if (id < 0)
        return unknown();
    if (m_gameSettings != nullptr && m_gameSettings->currentDifficulty == -1)
        m_gameSettings->currentDifficulty = 1;
    char folder[FolderCapacity];
    files->GetFolder(id, folder, FolderCapacity);
    std::vector<std::int32_t> ids(static_cast<std::size_t>(files->ListFolder(folder, nullptr, 0)));
    files->ListFolder(folder, ids.data(), static_cast<std::int32_t>(ids.size()));
    if (ids.size() > static_cast<std::size_t>(MaxFolderFiles))
        ids.resize(static_cast<std::size_t>(MaxFolderFiles));
    for (const std::int32_t file : ids) {
        const char* fileName = files->GetName(file);
        if (fileName != nullptr && std::strstr(fileName, "_lvl") != nullptr) {
            // A campaign level plays alone: the match's options are told
            // of, not quietly dropped, and not acted on.
            const Structs::WorldDescriptor world(file);
            if (!Playable(world))
                return unknown();
            if (world.GetWord(GameplayFields::kMultiplayer) != 1) {
                for (const char* option : kMatchOptions)
                    if (HasOption(argc, argv, option))
                        SayLaunchProblem(std::string("-") + option + " applies to a multiplayer level only (" +
                                         "outpost_mp.lvl); " + word + " is played without it");
                if (gameplay != nullptr && !m_joinLocalMatch)
                    gameplay->SetCurrentWorld(file, false);
                m_levelNamed = m_playNamedLevelAtOnce = true;
                return true;
            }
            if (!LaunchLocalMatch(argc, argv))
                return false;
            // A joining client loads the world of the match it joins.
            if (gameplay != nullptr && !m_joinLocalMatch)
                gameplay->SetCurrentWorld(file, false);
            m_levelNamed = m_playNamedLevelAtOnce = true;
            return true;
        }
    }
    AKLogger::LogGeneral("ERROR: %s does not contain .lvl", folder);
    return false;
}

bool iFPS::LaunchLocalMatch(std::int32_t argc, char** argv)
{
    if (Gameplay::s_instance != nullptr)
        Gameplay::s_instance->m_localMatch = true;
    if (HasOption(argc, argv, "join")) {
        // "-join <code>": the secret of the host's join code, in place of
        // ARKWARDEN_MP_SECRET.
        const char* code = OptionValue(argc, argv, "join");
        if (code != nullptr && code[0] != '-') {
            std::vector<std::uint8_t> secret;
            std::string why;
            if (!LocalMatchCode::Decode(code, secret, why)) {
                AKLogger::LogGeneral("ERROR: -join: %s\n", why.c_str());
                std::fprintf(stderr, "arkwarden: -join: %s\n", why.c_str());
                return false;
            }
            Comms::SetLocalMatchSecret(secret);
            std::fill(secret.begin(), secret.end(), std::uint8_t{0});
        }
        // The connection-wait state searches, joins and takes the match's
        // settings before the loading state loads its world.
        m_joinLocalMatch = true;
        if (m_gameSettings != nullptr)
            m_gameSettings->loopbackConnection = true;
        return true;
    }
    // A host without a match secret could admit nobody: rather than play a
    // level that no peer can join, the program does not start.
    const char* configured = std::getenv(Comms::kSecretVariable);
    if (!Comms::HasLocalMatchSecret() && (configured == nullptr || configured[0] == '\0')) {
        SayLaunchProblem(std::string("no match secret configured: set ") + Comms::kSecretVariable +
                         " to host a match (every player who joins needs the same one)");
        return false;
    }
    if (Gameplay::s_instance != nullptr)
        Gameplay::s_instance->m_beginsLocalMatch = true;
    GameSettings* settings = m_gameSettings != nullptr ? m_gameSettings : GameSettings::GetInstance();
    if (settings == nullptr)
        return true;
    std::int32_t value = 0;
    if (WholeOption(argc, argv, "timeLimit", value))
        settings->matchSettings.SetTimeLimit(value);
    if (WholeOption(argc, argv, "scoreLimit", value))
        settings->matchSettings.SetScoreLimit(value);
    return true;
}
