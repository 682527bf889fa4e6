/*
 * Bounds a log text: 300 bytes become the first 256, then "..." and " (300 bytes)".
 */
#include "online/RemoteText.h"

namespace {

constexpr std::size_t kQuotedBytes = 256;

} // namespace

std::string QuoteRemoteText(const std::string& text)
{
    std::string quoted = text.substr(0, kQuotedBytes);
    if (text.size() > kQuotedBytes)
        quoted += "...";
    return quoted + " (" + std::to_string(text.size()) + " bytes)";
}
