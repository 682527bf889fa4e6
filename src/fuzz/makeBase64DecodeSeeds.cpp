// Writes Base64 texts as the starting corpus of the decoder's fuzz target:
// the standard vectors, a picture-sized text and a few that are refused.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedFile.h"
#include "webmoor/Codecs.h"

int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    std::vector<std::string> texts = {"", "Zg==", "Zm8=", "Zm9v", "Zm9vYmFy", "=", "Zg=", "Zm=v", "Zm9*"};
    std::vector<std::uint8_t> bytes(300);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    std::string picture;
    webmoor::Base64Encode(bytes.data(), bytes.size(), picture);
    texts.push_back(picture);
    bool ok = true;
    int n = 0;
    for (const std::string& text : texts)
        ok &= gametest::WriteSeedFile(folder, "text" + std::to_string(n++), static_cast<const void*>(text.data()),
                                      text.size());
    return ok ? 0 : 1;
}
