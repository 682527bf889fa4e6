// Parses arbitrary bytes as a shader-pak index ("file.map") and looks every
// parsed key up again, with the flag bytes that sit before each key.

#include "zanith/video/shader/ICodeShaderManager.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zanith::video::ICodeShaderManager;
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    ICodeShaderManager::ShaderPakIndex index;
    ICodeShaderManager::parseShaderPakIndex(text.data(), size, index);
    unsigned flags = 0;
    for (const ICodeShaderManager::SShaderPakEntry& entry : index) {
        if (index.find(entry.first) == index.end())
            __builtin_trap();
        flags += ICodeShaderManager::isPreprocessed(entry) + ICodeShaderManager::hasDiscard(entry);
    }
    return static_cast<int>(flags & 0);
}
