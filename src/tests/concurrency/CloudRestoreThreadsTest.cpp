// A cloud restore on its worker while the game's main thread saves: the
// restore converts the download privately and replaces the save under the
// manager's file lock, so the save and its backup stay whole files (run under
// ThreadSanitizer by scripts/test.sh --tsan).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "orrel/DeviceIdentity.h"
#include "orrel/Orrel.h"
#include "profile/Console.h"
#include "profile/SaveGameManager.h"
#include "support/CloudStorage.h"
#include "support/SaveFiles.h"
#include "support/OrrelFacadeStart.h"
#include "support/TempHome.h"

namespace {

using savemanager::CloudSave;
using savemanager::SaveGameManager;

void Save(SaveGameManager* manager, const std::string& text, std::int32_t upload)
{
    ASSERT_EQ(0, manager->BeginSave("SaveGame.bin"));
    manager->AddDataToSave(text.data(), static_cast<std::uint32_t>(text.size()));
    ASSERT_EQ(0, manager->EndSave("AKW save", upload, nullptr, nullptr));
}

std::atomic<int> s_restores{0};
std::atomic<std::int32_t> s_restoreResult{1};

void Restored(std::int32_t, std::vector<CloudSave*>&, std::int32_t error, void*)
{
    s_restoreResult = error;
    ++s_restores;
}

TEST(CloudRestoreThreads, ARestoreWhileTheMainThreadSavesAHundredTimes)
{
    orreltest::FakeOrrelBackend* backend = orreltest::StartTrustedBackend();
    {
        gametest::CloudStorage storage(*backend);
        gametest::TempHome home;
        orreltest::PrepareFacadeStart(*backend, "cloud_restore_threads");
        SaveGameManager::s_saveFolder.clear();
        SaveGameManager* manager = SaveGameManager::GetInstance();
        manager->Initialize("1:2");
        savemanager::Console::SetLogLevel(0);
        ASSERT_EQ(0, orrel::Orrel::GetInstance()->Init("1:2", false, nullptr, nullptr));

        Save(manager, "from the cloud", 1);
        ASSERT_EQ(0, manager->RestoreCloudSaveByKey("SaveGame.bin", 11, "key1", true, &Restored, nullptr));
        for (int i = 0; i < 100; ++i)
            Save(manager, "local " + std::to_string(i), 0);
        ASSERT_TRUE(orreltest::WaitFor([] { return s_restores == 1; }));
        EXPECT_EQ(0, s_restoreResult.load());
        // Whichever came last, both files read back whole.
        const std::string save = gametest::SavedText(manager, "SaveGame.bin");
        EXPECT_TRUE(save == "local 99" || save == "from the cloud") << save;
        const std::string backup = gametest::SavedText(manager, SaveGameManager::kBackupName);
        EXPECT_TRUE(backup.rfind("local ", 0) == 0 || backup == "from the cloud") << backup;
        SaveGameManager::FreeInstance();
        orrel::Orrel::DestroyInstance();
        orrel::DeviceIdentity::SetFolder("");
    }
    orreltest::StopTrustedBackend(backend);
}

} // namespace
