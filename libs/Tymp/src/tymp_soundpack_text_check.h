#pragma once

#include <cstddef>

namespace tymp {
// TinyXML parses nested elements by recursion and looks up every new attribute
// among the element's earlier ones, so a hostile text could exhaust the stack
// or take quadratic time. This scan reads the markup as the parser does and
// refuses texts nested deeper, or with elements carrying more attributes, than
// any sound pack needs. Where the text stops looking like markup it assumes
// the worst: every further '<' may open an element.
class SoundPackTextCheck {
public:
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxAttributes = 256;

    // The text need not end in a NUL; size is its length.
    static bool IsParsable(const char* text, std::size_t size);
};
}
