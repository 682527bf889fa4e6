#pragma once

#include "zanith/IReferenceCounted.h"

#include <cstdint>
#include <string>

namespace zanith {
namespace collada {

// One named, typed input of an animation graph: its value (in the typed
// subclasses), a changed flag and listeners that receive the value on notify.
class CAnimationIOParam : public IReferenceCounted
{
public:
    // Kinds as the graph description stores them.
    enum E_KIND : std::uint32_t
    {
        EK_INT = 0,
        EK_FLOAT,
        EK_STRING,
        EK_VECTOR2,
        EK_VECTOR3,
        EK_QUATERNION,
        EK_CLIP,
        EK_COUNT
    };

    CAnimationIOParam(const char* name, std::uint32_t kind) : m_name(name ? name : ""), m_kind(kind) {}

    const std::string& getName() const { return m_name; }
    std::uint32_t getType() const { return m_kind; }
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

    // When the value changed: each listener in the order added gets the current
    // value, then the flag is cleared. Listeners without a target are skipped.
    virtual void notify() = 0;

private:
    std::string m_name;
    std::uint32_t m_kind;
    bool m_changed = false;
};

} // namespace collada
} // namespace zanith
