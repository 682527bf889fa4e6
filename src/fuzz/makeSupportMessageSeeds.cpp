// Writes support messages, each followed by a zero byte and a downloaded
// save's Base64 (no block, one block, two blocks), as the starting corpus of
// the support message's fuzz target.
#include <cstdint>
#include <string>
#include <vector>

#include "profile/SaveGameManager.h"
#include "support/SeedFile.h"
#include "webmoor/Codecs.h"

int main(int argc, char** argv)
{
    using savemanager::SaveGameManager;
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const savemanager::SaveKey key = savemanager::SaveKey::Local();
    const std::string messages[] = {
        "{\"type\":\"OptionalRestoreSave\",\"body\":{\"version\":\"1\",\"token\":\"t\",\"tallisSaveKey\":\"key1\"}}",
        "{\"type\":\"MandatoryRestoreSave\",\"body\":{\"version\":1,\"tallisSaveKey\":\"key5\"}}",
        "{\"body\":{}}",
    };
    const std::string record(300, 'r');
    bool ok = true;
    for (std::uint32_t blocks = 0; blocks < 3; ++blocks) {
        std::vector<std::uint8_t> image;
        for (std::uint32_t i = 0; i < blocks; ++i)
            ok &= SaveGameManager::EncodeBlock(record.data(), static_cast<std::uint32_t>(record.size()), key, image) ==
                  0;
        for (int shift = 0; shift < 32; shift += 8)
            image.push_back(static_cast<std::uint8_t>(blocks >> shift));
        std::string base64;
        webmoor::Base64Encode(image.data(), image.size(), base64);
        std::string seed = messages[blocks];
        seed.push_back('\0');
        seed += base64;
        ok &= gametest::WriteSeedFile(folder, "message" + std::to_string(blocks), seed);
    }
    return ok ? 0 : 1;
}
