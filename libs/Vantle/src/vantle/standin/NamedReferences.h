#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"

#include <cstdint>

namespace vantle {

// The glyph providers' tables of glyphs and fonts by name, as far as the
// player context empties them: each entry's name and a reference on its
// object.
class NamedReferences
{
public:
    void add(const String& name, RefCounted* object)
    {
        Entry entry;
        entry.name = name;
        entry.object = object;
        m_entries.push_back(entry);
    }
    std::int32_t size() const { return m_entries.size(); }
    // Frees every name and drops every reference.
    void clear() { m_entries.clear(); }

private:
    struct Entry
    {
        String name;
        SmartPtr<RefCounted> object;
    };
    array<Entry> m_entries;
};

} // namespace vantle
