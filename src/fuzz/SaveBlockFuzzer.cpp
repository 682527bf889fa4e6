// One save block over memory under a fixed key. The first byte chooses: odd,
// the rest is plain data that is enciphered into a block first, so that the
// fuzzer reaches inflating and the CRC, and must read back as it was; even,
// the rest is a block as a file holds it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "profile/SaveGameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using savemanager::SaveGameManager;
    if (size < 1 || size > 1 << 20)
        return 0;
    static const savemanager::SaveKey key = savemanager::SaveKey::Local();
    std::vector<std::uint8_t> block;
    const bool plain = (data[0] & 1) != 0;
    if (plain) {
        if (SaveGameManager::EncodeBlock(data + 1, static_cast<std::uint32_t>(size - 1), key, block) != 0)
            std::abort();
        // Damage one byte where the second byte says, half of the time.
        if (size > 2 && (data[0] & 2) != 0)
            block[data[1] % block.size()] ^= static_cast<std::uint8_t>(data[0] | 1);
    } else {
        block.assign(data + 1, data + size);
    }
    std::size_t offset = 0;
    std::vector<std::uint8_t> raw;
    const std::int32_t decoded = SaveGameManager::DecodeBlock(block.data(), block.size(), offset, key, raw);
    if (decoded == 0 && offset > block.size())
        std::abort();
    if (plain && (data[0] & 2) == 0 && (decoded != 0 || raw != std::vector<std::uint8_t>(data + 1, data + size)))
        std::abort();
    return 0;
}
