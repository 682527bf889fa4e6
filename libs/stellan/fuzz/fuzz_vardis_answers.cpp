// The locator's answers: the input's first line is a "Date" value, its second a
// locate answer, the rest a configuration answer. No address that fails the
// host[:port] check may be kept or handed on.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kolvane/HostAddress.h"
#include "orrel/Vardis.h"
#include "webmoor/Json.h"

namespace {

std::string NextLine(const std::string& input, std::size_t& position)
{
    const std::size_t end = input.find('\n', position);
    const std::size_t stop = end == std::string::npos ? input.size() : end;
    std::string line = input.substr(position, stop - position);
    position = end == std::string::npos ? input.size() : end + 1;
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t position = 0;
    const std::string date = NextLine(input, position);
    const std::string located = NextLine(input, position);

    const std::int64_t seconds = orrel::Vardis::ParseHttpDate(date);
    if (date.empty() && seconds != -1)
        std::abort();

    std::string address = "unchanged";
    if (orrel::Vardis::ReadLocatedAddress(located, address)) {
        if (!kolvane::IsValidHostAddress(address))
            std::abort();
    } else if (address != "unchanged") {
        std::abort();
    }

    std::string url = "unchanged";
    Json::Value config;
    const bool read = orrel::Vardis::ReadConfiguration(input.data() + position, input.size() - position, url, config);
    if (!read && url != "unchanged")
        std::abort();
    if (read && !url.empty()) {
        const std::string https = "https://";
        const std::string http = "http://";
        std::string host;
        if (url.compare(0, https.size(), https) == 0)
            host = url.substr(https.size());
        else if (url.compare(0, http.size(), http) == 0)
            host = url.substr(http.size());
        if (!kolvane::IsValidHostAddress(host))
            std::abort();
    }
    // A configured service address is used only once it passes the check.
    if (read) {
        for (const std::string& name : config.getMemberNames()) {
            std::string configured;
            if (config[name].isString() && orrel::Vardis::ReadLocatedAddress(config[name].asString(), configured) &&
                !kolvane::IsValidHostAddress(configured))
                std::abort();
        }
    }
    return 0;
}
