// The application object's start-up: the game's services in a fixed order,
// each numbered step printed.
#include "shell/iFPS.h"

#include "brum/Console.h"
#include "brum/Fs.h"
#include "brum/Globals.h"
#include "brum/InputManager.h"
#include "brum/Macro.h"
#include "brum/ios.h"
#include "brum/TaskDirector.h"
#include "brum/TaskThread.h"
#include "brum/Thread.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObjectManager.h"
#include "platform/AppImpl.h"
#include "resources/AKLogger.h"
#include "resources/ArchiveRecord.h"
#include "resources/CustomFileSystem.h"
#include "resources/FileManager.h"
#include "settings/GameSettings.h"
#include "shell/GameState.h"
#include "progression/AchievementsManager.h"
#include "progression/LocalStoreMP.h"
#include "menus/MenuManager.h"
#include "progression/MultiplayerManager.h"
#include "profile/SaveGameManager.h"
#include "sound/SoundManagerTymp.h"
#include "zanith/IDevice.h"
#include "zanith/TaskKinds.h"
#include "zanith/collada/animation/CAnimationStreamingManager.h"
#include "zanith/io/IFileSystem.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

// The expansion archive opened before the numbered ones.
const char* const ExpansionArchive = "main.arkwarden.obb";

// A start-up step on standard output, its line ended so that what the next
// writer prints starts a line of its own.
void Step(const char* line)
{
    const std::size_t length = std::strlen(line);
    brum::Print(length == 0 || line[length - 1] != '\n' ? "%s\n" : "%s", line);
}

// The folder the numbered archives are opened from: the debug folder when
// one is set, else the data folder.
std::string ArchiveFolder(const std::string& debugFolder, const char* dataFolder)
{
    return debugFolder.empty() ? std::string(dataFolder) : debugFolder;
}

// What makes damaged or missing content whole again: the run command's build
// checks the data folder and makes it again.
constexpr const char* kRepairCommand = "scripts/run.sh makes it again (its build checks and remakes the content)";

// False, with the damaged or missing file named on standard error and the
// console, when the folder holds the game's archives but not all of them
// whole as their record says. Said before the log filters load, so not
// through the logger.
bool ArchivesUsable(const std::string& folder)
{
    std::string damage;
    if (ArchiveRecord::CheckFolder(folder, damage) != ArchiveRecord::Folder::kDamaged)
        return true;
    std::fprintf(stderr, "ERROR: the game's content cannot be used: %s; %s\n", damage.c_str(), kRepairCommand);
    brum::Println("ERROR: the game's content cannot be used: %s; %s", damage.c_str(), kRepairCommand);
    // A player who started the program from a desktop sees no standard
    // error: the display says it too (nothing is shown off-screen).
    const std::string message =
        "The game's content cannot be used: " + damage + ".\n\n" + kRepairCommand + ".";
    brum::ShowAlert("Arkwarden", message.c_str());
    return false;
}

// False, with the option, the macro's name and what is wrong on standard
// error and in the log, when the command line asks for a recorded run that
// cannot be played: a missing or unreadable file, or one that is no recorded
// run, would leave the player watching a game that nobody plays.
bool RecordedRunUsable(brum::Macro* macro)
{
    if (macro == nullptr)
        return true;
    std::string why;
    if (macro->IsRecordedRun(why))
        return true;
    const char* option = (macro->GetOpenFlags() & brum::ios::LOC_HOME) != 0 ? "-startHomeMacro" : "-startDataMacro";
    AKLogger::LogGeneral("ERROR: %s %s: %s\n", option, macro->GetName().c_str(), why.c_str());
    std::fprintf(stderr, "arkwarden: %s %s: %s\n", option, macro->GetName().c_str(), why.c_str());
    return false;
}

} // namespace

void iFPS::OpenArchives()
{
    const std::string folder = ArchiveFolder(m_archiveDebugFolder, m_dataFolder) + "/";
    AKLogger::LogGeneral("WARNING OBB debug paths %s", folder.c_str());
    const bool wasUsing = brum::fs::IsUsingAlternateDataDirs();
    char savedSlot[brum::fs::kAlternateDataDirSize] = {};
    if (const char* slot = brum::fs::GetAlternateDataDir(0))
        std::snprintf(savedSlot, sizeof savedSlot, "%s", slot);
    // A folder that does not fit the slot is refused rather than cut: a cut
    // path would name some other folder.
    const bool fits = folder.size() < brum::fs::kAlternateDataDirSize;
    if (fits) {
        brum::fs::SetUsingAlternateDataDirs(true);
        brum::fs::SetAlternateDataDir(0, folder.c_str());
        brum::Print("INFO: OpenYOX: zip file path %s\n", folder.c_str());
    } else {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: archive debug folder %s is longer than %u bytes: not used\n",
                      folder.c_str(), brum::fs::kAlternateDataDirSize - 1);
    }
    zanith::io::IFileSystem* files = m_device ? m_device->getFileSystem() : nullptr;
    // A phone's expansion file, which a Linux install does not have: opened
    // when it is there, and nothing said when it is not.
    auto* custom = dynamic_cast<CustomFileSystem*>(files);
    if (custom != nullptr && access(ExpansionArchive, R_OK) == 0)
        custom->AddObbFile(ExpansionArchive);
    // Writable buffers: the file system may keep and rewrite the names.
    char names[6][128] = {"data_1", "data_2", "data_3", "data_4", "data_5", "data_6"};
    for (char* name : names) {
        const bool opened = files != nullptr && files->addZipFileArchive(name, true, true, 1);
        brum::Print("INFO: OpenYOX: opening zip file %s: %d\n", name, opened ? 1 : 0);
    }
    if (fits) {
        brum::fs::SetAlternateDataDir(0, savedSlot);
        brum::fs::SetUsingAlternateDataDirs(wasUsing);
    }
}

