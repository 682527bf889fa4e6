// Writes localised formats with their values (percentages, names and
// scores, widths and flags, texts that take other values than given, signs
// that are no conversion) as the starting corpus of the localised-format
// fuzz target.

#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Integer(Bytes& out, std::int32_t value)
{
    out.push_back(0);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

void Text(Bytes& out, const std::string& text)
{
    out.push_back(1);
    out.push_back(static_cast<std::uint8_t>(text.size()));
    for (const char c : text)
        out.push_back(static_cast<std::uint8_t>(c));
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    struct Seed
    {
        std::vector<std::int32_t> integers;
        std::vector<std::string> texts;
        std::string format;
    };
    const Seed seeds[] = {
        {{25}, {}, "%d%% off"},
        {{3}, {"Ann"}, "%s scored %d"},
        {{-42}, {}, "[%-05d|%+6i]"},
        {{7}, {}, "%s%n%x"},
        {{}, {"a", "b"}, "%64s%3s"},
        {{1}, {}, "100% %.2d %"},
    };
    bool ok = true;
    int index = 0;
    for (const Seed& seed : seeds) {
        Bytes bytes{static_cast<std::uint8_t>(seed.texts.size() + seed.integers.size())};
        for (const std::string& text : seed.texts)
            Text(bytes, text);
        for (const std::int32_t value : seed.integers)
            Integer(bytes, value);
        bytes.insert(bytes.end(), seed.format.begin(), seed.format.end());
        ok &= gametest::WriteSeedFile(folder, "format" + std::to_string(index++), bytes);
    }
    return ok ? 0 : 1;
}
