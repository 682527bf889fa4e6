// Writes blocks as a file holds them and plain data to be enciphered as the
// starting corpus of the save-block fuzz target.
#include <cstdint>
#include <string>
#include <vector>

#include "profile/SaveGameManager.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    using savemanager::SaveGameManager;
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const savemanager::SaveKey key = savemanager::SaveKey::Local();
    const std::string text = "{\"credits\":250,\"rank\":3}";
    std::vector<std::uint8_t> block;
    bool ok = SaveGameManager::EncodeBlock(text.data(), static_cast<std::uint32_t>(text.size()), key, block) == 0;
    ok &= gametest::WriteSeedFile(folder, "block", block, 0);
    ok &= gametest::WriteSeedFile(folder, "plain", text.data(), text.size(), 1);
    ok &= gametest::WriteSeedFile(folder, "damaged", text.data(), text.size(), 3);
    return ok ? 0 : 1;
}
