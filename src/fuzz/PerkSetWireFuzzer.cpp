// Reads arbitrary message bytes as the byte forms of perk sets, one after
// the other, over a fixed perk table of kPerks perks: every read stays in the
// message, a refused form leaves the set empty, and an accepted one writes
// back as the bytes it was read from.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "profile/PerkSet.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "support/ProgressionTables.h"

namespace {

constexpr std::int32_t kPerks = 21;

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    static gametest::ProgressionTables* tables = [] {
        auto* made = new gametest::ProgressionTables();
        std::vector<contentkit::PerkSource> perks = gametest::Perks(kPerks);
        for (std::size_t i = 0; i < perks.size(); ++i)
            perks[i].perkClass = static_cast<std::int32_t>(i % 3);
        made->SetPerks(perks);
        return made;
    }();
    tables->Install();
    // Exactly the input, so that the sanitizer sees any byte read past it.
    std::vector<std::uint8_t> bytes(data, data + size);
    BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()), bytes.data());
    DataStream in(&buffer, 0);
    for (int form = 0; form < 8 && in.Tell() < in.GetSize(); ++form) {
        const std::int32_t start = in.Tell();
        PerkSet set(kPerks);
        set.AddPerk(form);
        const bool read = set.Read(in);
        const std::int32_t end = in.Tell();
        Check(end > start && end <= in.GetSize());
        std::int32_t held = 0;
        for (std::int32_t i = -1; i <= kPerks; ++i)
            held += set.HasPerk(i) ? 1 : 0;
        Check(read || held == 0);
        if (!read)
            continue;
        std::uint8_t out[8] = {};
        BufferStream written(BufferStream::kWrite, sizeof(out), out);
        DataStream writer(&written, 0);
        set.Write(writer);
        Check(written.Tell() == end - start);
        for (std::int32_t i = 0; i < end - start; ++i)
            Check(out[i] == bytes[static_cast<std::size_t>(start + i)]);
    }
    return 0;
}
