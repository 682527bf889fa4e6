#pragma once

#include "zanith/collada/animation/CAnimationIOParam.h"

#include <boost/function.hpp>

#include <list>

namespace zanith {
namespace collada {

// A parameter holding a value of type T (int, float, vectors, quaternion).
template <class T>
class CAnimationIOParamTemplate : public CAnimationIOParam
{
public:
    using Listener = boost::function<void(T)>;

    CAnimationIOParamTemplate(const char* name, std::uint32_t kind, const T& value)
        : CAnimationIOParam(name, kind), m_value(value)
    {
    }

    const T& getValue() const { return m_value; }
    void setValue(const T& value)
    {
        m_value = value;
        setChanged(true);
    }

    void notify() override
    {
        if (!isChanged())
            return;
        for (const Listener& listener : m_listeners)
            if (listener)
                listener(T(m_value));
        setChanged(false);
    }

    // Bound by the graph; appended to directly.
    std::list<Listener> m_listeners;

private:
    T m_value;
};

} // namespace collada
} // namespace zanith
