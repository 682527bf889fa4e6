#include "UrlResponseData.h"

namespace webmoor {

namespace {

bool Printable(unsigned char c)
{
    return c >= 0x20 && c <= 0x7E;
}

} // namespace

void UrlResponseData::AddHeader(const char* name, const char* value)
{
    if (!name || !value)
        return;
    auto found = headers.find(name);
    if (found != headers.end())
        found->second = value;
    else
        headers.emplace(name, value);
}

const char* UrlResponseData::GetHeaderField(const char* name) const
{
    if (!name)
        return nullptr;
    const auto found = headers.find(name);
    return found == headers.end() ? nullptr : found->second.c_str();
}

void UrlResponseData::SetHeaderLines(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::size_t nameEnd = colon;
        while (nameEnd > 0 && (line[nameEnd - 1] == ' ' || !Printable(static_cast<unsigned char>(line[nameEnd - 1]))))
            --nameEnd;
        // A line that begins with the colon has no name: skipped.
        if (nameEnd == 0)
            continue;
        std::size_t valueStart = colon + 1;
        while (valueStart < line.size() &&
               (line[valueStart] == ':' || line[valueStart] == ' ' ||
                !Printable(static_cast<unsigned char>(line[valueStart]))))
            ++valueStart;
        if (valueStart >= line.size())
            continue;
        AddHeader(line.substr(0, nameEnd).c_str(), line.substr(valueStart).c_str());
    }
}

} // namespace webmoor
