#pragma once

#include <cstddef>
#include <string>

// The game's one way into the desktop's browser. Every web page the menus
// open goes through Open, which takes only an absolute http or https address
// with a host, without control characters or blanks, of at most kMaxLength
// bytes; anything else is refused with one log line and opens nothing.
// Values put into an address are encoded with EncodeValue first. Main thread
// only.
class UrlOpener
{
public:
    static constexpr std::size_t kMaxLength = 2048;

    // What hands a checked address to the browser; true when it took it.
    using Launcher = bool (*)(const char* address);

    // Whether Open would hand the address on.
    static bool IsOpenable(const std::string& address);
    // The value percent-encoded: only the unreserved characters of RFC 3986
    // (letters, digits, "-", ".", "_", "~") stay as they are.
    static std::string EncodeValue(const std::string& value);
    // Checks the address and hands it to the launcher; false when refused
    // (logged) or when the launcher did not take it.
    static bool Open(const std::string& address);

    // The launcher in use (the platform's browser unless replaced); a null
    // launcher puts the platform's back. Answers the one it replaces.
    static Launcher SetLauncher(Launcher launcher);
};