void iFPS::EnsureOneCpuWorker()
{
    using Threads = brum::TaskDirector::Holder<brum::CPU_TASK, brum::null_t>;
    auto& list = Threads::s_ThreadListInstance;
    if (list.m_Count < 1) {
        auto* worker = new brum::TaskThread<brum::CPU_TASK, brum::null_t>();
        worker->Start(brum::Thread::PRIORITY_NORM);
        list.m_Threads[0] = worker;
        list.m_Count = 1;
    } else if (list.m_Count > 1) {
        // The surplus go to the director, which stops them and joins them later.
        brum::TaskDirector::ThreadList<brum::CPU_TASK, brum::null_t> surplus;
        for (std::uint32_t i = 1; i < list.m_Count; ++i) {
            surplus.m_Threads[surplus.m_Count++] = list.m_Threads[i];
            list.m_Threads[i] = nullptr;
        }
        list.m_Count = 1;
        brum::TaskDirector::s_TaskDirectorInstance.RetireThreads(surplus);
    }
}

bool iFPS::Init(const boost::intrusive_ptr<zanith::IDevice>& device)
{
    MakeContextCurrent();
    if (!RecordedRunUsable(GetImpl() != nullptr ? GetImpl()->GetAutoStartMacro() : nullptr))
        return false;
    savemanager::SaveGameManager::GetInstance()->Initialize(GetClientId());
    m_device = device;
    // A data folder with the game's archives must hold them all, whole: the
    // game does not start on part of its content (the engine's data alone
    // shows the demo scene).
    if (!ArchivesUsable(ArchiveFolder(m_archiveDebugFolder, m_dataFolder)))
        return false;
    OpenArchives();
    AKLogger::LoadFilters();
    Application::Init(device);
    FileManager::Create();
    GameObjectManager::RegisterBuiltKinds();
    if (SoundManager::s_instance == nullptr) {
        m_soundManager = new SoundManagerTymp();
        SoundManager::s_instance = m_soundManager;
    }
    // The web library's answer does not stop the start-up. Its creation
    // settings fill the device fields ("linux") themselves.
    const webmoor::Result web = m_webmoor.Initialize(webmoor::Webmoor::CreationSettings());
    if (!webmoor::IsOperationSuccess(web))
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: the web library did not start (0x%08X)\n", web);
    m_multiplayerManager = new MultiplayerManager();
    MultiplayerManager::s_instance = m_multiplayerManager;
    m_multiplayerManager->Init();
    Step("*********INITIALIZING WEBTOOLS");
    m_onlineServices.Init(m_webmoor);
    Step("*********INITIALIZING webtools end");
    m_servicesStarted = true;
    m_gameSettings = new GameSettings();
    m_gameSettings->Load();
    AchievementsManager::singleton();
    SetGyroscopeAiming(m_gameSettings->gyroscopicAiming);
    // The store of the online services, loaded from the saved or the default
    // catalogue.
    delete LocalStoreMP::s_instance;
    LocalStoreMP::s_instance = new LocalStoreMP();
    LocalStoreMP::s_instance->Init();
    Step("\n Init 1");
    Step("\n Init 5");
    AchievementsManager::singleton();
    Step("\n Init 6");
    // On a real driver the menu manager hosts the movie player.
    m_menuManager = new MenuManager(IsNullVideoDriver() ? nullptr : m_driver);
    Step("\n Init 7");

    // Without game content there is nothing for the machine to run and no
    // level to launch: the fallback state is shown instead.
    const bool content = FileManager::s_mgr != nullptr && FileManager::s_mgr->GetCount() > kStateMachineResource;
    if (content) {
        m_automat = new StateAutomat(this, nullptr);
        Step("\n Init 8");
        m_automat->InitFromResource(kStateMachineResource);
        Step("\n Init 9");
    } else {
        SetCurrentState(s_stateFactory != nullptr ? s_stateFactory(this) : new GameState(this, nullptr));
    }
    if (auto* scene = dynamic_cast<CustomSceneManager*>(m_device ? m_device->getSceneManager() : nullptr))
        scene->InitRendering();
    Step("\n Init 10");
    MakeContextCurrent();
    Step("\n Init 11");
    if (content && brum::gGlobals != nullptr && !LaunchLevel(brum::gGlobals->argc, brum::gGlobals->argv)) {
        AKLogger::Log(AKLP_GENERAL, 3, "Invalid Arguments");
        std::fprintf(stderr, "Invalid Arguments\n");
        return false;
    }
    if (zanith::collada::CAnimationStreamingManager* streaming = zanith::collada::CAnimationStreamingManager::Instance) {
        streaming->MaxCacheSize = kAnimationCacheLimit;
        streaming->trimCache();
    }
    Step("\n Init 13");
    EnsureOneCpuWorker();
    Step("\n Init 14");
    return true;
}
