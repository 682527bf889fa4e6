// Caller texts through the wire encoders: the input is cut at line feeds into
// a path segment, a key and a value; the whole input is a segment too. A segment is refused exactly when it is
// empty, "." or ".."; otherwise its encoding holds no "/", "?", "#", control
// byte, space or byte above 0x7E and decodes back to the input. Form values
// decode back to theirs and carry no "&", "=" or "+".

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kolvane/PathSegment.h"
#include "webmoor/TextEncoding.h"

namespace {

std::string Decoded(const std::string& text)
{
    std::string decoded;
    webmoor::DecodeRfc3986(text, decoded);
    return decoded;
}

void CheckSegment(const std::string& segment)
{
    std::string out = "x";
    const kolvane::Result result = kolvane::EncodePathSegment(segment, out);
    const bool refused = segment.empty() || segment == "." || segment == "..";
    if (refused != (result != kolvane::kSuccess))
        std::abort();
    if (refused) {
        if (out != "x")
            std::abort();
        return;
    }
    const std::string encoded = out.substr(1);
    for (char ch : encoded) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x21 || c >= 0x7F || c == '/' || c == '?' || c == '#')
            std::abort();
    }
    if (Decoded(encoded) != segment || encoded == "." || encoded == "..")
        std::abort();
}

void CheckFormValue(const std::string& value)
{
    std::string encoded;
    webmoor::EncodeRfc3986(value, encoded);
    if (encoded.find_first_of("&=+ ") != std::string::npos || Decoded(encoded) != value)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string parts[3];
    std::size_t start = 0;
    for (std::string& part : parts) {
        const std::size_t end = input.find('\n', start);
        part = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? input.size() : end + 1;
    }
    CheckSegment(parts[0]);
    CheckSegment(input);
    CheckFormValue(parts[1]);
    CheckFormValue(parts[2]);
    return 0;
}
