// Writes glyph text inputs (a format choice, a pass count, the glyph fields'
// mask, a resource body, then each field's kind and text) as the starting
// corpus of the glyph text fuzz target: short and over-long bodies, a body
// with a zero byte, few fields, and fields whose texts overrun the store.

#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"

namespace {

void Length(std::vector<std::uint8_t>& out, std::size_t length)
{
    out.push_back(static_cast<std::uint8_t>(length & 0xFF));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
}

std::vector<std::uint8_t> Seed(std::uint8_t format, std::uint8_t passes, std::uint8_t mask, const std::string& body,
                               const std::vector<std::pair<bool, std::string>>& fields)
{
    std::vector<std::uint8_t> out = {format, passes, mask};
    Length(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
    for (const auto& [html, text] : fields) {
        out.push_back(html ? 1 : 0);
        Length(out, text.size());
        out.insert(out.end(), text.begin(), text.end());
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    const std::vector<std::vector<std::uint8_t>> seeds = {
        Seed(0, 1, 0x03, "ABC", {{true, "<b>bold</b>"}, {false, "a < b"}}),
        Seed(2, 1, 0xFF, std::string(5000, 'g'), {{true, std::string(6000, 'x')}, {false, std::string(6000, 'y')},
                                                   {true, std::string(6000, 'z')}, {false, "small"}}),
        Seed(3, 79, 0x5A, std::string("ab\0cd", 5), {{false, "one"}, {true, "two"}, {false, ""}, {true, "four"}}),
        Seed(4, 2, 0x81, std::string(4095, '\xC3'), {{true, "\xC3\xA9t\xC3\xA9"}}),
    };
    bool ok = true;
    int index = 0;
    for (const auto& seed : seeds)
        ok &= gametest::WriteSeedFile(folder, "glyph" + std::to_string(index++), seed);
    return ok ? 0 : 1;
}
