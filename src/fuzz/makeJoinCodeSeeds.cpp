// Writes join codes as the starting corpus of the join code fuzz target:
// codes of secrets of several lengths, typed as a player might (lower case,
// without hyphens, with spaces), and a few that are refused.
#include <cstdint>
#include <string>
#include <vector>

#include "multiplayer/LocalMatchCode.h"
#include "support/SeedFile.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    std::vector<std::string> codes = {"", "AB", "0000-0000-0000-00", "ILO1-ilo1"};
    for (const std::size_t length : {std::size_t{1}, std::size_t{8}, std::size_t{31}, LocalMatchCode::kMaxSecretBytes}) {
        std::vector<std::uint8_t> secret(length);
        for (std::size_t i = 0; i < length; ++i)
            secret[i] = static_cast<std::uint8_t>(i * 37 + 11);
        const std::string code = LocalMatchCode::Encode(secret);
        std::string lower, bare, spaced;
        for (const char c : code) {
            lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            if (c != '-')
                bare += c;
            spaced += c == '-' ? ' ' : c;
        }
        codes.insert(codes.end(), {code, lower, bare, spaced});
    }
    bool ok = true;
    int n = 0;
    for (const std::string& code : codes)
        ok &= gametest::WriteSeedFile(folder, "code" + std::to_string(n++), static_cast<const void*>(code.data()),
                                      code.size());
    return ok ? 0 : 1;
}
