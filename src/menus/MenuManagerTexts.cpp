#include "menus/MenuManager.h"

#include <cstring>
#include <vector>

#include "vantle/core/String.h"
#include "vantle/core/string_copy.h"

// The typography of the texts the game puts into movie clips.

void MenuManager::FormatText(vantle::String& out, const char* text)
{
    if (text == nullptr || *text == '\0') {
        out = vantle::String("");
        return;
    }
    // Only a space grows (to the two bytes of a no-break space), so twice
    // the bytes and the terminator always hold the copy, whatever the text's
    // characters are.
    const std::size_t bytes = std::strlen(text);
    std::vector<char> buffer(2 * bytes + 1);
    vantle::insertNonBreakingSpaces(text, buffer.data(), buffer.size(), '|');
    out = vantle::String(buffer.data());
}
