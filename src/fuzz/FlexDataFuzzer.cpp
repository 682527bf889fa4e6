// Reads arbitrary bytes as the saved store catalogue "flex.data" (marker,
// lengths, enciphered text): decoded under the settings' seeds and under the
// default catalogue's, as the file and as the resource form, then through the
// store's start-up.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "brum/Fs.h"
#include "profile/BuiltInKeys.h"
#include "profile/SaveGameManager.h"
#include "profile/WallClock.h"
#include "progression/LocalStoreMP.h"
#include "settings/GameSettings.h"
#include "support/ProgramFolder.h"
#include "support/ShellServicesInstalled.h"

namespace {

// Built once, on the first input, and shared by all later ones. The members are constructed before
// the constructor's body runs, so the folders and settings it fills already exist.
struct Setup
{
    Setup()
    {
        std::string folder = gametest::MakeProgramFolder("arkwarden-flex-fuzz");
        // With no folder to write to, the path names one that should not exist, so opening the
        // file fails instead of writing elsewhere.
        if (folder.empty())
            folder = "/nonexistent";
        savemanager::SaveGameManager::s_saveFolder = folder;
        folders.SetHomePath(folder.c_str());
        folders.SetDataPath(folder.c_str());
        // A fixed clock and fixed seeds make an input behave alike on each run.
        WallClock::Pin(1780000000);
        settings.cipherSeedA = 0x01020304u;
        settings.cipherSeedB = 0x0A0B0C0Du;
    }
    brum::Fs folders;
    gametest::ShellServicesInstalled services;
    GameSettings settings;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    if (size > 1 << 16)
        return 0;
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::string text;
    for (const bool marker : {true, false}) {
        // Text that decodes may not be longer than the input it came from.
        if (LocalStoreMP::DecodeSaved(bytes, marker, setup.settings.cipherSeedA, setup.settings.cipherSeedB, text) &&
            text.size() > size)
            std::abort();
        LocalStoreMP::DecodeSaved(bytes, marker, builtinkeys::kStoreCatalogueSeedA, builtinkeys::kStoreCatalogueSeedB,
                                  text);
    }
    std::FILE* file = std::fopen(LocalStoreMP::SavedPath().c_str(), "wb");
    if (file == nullptr)
        return 0;
    // An empty input passes too, as 0 bytes written equals size 0. Closing flushes the bytes, so
    // it must succeed before the store starts up.
    const bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written)
        return 0;
    LocalStoreMP store;
    store.Init();
    store.GetDiscountedPrice(1, 0);
    return 0;
}
