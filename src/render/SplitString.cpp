/*
 * Builds fields character by character in one pass, closing one at each separator.
 */
#include "render/SplitString.h"

std::vector<std::string> SplitString(const std::string& text, const std::string& separators, bool skipEmpty)
{
    std::vector<std::string> fields;
    std::string field;
    for (const char c : text) {
        if (separators.find(c) == std::string::npos) {
            field += c;
            continue;
        }
        if (!field.empty() || !skipEmpty)
            fields.push_back(field);
        field.clear();
    }
    // An empty last field is dropped even without skipEmpty: "a,,b," cut at commas gives a, empty,
    // b.
    if (!field.empty())
        fields.push_back(field);
    return fields;
}
