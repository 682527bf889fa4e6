// Reads arbitrary bytes as the game's data files: the first byte chooses the
// reader (the resource index, a zlib or LZMA compressed entry, or a data path
// from content). No reader may read outside the input, hang, or ask for a
// block larger than the input could expand to.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "resources/CompressedEntry.h"
#include "resources/FileManager.h"
#include "resources/FileStream.h"
#include "shell/Application.h"
#include "support/CountingAllocator.h"

namespace {

void ReadIndex(const std::uint8_t* data, std::size_t size)
{
    FileManager manager;
    manager.Load(data, static_cast<std::int32_t>(size));
    const std::int32_t count = manager.GetCount();
    if (count < 1 || std::strcmp(manager.GetName(count - 1), "zz") != 0)
        std::abort();
    char folder[64];
    std::vector<std::int32_t> ids(static_cast<std::size_t>(count));
    for (std::int32_t id = 0; id < count && id < 64; ++id) {
        const char* name = manager.GetName(id);
        const char* path = manager.GetPath(id);
        if (*name && manager.FindFile(name) < 0)
            std::abort();
        manager.FindFileByPrefix(name);
        manager.GetFolder(id, folder, sizeof folder);
        // Every file lies in its folder, found again by its path.
        if (*path && std::strchr(path, '/') && std::strlen(folder) < sizeof folder - 1) {
            const std::int32_t listed = manager.ListFolder(folder, ids.data(), count);
            if (listed > count)
                std::abort();
            manager.ListFolderByPrefix(folder, name, ids.data(), count);
        }
        manager.FindAnimationFolder(name);
    }
}

void ReadPath(const std::uint8_t* data, std::size_t size)
{
    const std::string path(reinterpret_cast<const char*>(data), size);
    Application::IsArchivedAssetPath(path.c_str());
    const char* resolved = Application::ResolveDataPath(path.c_str());
    if (std::strlen(resolved) >= Application::kPathBufferSize)
        std::abort();
    char stored[32];
    FileStream::GetObfuscatedName(path.c_str(), stored, sizeof stored);
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    FileManager::NormalizeName(name.data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    // The readers get a copy of exactly the input, so that the sanitizer sees
    // any byte read past it.
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    const std::size_t length = bytes.size();
    gametest::CountingAllocator counting;
    std::uint8_t* out = nullptr;
    std::uint32_t outSize = 0;
    switch (data[0] % 4) {
    case 0: ReadIndex(bytes.data(), length); break;
    case 1:
        compressedentry::Inflate(bytes.data(), static_cast<std::uint32_t>(length), &out, &outSize);
        break;
    case 2:
        compressedentry::DecodeLzma(bytes.data(), static_cast<std::uint32_t>(length), &out, &outSize);
        break;
    default: ReadPath(bytes.data(), length); break;
    }
    CustomFree(out);
    if (counting.Largest() > compressedentry::kMaxExpansion * length + 4096)
        std::abort();
    return 0;
}
