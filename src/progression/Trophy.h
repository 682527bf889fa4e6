#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// A trophy (medal) of the achievements table (resource 6358).
class Trophy : public Record
{
public:
    static constexpr std::int32_t kMinBytes = 6 * 4;

    bool Read(RecordReader& in) override;

    // Read and kept; nothing uses it.
    std::int32_t reserved = 0;
    // The description text; -1 for none.
    std::int32_t description = 0;
    std::int32_t name = 0;
    // The key FindTrophyByExternalId looks for.
    std::int32_t externalId = 0;
    // The trophy's number: its image in the menus and the number in the unlock log.
    std::int32_t id = 0;
    // 0 or 1; the saved value replaces the resource's.
    std::int32_t unlocked = 0;
};

} // namespace Structs
