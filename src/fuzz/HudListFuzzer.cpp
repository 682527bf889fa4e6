// Reads arbitrary bytes as a HUD list and builds the Hud's layout table from
// it: the table holds the two lists' common length twice, every id read from
// inside the input, and nothing is allocated beyond what the input can hold.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "hud/Hud.h"
#include "hud/StructsHUDList.h"
#include "records/RecordReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    const auto length = static_cast<std::int32_t>(size);
    RecordReader in(data, length);
    Structs::HUDList list;
    std::vector<std::int32_t> table;
    std::int32_t count = 0;
    if (list.Read(in))
        count = Hud::BuildLayoutTable(list, table);
    // Each id came from four bytes of the input.
    if (count < 0 || table.size() != 2 * static_cast<std::size_t>(count) ||
        static_cast<std::size_t>(list.firstCount + list.secondCount) * 4 > size)
        std::abort();
    return 0;
}
