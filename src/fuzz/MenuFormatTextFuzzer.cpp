// Puts arbitrary bytes (cut at the first zero) through the menu manager's
// clip-text typography and checks the result against a plain reading of its
// three rules.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "menus/MenuManager.h"
#include "vantle/core/String.h"

namespace {

std::string Reference(const std::string& text)
{
    static const char kSigns[] = "!$%+-:;?";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '|')
            out += '\x11';
        else if (c == ' ' && i + 1 < text.size() && std::strchr(kSigns, text[i + 1]) != nullptr)
            out += "\xC2\xA0";
        else
            out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 16))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    vantle::String out;
    MenuManager::FormatText(out, text.c_str());
    if (Reference(text) != out.c_str())
        std::abort();
    return 0;
}
