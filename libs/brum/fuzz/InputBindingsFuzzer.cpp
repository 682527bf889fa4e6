// Feeds arbitrary bytes to the binding table as the text of a binding in the
// settings file: what it takes must name inputs the table knows, and its own
// text must read back to the same binding.
#include "brum/input/InputBindings.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    brum::InputBindings::Binding binding;
    if (!brum::InputBindings::Parse(text, binding))
        return 0;
    for (const std::int32_t key : binding.keys)
        if (key != brum::InputBindings::kNone && brum::InputBindings::GetKeyName(key) == nullptr)
            std::abort();
    if (binding.pad != brum::InputBindings::kNone && brum::InputBindings::GetPadName(binding.pad) == nullptr)
        std::abort();
    brum::InputBindings::Binding again;
    if (!brum::InputBindings::Parse(brum::InputBindings::Format(binding), again) || again.keys[0] != binding.keys[0] ||
        again.keys[1] != binding.keys[1] || again.pad != binding.pad)
        std::abort();
    return 0;
}
