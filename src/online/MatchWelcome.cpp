/*
 * Builds the framed message a joining player sends and parses the reply to it. BuildMessage wraps
 * the JSON from WriteText between two marker bytes, while ReadAnswer splits the reply at its bar
 * and has ReadDecimal check each half. No state is kept between calls.
 */
#include "online/MatchWelcome.h"

#include <cstring>

#include "webmoor/Json.h"
#include "webmoor/limits.h"

namespace {

// The value of a run of decimal digits, false for an empty run, any other
// byte or a value above the limit.
bool ReadDecimal(const char* begin, const char* end, std::uint64_t limit, std::uint64_t& value)
{
    if (begin == end)
        return false;
    value = 0;
    for (const char* p = begin; p != end; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
        // Testing after every digit stops long input before the value can overflow: with limit
        // 65535, "65536" goes from 6553 to 65536 and is refused there.
        if (value > limit)
            return false;
    }
    return true;
}

} // namespace

std::string MatchWelcome::WriteText(const Fields& fields)
{
    webmoor::Json::Value welcome(webmoor::Json::objectValue);
    welcome["credentials"] = fields.credential;
    welcome["name"] = fields.name;
    if (!fields.team.empty())
        welcome["team"] = fields.team;
    if (fields.isOwner) {
        welcome["gameParams"] = fields.gameParams;
        welcome["roomId"] = fields.roomId;
        welcome["lobbyHost"] = fields.lobbyHost;
        welcome["lobbyPort"] = fields.lobbyPort;
    }
    return webmoor::WriteJson(welcome);
}

bool MatchWelcome::BuildMessage(const Fields& fields, std::string& out)
{
    out.clear();
    const std::string text = WriteText(fields);
    if (text.size() + 2 > webmoor::kMaxLinkMessageBytes)
        return false;
    out.reserve(text.size() + 2);
    out.push_back('\x01');
    out += text;
    out.push_back('\0');
    return true;
}

MatchWelcome::Answer MatchWelcome::ReadAnswer(const void* data, std::size_t size, std::uint16_t& port,
                                              std::uint32_t& connectionId)
{
    if (data == nullptr || size == 0)
        return Answer::Malformed;
    const char* begin = static_cast<const char*>(data);
    const void* zero = std::memchr(begin, '\0', size);
    // A bar behind the first zero byte is not found, as the search below stops at this end.
    const char* end = zero != nullptr ? static_cast<const char*>(zero) : begin + size;
    const void* bar = std::memchr(begin, '|', static_cast<std::size_t>(end - begin));
    if (bar == nullptr)
        return Answer::Malformed;
    const char* separator = static_cast<const char*>(bar);
    std::uint64_t portValue = 0;
    std::uint64_t idValue = 0;
    // ReadDecimal accepts 0, so the port needs its own test. A second bar lands in the id half and
    // fails there as a non-digit.
    if (!ReadDecimal(begin, separator, 65535, portValue) || portValue == 0 ||
        !ReadDecimal(separator + 1, end, 0xFFFFFFFFull, idValue))
        return Answer::Malformed;
    // Reached only with a valid port: "7000|4294967295" is Refused, but "0|4294967295" is
    // Malformed.
    if (idValue == kRefusedConnection)
        return Answer::Refused;
    port = static_cast<std::uint16_t>(portValue);
    connectionId = static_cast<std::uint32_t>(idValue);
    return Answer::Accepted;
}
