#pragma once

#include <cstdint>

#include "records/Record.h"

namespace Structs {

// A lottery of the multiplayer data (one ticket of the store): its texts and
// picture in the menus, whether the menus list it, the key other catalogues
// match it by, its kind ("DailyLottery": once a day) and the store item whose
// price a ticket costs. Strings of length 0 read as null.
class MPLottery : public Record
{
public:
    // Four words and three strings.
    static constexpr std::int32_t kMinBytes = 7 * 4;

    ~MPLottery() override;
    bool Read(RecordReader& in) override;

    std::int32_t description = 0;
    char* image = nullptr;
    std::int32_t listed = 0;
    std::int32_t name = 0;
    char* key = nullptr;
    char* kind = nullptr;
    std::int32_t storeId = -1;
};

} // namespace Structs
