#pragma once

#include <brum/SpinLock.h>

#include <cstdint>
#include <map>
#include <vector>

namespace zanith {
namespace video {

class IVideoDriver;

// The builder and registry of material renderers. So far: the driver's
// ownership of it, and the technique-map tables that materials read when a
// technique map is active. Building renderers comes with the builder.
class CMaterialRendererManager
{
public:
    explicit CMaterialRendererManager(IVideoDriver* driver) : m_driver(driver) {}
    virtual ~CMaterialRendererManager() = default;

    IVideoDriver* getVideoDriver() const { return m_driver; }

    // Number of technique-map groups.
    std::uint32_t getTechniqueMapGroupCount() const { return m_groupCount; }
    void setTechniqueMapGroupCount(std::uint32_t count) { m_groupCount = count; }

    // Per map and group, one technique for each technique of the renderer, at
    // technique + techniqueCount * (group + groupCount * map). An empty table
    // removes the renderer's table.
    void setTechniqueMapTable(std::uint16_t rendererId, std::vector<std::uint8_t> table)
    {
        m_lock.Lock();
        if (table.empty())
            m_tables.erase(rendererId);
        else
            m_tables[rendererId] = std::move(table);
        m_lock.Unlock();
    }

    // The byte at position of the renderer's table, read under the manager's
    // lock; false when the renderer has no table or the position lies outside it.
    bool lookupTechniqueMap(std::uint16_t rendererId, std::uint64_t position, std::uint8_t& technique) const
    {
        m_lock.Lock();
        const auto it = m_tables.find(rendererId);
        const bool found = it != m_tables.end() && position < it->second.size();
        if (found)
            technique = it->second[static_cast<std::size_t>(position)];
        m_lock.Unlock();
        return found;
    }

private:
    IVideoDriver* m_driver;
    mutable brum::SpinLock m_lock;
    std::map<std::uint16_t, std::vector<std::uint8_t>> m_tables;
    std::uint32_t m_groupCount = 1;
};

} // namespace video
} // namespace zanith
