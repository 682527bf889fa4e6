// Writes custom HUD layout files for a layout with every customisable
// control (a good one, a short one, a long one, an older version, one with a
// NaN position) as the starting corpus of the custom layout fuzz target.

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "hud/Hud.h"
#include "support/SeedFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutWord(Bytes& out, const void* value)
{
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    out.insert(out.end(), bytes, bytes + 4);
}

Bytes LayoutFile(std::int32_t version, float x, float y, float scale)
{
    Bytes bytes;
    const std::int32_t resource = 101;
    PutWord(bytes, &version);
    PutWord(bytes, &resource);
    for (std::int32_t k = 0; k < Hud::kCustomControlCount; ++k) {
        const float values[3] = {x + 10.0f * static_cast<float>(k), y, scale};
        for (const float& value : values)
            PutWord(bytes, &value);
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    using gametest::SeedFolder;
    using gametest::WriteSeedFile;
    std::string folder;
    if (!SeedFolder(argc, argv, &folder))
        return 2;
    const Bytes good = LayoutFile(6, 40.0f, 300.0f, 1.25f);
    Bytes longer = good;
    longer.insert(longer.end(), 12, 0);
    const std::vector<std::pair<std::string, Bytes>> seeds = {
        {"good", good},
        {"short", Bytes(good.begin(), good.end() - 7)},
        {"long", longer},
        {"version5", LayoutFile(5, 40.0f, 300.0f, 1.0f)},
        {"nan", LayoutFile(6, std::numeric_limits<float>::quiet_NaN(), 300.0f, 1.0f)},
    };
    bool ok = true;
    for (const auto& [name, bytes] : seeds)
        ok &= WriteSeedFile(folder, name, bytes);
    return ok ? 0 : 1;
}
