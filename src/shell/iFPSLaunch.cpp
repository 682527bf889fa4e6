// The launch words on the command line: a level to start, "continue", or
// the automated load tests that load and leave levels during Init.
#include "shell/iFPS.h"

#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "records/Chapter.h"
#include "graphics/PostEffects.h"
#include "sound/SoundManagerTymp.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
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
    if (argc < 2 || argv == nullptr || argv[1] == nullptr)
        return true;
    ChangeLanguage(0);
    char* word = argv[1];
    LowerCase(word);
    const bool all = std::strcmp(word, "all") == 0;
    const bool sp = std::strcmp(word, "sp") == 0;
    const bool mp = std::strcmp(word, "mp") == 0;
    const bool leak = std::strcmp(word, "leak") == 0;
    const bool sh = std::strcmp(word, "sh") == 0;
    const bool testWord = all || sp || mp || leak || sh;
    if (testWord)
        m_testRun = true;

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
    if (id < 0) {
        AKLogger::LogGeneral("ERROR: %s does not exist", word);
        return false;
    }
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
            if (gameplay != nullptr)
                gameplay->SetCurrentWorld(file, false);
            return true;
        }
    }
    AKLogger::LogGeneral("ERROR: %s does not contain .lvl", folder);
    return false;
}
