#pragma once

#include <string>

namespace kolvane {

// Addresses that come from the backend's answers (the locator's own address in
// the configuration, configured service addresses, locator answers, hosts named
// by the lobby) decide where the client connects and where it posts the
// player's password, so each is checked once, here, before it enters a URL or
// a connect.

enum class AddressScheme
{
    kNone,
    kHttp,
    kHttps,
};

// Removes a leading "http://" or "https://" (letter case ignored) and says
// which it was; any other text is left as it is.
AddressScheme StripScheme(std::string& text);

// host[:port]: a registered name (letters, digits, "-", "_", "."), a dotted
// IPv4 address or a bracketed IPv6 address; the port, when present, 1 to 65535.
// Nothing else: no path, query, fragment, user part, space or control byte.
bool IsValidHostAddress(const std::string& text);

// An address as the backend gives it, with or without a scheme: the host[:port]
// part when it is valid (the scheme goes to `scheme` when asked), else false
// with `address` unchanged.
bool ParseHostAddress(const std::string& text, std::string& address, AddressScheme* scheme = nullptr);

} // namespace kolvane
