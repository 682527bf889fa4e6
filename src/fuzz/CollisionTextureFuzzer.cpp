// Collision material textures from raw bytes, served as a numbered
// resource and read through the registry as the materials read them. A map
// must hold exactly what its sizes say, within the input.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "render/CollisionMaterialTexture.h"
#include "resources/BufferStream.h"
#include "support/LogFilterScope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static gametest::LogFilterScope quiet(false, 4);
    if (size > 1 << 20)
        return 0;
    // Exactly the input, so that the sanitizer sees any byte read past it.
    std::vector<std::uint8_t> bytes(data, data + size);
    BufferStream stream(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()), bytes.data());
    if (const auto map = CollisionMaterialTexture::Read(stream, "fuzz")) {
        const std::int64_t texels = std::int64_t(map->GetWidth()) * map->GetHeight();
        if (map->GetWidth() <= 0 || map->GetHeight() <= 0 || texels + 8 > std::int64_t(size))
            std::abort();
        // The last texel is the input's, the one after it none.
        if (map->GetValue(map->GetWidth() - 1, map->GetHeight() - 1) != static_cast<std::int8_t>(bytes[7 + texels]) ||
            map->GetValue(map->GetWidth(), 0) != 0)
            std::abort();
    }
    return 0;
}
