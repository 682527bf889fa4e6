/*
 * Loads byte-per-texel maps from numbered resources and keeps the outcome of each load in one
 * static registry. A lookup that misses opens the resource, parses it and stores the result, null
 * included, so later lookups never touch the stream. Parsing checks the header before it
 * allocates, and a map is handed out only once its texels are complete. The registry has no lock,
 * so lookups and clearing must not overlap between threads.
 */
#include "render/CollisionMaterialTexture.h"

#include <string>

#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "resources/ContentLimits.h"
#include "resources/ResStream.h"

std::map<std::int32_t, std::shared_ptr<CollisionMaterialTexture>>
    CollisionMaterialTexture::s_collisionMaterialTextureMap;

std::shared_ptr<CollisionMaterialTexture> CollisionMaterialTexture::Get(std::int32_t resourceIndex)
{
    // The test is on the key, not the pointer: an index stored with null is a hit and answers null
    // without another read.
    auto found = s_collisionMaterialTextureMap.find(resourceIndex);
    if (found != s_collisionMaterialTextureMap.end())
        return found->second;
    ResStream stream(resourceIndex);
    std::unique_ptr<CollisionMaterialTexture> map;
    const std::string what = std::to_string(resourceIndex);
    if (stream.IsOpen())
        map = Read(stream, what.c_str());
    else
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: cannot open collision material texture %d\n", resourceIndex);
    // A resource that is not a map is remembered too, so that it is read
    // and reported once per level.
    std::shared_ptr<CollisionMaterialTexture> registered = std::move(map);
    s_collisionMaterialTextureMap[resourceIndex] = registered;
    return registered;
}

void CollisionMaterialTexture::ClearAll() { s_collisionMaterialTextureMap.clear(); }

std::unique_ptr<CollisionMaterialTexture> CollisionMaterialTexture::Read(Stream& stream, const char* what)
{
    RecordReader in(&stream);
    const std::int32_t width = in.ReadInt();
    const std::int32_t height = in.ReadInt();
    // 64-bit: two 32-bit sizes cannot wrap into a small buffer.
    const std::int64_t texels = std::int64_t(width) * height;
    // The sign tests are needed besides the product: -2 x -3 would pass as 6 texels. 65536 x 65536
    // gives 4294967296 here, where 32 bits would give 0.
    if (in.IsBad() || width <= 0 || height <= 0 || texels > in.Remaining() || texels > contentlimits::kMaxAllocation) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: collision material texture %s has %dx%d texels in %d bytes\n",
                      what ? what : "", width, height, in.IsBad() ? 0 : in.Remaining());
        return nullptr;
    }
    std::unique_ptr<CollisionMaterialTexture> map(new CollisionMaterialTexture());
    map->m_width = width;
    map->m_height = height;
    map->m_values.reset(new std::int8_t[static_cast<std::size_t>(texels)]);
    if (in.Read(map->m_values.get(), static_cast<std::int32_t>(texels)) != texels || in.IsBad()) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: collision material texture %s is cut short\n", what ? what : "");
        return nullptr;
    }
    return map;
}

std::int32_t CollisionMaterialTexture::GetValue(std::int32_t column, std::int32_t row) const
{
    // Rows follow one another, so with width 4, column 1 of row 2 is index 9.
    if (column < 0 || row < 0 || column >= m_width || row >= m_height)
        return 0;
    return m_values[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(column)];
}
