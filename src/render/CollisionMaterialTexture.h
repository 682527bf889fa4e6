#pragma once

#include <cstdint>
#include <map>
#include <memory>

class Stream;

// A per-texel map of collision materials over a texture, read from a
// numbered resource (32-bit width, 32-bit height, then width x height bytes,
// row by row, little-endian) and shared by every material that uses it. The
// maps are registered by resource index from their first use until ClearAll,
// which the world runs when a level is loaded and unloaded; a material shares
// its map, so a material that outlives the level (a model kept by the scene's
// caches) still reads the map it was given, and the map goes with its last
// user.
class CollisionMaterialTexture
{
public:
    // The registered map of the resource; on first use it is read and
    // registered. Null when the resource cannot be read or is not a map: one
    // log line, and the index is remembered as having none until ClearAll.
    static std::shared_ptr<CollisionMaterialTexture> Get(std::int32_t resourceIndex);
    // Empties the registry: a later Get reads the resource again.
    static void ClearAll();
    // A map read from the stream's position: both sizes above 0 and
    // width x height bytes still in the stream (later bytes are left). Null,
    // with one log line naming what, when not.
    static std::unique_ptr<CollisionMaterialTexture> Read(Stream& stream, const char* what);

    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    // The collision material at a column and row (a signed byte); 0 outside.
    std::int32_t GetValue(std::int32_t column, std::int32_t row) const;

private:
    CollisionMaterialTexture() = default;

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::unique_ptr<std::int8_t[]> m_values;

    static std::map<std::int32_t, std::shared_ptr<CollisionMaterialTexture>> s_collisionMaterialTextureMap;
};
