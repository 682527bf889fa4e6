/*
 * Turns a resource into a grid of signed surface ids, shared by resource index. Load answers from
 * the cache first; otherwise it reads the whole stream and hands the bytes to FromBytes, which
 * checks and copies them. Only a successful map enters the cache, so a failed load is tried again
 * at the next call. The cache owns its maps, and ReleaseAll invalidates the plain pointers Load
 * returned.
 */
#include "standin/SurfaceMap.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "resources/AKLogger.h"
#include "resources/ContentLimits.h"
#include "resources/ResStream.h"

namespace {

std::map<std::int32_t, std::unique_ptr<SurfaceMap>>& Shared()
{
    static std::map<std::int32_t, std::unique_ptr<SurfaceMap>> maps;
    return maps;
}

std::uint32_t Word(const std::uint8_t* bytes)
{
    // Low byte first whatever the host's order: 02 01 00 00 gives 258.
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
        | std::uint32_t(bytes[3]) << 24;
}

} // namespace

SurfaceMap* SurfaceMap::Load(std::int32_t resourceIndex)
{
    auto found = Shared().find(resourceIndex);
    if (found != Shared().end())
        return found->second.get();
    ResStream stream(resourceIndex);
    // An unopened stream counts as size 0, so one test below rejects unopened, empty and oversized
    // resources.
    const std::int32_t size = stream.IsOpen() ? stream.GetSize() : 0;
    if (size <= 0 || size > contentlimits::kMaxAllocation) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: cannot read surface map %d\n", resourceIndex);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (stream.Read(bytes.data(), size) != size) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: cannot read surface map %d\n", resourceIndex);
        return nullptr;
    }
    const std::string what = std::to_string(resourceIndex);
    std::unique_ptr<SurfaceMap> map = FromBytes(bytes.data(), size, what.c_str());
    if (!map)
        return nullptr;
    // Taken before the move below empties the local pointer.
    SurfaceMap* shared = map.get();
    Shared()[resourceIndex] = std::move(map);
    return shared;
}

std::unique_ptr<SurfaceMap> SurfaceMap::FromBytes(const void* data, std::int64_t size, const char* what)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!bytes || size < 8) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: surface map %s is cut short\n", what ? what : "");
        return nullptr;
    }
    const std::uint32_t width = Word(bytes);
    const std::uint32_t height = Word(bytes + 4);
    // 64-bit: two 32-bit sizes cannot wrap.
    if (width == 0 || height == 0 || 8 + std::uint64_t(width) * height != std::uint64_t(size)) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: surface map %s has %ux%u ids in %lld bytes\n", what ? what : "", width, height,
                             static_cast<long long>(size));
        return nullptr;
    }
    std::unique_ptr<SurfaceMap> map(new SurfaceMap());
    map->m_width = width;
    map->m_height = height;
    // The check above makes size - 8 equal width x height: a 4 x 3 map has 20 bytes, 12 of them
    // ids.
    map->m_values.reset(new std::int8_t[static_cast<std::size_t>(size - 8)]);
    std::memcpy(map->m_values.get(), bytes + 8, static_cast<std::size_t>(size - 8));
    return map;
}

void SurfaceMap::ReleaseAll() { Shared().clear(); }

std::int32_t SurfaceMap::GetValue(std::uint32_t column, std::uint32_t row) const
{
    if (column >= m_width || row >= m_height)
        return 0;
    // With width 4, column 1 of row 2 is index 9. Bytes are signed, so FF reads as -1.
    return m_values[std::size_t(row) * m_width + column];
}
