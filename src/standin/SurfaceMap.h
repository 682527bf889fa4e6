#pragma once

#include <cstdint>
#include <memory>

// Stand-in for the per-texture surface maps of the rendering extensions
// until they exist: a map of surface ids over a texture, read from a
// resource as u32 width, u32 height, then width x height signed bytes row
// after row, little-endian. Maps are shared by resource: a second load of
// the same resource answers the same map, until ReleaseAll (the level's end).
class SurfaceMap
{
public:
    // The shared map of the resource; null, with a log line, when it cannot
    // be read or is not a map.
    static SurfaceMap* Load(std::int32_t resourceIndex);
    // A map from a whole file's bytes: both sizes above 0 and the size
    // exactly 8 + width x height. Null, with a log line naming what, if not.
    static std::unique_ptr<SurfaceMap> FromBytes(const void* data, std::int64_t size, const char* what);
    // Drops every shared map; records that held one must not be used after.
    static void ReleaseAll();

    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    // The id at a column and row; 0 outside the map.
    std::int32_t GetValue(std::uint32_t column, std::uint32_t row) const;

private:
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::unique_ptr<std::int8_t[]> m_values;
};
