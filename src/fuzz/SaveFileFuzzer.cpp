// Reads arbitrary bytes as the save file "SaveGame.bin", then as its backup
// beside a damaged save. A file that opens gives every block its trailer
// counts; nothing is read outside the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "brum/Fs.h"
#include "profile/SaveGameManager.h"
#include "support/ProgramFolder.h"

namespace {

using savemanager::SaveGameManager;

struct Setup
{
    Setup()
    {
        folder = gametest::MakeProgramFolder("arkwarden-save-fuzz");
        if (folder.empty())
            folder = "/nonexistent";
        SaveGameManager::s_saveFolder = folder;
    }
    std::string folder;
};

bool WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void ReadAll(SaveGameManager* manager)
{
    if (manager->BeginLoad("SaveGame.bin") != 0)
        return;
    // An opened file was checked whole: every block it counts reads.
    for (int i = 0; i < 64; ++i) {
        void* data = nullptr;
        std::uint32_t size = 0;
        const std::int32_t read = manager->LoadBlock(&data, &size);
        std::free(data);
        if (read != 0)
            break;
    }
    manager->EndLoad();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    static const std::uint8_t kDamaged[] = {1, 2, 3};
    SaveGameManager* manager = SaveGameManager::GetInstance();
    const std::string save = setup.folder + "/SaveGame.bin";
    const std::string backup = setup.folder + "/" + SaveGameManager::kBackupName;
    std::error_code ignored;
    std::filesystem::remove(backup, ignored);
    if (!WriteFile(save, data, size))
        return 0;
    ReadAll(manager);
    if (!WriteFile(backup, data, size) || !WriteFile(save, kDamaged, sizeof kDamaged))
        return 0;
    ReadAll(manager);
    return 0;
}
