#include "kolvane/HostAddress.h"

#include <arpa/inet.h>
#include <strings.h>

#include <cstdint>

namespace kolvane {

namespace {

// Longest host name DNS can carry.
constexpr std::size_t kMaxHostLength = 253;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '-' || c == '_' || c == '.';
}

bool IsValidPort(const std::string& text)
{
    if (text.empty() || text.size() > 5)
        return false;
    std::uint32_t port = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return false;
        port = port * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return port >= 1 && port <= 65535;
}

// A name made only of digits and dots is read as an IPv4 address and must be one.
bool IsValidName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxHostLength)
        return false;
    bool numeric = true;
    for (char c : name) {
        if (!IsNameCharacter(c))
            return false;
        numeric = numeric && (IsDigit(c) || c == '.');
    }
    if (!numeric)
        return name.front() != '.' && name.front() != '-';
    in_addr ignored;
    return inet_pton(AF_INET, name.c_str(), &ignored) == 1;
}

} // namespace

AddressScheme StripScheme(std::string& text)
{
    if (text.size() >= 8 && strncasecmp(text.c_str(), "https://", 8) == 0) {
        text.erase(0, 8);
        return AddressScheme::kHttps;
    }
    if (text.size() >= 7 && strncasecmp(text.c_str(), "http://", 7) == 0) {
        text.erase(0, 7);
        return AddressScheme::kHttp;
    }
    return AddressScheme::kNone;
}

bool IsValidHostAddress(const std::string& text)
{
    std::string host;
    std::string port;
    bool hasPort = false;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos)
            return false;
        const std::string inner = text.substr(1, close - 1);
        in6_addr ignored;
        if (inner.empty() || inet_pton(AF_INET6, inner.c_str(), &ignored) != 1)
            return false;
        const std::string rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return false;
            hasPort = true;
            port = rest.substr(1);
        }
    } else {
        const std::size_t colon = text.find(':');
        host = text.substr(0, colon);
        if (colon != std::string::npos) {
            hasPort = true;
            port = text.substr(colon + 1);
        }
        if (!IsValidName(host))
            return false;
    }
    return !hasPort || IsValidPort(port);
}

bool ParseHostAddress(const std::string& text, std::string& address, AddressScheme* scheme)
{
    std::string rest = text;
    const AddressScheme found = StripScheme(rest);
    if (!IsValidHostAddress(rest))
        return false;
    address = rest;
    if (scheme)
        *scheme = found;
    return true;
}

} // namespace kolvane
