#pragma once

#include "zanith/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace brum {
class SpinLock;
}

namespace zanith {
namespace res {

// The runtime slots of a loaded scene database, kept beside its image instead of
// inside it: engine objects built from a record, keyed by the record and the slot.
// The slot kinds are released in the order of this enumeration.
enum E_RUNTIME_SLOT : std::uint32_t
{
    ERS_VERTEX_ATTRIBUTE_MAP = 0, // vertex-attribute-map list record, byte 60
    ERS_MESH_VERTEX_BUFFER,       // mesh data, byte 52
    ERS_GROUP_INDEX_BUFFER,       // mesh-buffer record, byte 48
    ERS_GROUP_MESH_BUFFER,        // mesh-buffer record, byte 52
    ERS_SKIN_BUFFER,              // skin data, byte 108
    ERS_ON_DEMAND_DATA,           // on-demand block descriptor, byte 16
    ERS_ANIMATION_SEGMENT,        // animation segment record, bytes 8 to 27
    ERS_OTHER                     // kinds added by later readers start here
};

class CRuntimeSlots
{
public:
    using Object = boost::intrusive_ptr<IReferenceCounted>;
    // Gives an object that is still used elsewhere storage of its own before the
    // image it reads goes away.
    using Detach = void (*)(IReferenceCounted* object);

    CRuntimeSlots();
    ~CRuntimeSlots();
    CRuntimeSlots(const CRuntimeSlots&) = delete;
    CRuntimeSlots& operator=(const CRuntimeSlots&) = delete;

    Object get(const void* record, std::uint32_t slot) const;
    // Fills an empty slot; the first object stored wins and is what is answered,
    // so two threads building the same object end up sharing one.
    Object set(const void* record, std::uint32_t slot, const Object& object, Detach detach = nullptr);
    // Empties a slot: the object is released after the slot is cleared.
    void clear(const void* record, std::uint32_t slot);

    // The full path on-demand readers reopen the file by (empty when none).
    std::string getPath() const;
    void setPath(const std::string& path);

    std::size_t size() const;

    // Releases everything: the path first, then the objects by slot kind and, within
    // a kind, in the order they were stored. An object someone else still holds is
    // detached first.
    void releaseAll();

private:
    struct SEntry
    {
        Object object;
        Detach detach = nullptr;
        std::uint64_t order = 0;
    };
    using Key = std::pair<std::uint32_t, const void*>;

    std::unique_ptr<brum::SpinLock> m_lock;
    std::map<Key, SEntry> m_entries;
    std::string m_path;
    std::uint64_t m_nextOrder = 0;
};

} // namespace res
} // namespace zanith
