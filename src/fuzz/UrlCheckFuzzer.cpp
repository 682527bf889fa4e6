// Addresses as the menus' movies and the fetched link table hand them to the
// browser opener. Only an http or https address with a host, without control
// characters or blanks and within the length limit, may reach the launcher,
// and exactly those do; a value encoded for an address holds only unreserved
// characters and escapes, decodes back to itself and keeps a checked
// address openable.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "online/UrlOpener.h"
#include "resources/AKLogger.h"
#include "webmoor/TextEncoding.h"

namespace {

std::string g_launched;
bool g_wasLaunched = false;

bool Launch(const char* address)
{
    g_launched = address;
    g_wasLaunched = true;
    return true;
}

bool StartsWithWebScheme(const std::string& address)
{
    std::string head = address.substr(0, 8);
    for (char& c : head)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

bool Unreserved(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 13)
        return 0;
    static const bool quiet = [] {
        for (int category = 0; category < AKLogger::kCategoryCount; ++category)
            AKLogger::SetCategoryEnabled(category, false);
        UrlOpener::SetLauncher(Launch);
        return true;
    }();
    (void)quiet;
    const std::string address(reinterpret_cast<const char*>(data), size);

    const bool openable = UrlOpener::IsOpenable(address);
    if (openable) {
        if (address.size() > UrlOpener::kMaxLength || !StartsWithWebScheme(address))
            std::abort();
        for (const char c : address)
            if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) == 0x7f)
                std::abort();
    }
    g_wasLaunched = false;
    const bool opened = UrlOpener::Open(address);
    if (opened != openable || g_wasLaunched != openable || (openable && g_launched != address))
        std::abort();

    const std::string encoded = UrlOpener::EncodeValue(address);
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(encoded[i]);
        if (c == '%') {
            if (i + 2 >= encoded.size())
                std::abort();
            if (!std::isxdigit(static_cast<unsigned char>(encoded[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(encoded[i + 2])))
                std::abort();
            i += 2;
        } else if (!Unreserved(c)) {
            std::abort();
        }
    }
    std::string decoded;
    webmoor::DecodeRfc3986(encoded, decoded);
    if (decoded != address)
        std::abort();
    const std::string withValue = "https://h.example/feed?q=" + encoded;
    if (withValue.size() <= UrlOpener::kMaxLength && !UrlOpener::IsOpenable(withValue))
        std::abort();
    return 0;
}
