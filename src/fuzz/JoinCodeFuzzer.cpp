// Reads arbitrary bytes as a local match's join code. Nothing may read
// outside the input; a code that is taken gives a secret whose own code is
// taken again and gives the same secret, and a refused one gives a reason
// and no secret.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "multiplayer/LocalMatchCode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view code(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint8_t> secret;
    std::string why;
    if (!LocalMatchCode::Decode(code, secret, why)) {
        if (why.empty() || !secret.empty())
            std::abort();
        return 0;
    }
    if (secret.empty() || secret.size() > LocalMatchCode::kMaxSecretBytes)
        std::abort();
    std::vector<std::uint8_t> again;
    if (!LocalMatchCode::Decode(LocalMatchCode::Encode(secret), again, why) || again != secret)
        std::abort();
    return 0;
}
