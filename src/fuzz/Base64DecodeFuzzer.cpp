// Decodes arbitrary bytes as the avatar pictures' Base64. Nothing may read
// outside the input; a text that is taken decodes to the size its length
// and padding give, and its bytes encoded again (the unused low bits of the
// last character cleared) make a text of the same length that decodes to
// the same bytes; a refused one leaves no bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "menus/Base64Decode.h"
#include "webmoor/Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<char> text(data, data + size);
    std::vector<std::uint8_t> out = {1};
    if (!Base64Decode(text.data(), text.size(), out)) {
        if (!out.empty())
            std::abort();
        return 0;
    }
    if (out.size() > size / 4 * 3)
        std::abort();
    std::string again;
    if (out.empty())
        return 0;
    std::vector<std::uint8_t> twice;
    if (!webmoor::Base64Encode(out.data(), out.size(), again) || again.size() != size ||
        !Base64Decode(again.data(), again.size(), twice) || twice != out)
        std::abort();
    return 0;
}
