// Reads arbitrary bytes as a dope file. Nothing may read outside the input,
// allocate on an unchecked count, or keep a sheet whose events and frames
// disagree.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "characters/AnimScript.h"
#include "records/RecordReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    // Exactly the input, so that the sanitizer sees any byte read past it.
    std::vector<std::uint8_t> bytes(data, data + size);
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // Without an owner no name resolves: every entry is read and dropped.
    AnimScript::AnimDopeSheetSet set(-1, nullptr);
    set.Read(in, 0);
    if (set.sheetCount != 0 || !set.sheets.empty())
        std::abort();
    // The records alone, one after another, as far as they go.
    RecordReader records(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    while (records.Remaining() >= 4) {
        const std::int32_t before = records.Tell();
        if (!AnimScript::CreateDope(records) || records.IsBad() || records.Tell() <= before)
            break;
    }
    return 0;
}
