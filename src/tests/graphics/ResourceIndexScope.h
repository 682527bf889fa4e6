#pragma once

// The game's resource index built in memory from (path, lookup name) pairs
// and installed as FileManager::s_mgr while the scope lives (the tests and
// the benchmarks share it).

#include <string>
#include <vector>

#include "contentkit/ResourceFiles.h"
#include "resources/FileManager.h"

namespace gametest {

class ResourceIndexScope
{
public:
    explicit ResourceIndexScope(const std::vector<contentkit::IndexEntry>& entries)
    {
        const auto bytes = contentkit::BuildResArray(entries);
        auto* manager = new FileManager;
        m_loaded = manager->Load(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        delete FileManager::s_mgr;
        FileManager::s_mgr = manager;
    }
    ~ResourceIndexScope() { FileManager::Destroy(); }
    ResourceIndexScope(const ResourceIndexScope&) = delete;
    ResourceIndexScope& operator=(const ResourceIndexScope&) = delete;

    bool Loaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};

} // namespace gametest
