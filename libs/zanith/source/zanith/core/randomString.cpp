#include "zanith/core/randomString.h"

#include <cstdlib>

namespace zanith::core {

std::string randomString(std::uint32_t length)
{
    static const char Alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string out;
    out.reserve(length);
    for (std::uint32_t i = 0; i < length; ++i)
        out += Alphabet[std::rand() % 62];
    return out;
}

} // namespace zanith::core
