// Scrambles and unscrambles arbitrary payloads with a key derived from
// arbitrary seeds, for each method: the payload must come back unchanged,
// and the key string must hold 64 different characters of the alphabet.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "multiplayer/Comms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8 || size > 8 + 1024)
        return 0;
    std::uint32_t seed1 = 0;
    std::uint32_t seed2 = 0;
    std::memcpy(&seed1, data, 4);
    std::memcpy(&seed2, data + 4, 4);
    const std::vector<std::uint8_t> payload(data + 8, data + size);
    Comms comms;
    comms.m_mode = Comms::COMMS_MODE_ONLINE;
    auto* record = new CommsDevice();
    Comms::DeriveKey(record->m_keyString, seed1, seed2);
    if (std::set<char>(record->m_keyString, record->m_keyString + 64).size() != 64 ||
        std::strlen(record->m_keyString) != 64)
        std::abort();
    record->m_key = Comms::PackKey(record->m_keyString, seed1, seed2);
    if (!comms.AddDevice(record, 0, false, false))
        std::abort();
    for (std::int32_t method : {1, 2, 3}) {
        comms.m_scrambleMethod = method;
        std::vector<std::uint8_t> bytes = payload;
        comms.ScramblePayload(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0);
        comms.UnscramblePayload(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0);
        if (bytes != payload)
            std::abort();
    }
    return 0;
}
