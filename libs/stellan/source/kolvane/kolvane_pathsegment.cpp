#include "kolvane/PathSegment.h"

#include <cstring>

#include "webmoor/Codecs.h"

namespace kolvane {

namespace {

bool IsKept(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    return c != 0 && std::strchr("-._~!$&'()*+,;=:@", c) != nullptr;
}

} // namespace

Result EncodePathSegment(const std::string& segment, std::string& out)
{
    if (segment.empty() || segment == "." || segment == "..")
        return kErrorInvalidArgument;
    out.reserve(out.size() + segment.size());
    for (char ch : segment) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsKept(c)) {
            out += ch;
            continue;
        }
        char high, low;
        webmoor::ByteToHex(c, high, low);
        out += '%';
        out += high;
        out += low;
    }
    return kSuccess;
}

} // namespace kolvane
