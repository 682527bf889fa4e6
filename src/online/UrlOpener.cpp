/*
 * Vets web addresses and passes accepted ones to a replaceable launcher function. Open repeats the
 * whole IsOpenable check on each call, so callers need not check first. The check goes from cheap
 * to detailed: length, forbidden bytes, scheme, then host, where HasHost starts at the offset
 * SchemeLength returned. The launcher pointer is shared by the whole process, and null in it
 * stands for the platform's browser.
 */
#include "online/UrlOpener.h"

#include "platform/Network.h"
#include "resources/AKLogger.h"
#include "webmoor/TextEncoding.h"

#include <cctype>
#include <cstring>

namespace {

UrlOpener::Launcher g_launcher = nullptr;

bool PlatformLauncher(const char* address)
{
    return brum::platform::OpenUrl(address);
}

// The length of the scheme and "://" when the address starts with http or
// https (any case), else 0.
std::size_t SchemeLength(const std::string& address)
{
    for (const char* scheme : {"https://", "http://"}) {
        const std::size_t length = std::strlen(scheme);
        if (address.size() < length)
            continue;
        bool same = true;
        // The cast keeps bytes above 0x7f from reaching tolower as negative values, which is
        // undefined.
        for (std::size_t i = 0; i < length && same; ++i)
            same = std::tolower(static_cast<unsigned char>(address[i])) == scheme[i];
        if (same)
            return length;
    }
    return 0;
}

// The host of the authority (after any "user@", before any ":port") is not
// empty; a bracketed host must be closed.
bool HasHost(const std::string& address, std::size_t from)
{
    // The authority ends at the first '/', '?' or '#', so an '@' or ':' in the path or query is
    // not mistaken for part of the host.
    const std::size_t end = address.find_first_of("/?#", from);
    std::string authority = address.substr(from, end == std::string::npos ? std::string::npos : end - from);
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        // A ']' at index 1 means "[]", an empty host.
        return close != std::string::npos && close > 1;
    }
    const std::size_t colon = authority.find(':');
    // In ":80" the colon is at 0, so the host is empty.
    return (colon == std::string::npos ? authority.size() : colon) > 0;
}

} // namespace

bool UrlOpener::IsOpenable(const std::string& address)
{
    if (address.empty() || address.size() > kMaxLength)
        return false;
    for (const char c : address) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f)
            return false;
    }
    const std::size_t scheme = SchemeLength(address);
    return scheme > 0 && HasHost(address, scheme);
}

std::string UrlOpener::EncodeValue(const std::string& value)
{
    std::string encoded;
    webmoor::EncodeRfc3986(value, encoded);
    return encoded;
}

bool UrlOpener::Open(const std::string& address)
{
    if (!IsOpenable(address)) {
        // The address is outside input: only its length is logged.
        AKLogger::Log(AKLP_MENU, 3, "UrlOpener: refused a web address of %u bytes (not an http(s) address with a host)",
                      static_cast<unsigned>(address.size()));
        return false;
    }
    const Launcher launcher = g_launcher != nullptr ? g_launcher : PlatformLauncher;
    return launcher(address.c_str());
}

UrlOpener::Launcher UrlOpener::SetLauncher(Launcher launcher)
{
    // The answer is never null, so a caller can pass it back later to restore the earlier
    // launcher.
    const Launcher previous = g_launcher != nullptr ? g_launcher : PlatformLauncher;
    g_launcher = launcher;
    return previous;
}
