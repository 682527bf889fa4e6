#pragma once

#include <cctype>
#include <string_view>

namespace brum {

// The next whitespace-separated token of text (empty at the end), and text
// moved past it. List and index files are read with it.
inline std::string_view NextToken(std::string_view& text)
{
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    std::size_t end = start;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
        ++end;
    std::string_view token = text.substr(start, end - start);
    text.remove_prefix(end);
    return token;
}

} // namespace brum
