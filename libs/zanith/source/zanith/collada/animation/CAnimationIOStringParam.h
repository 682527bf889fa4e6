#pragma once

#include "zanith/collada/animation/CAnimationIOParam.h"

#include <boost/function.hpp>

#include <list>

namespace zanith {
namespace collada {

// A parameter holding a text; each listener receives a copy of its own.
class CAnimationIOStringParam : public CAnimationIOParam
{
public:
    using Listener = boost::function<void(const std::string&)>;

    CAnimationIOStringParam(const char* name, const char* value)
        : CAnimationIOParam(name, EK_STRING), m_value(value ? value : "")
    {
    }

    std::string getValue() const { return m_value; }
    void setValue(const std::string& value)
    {
        m_value = value;
        setChanged(true);
    }

    void notify() override;

    std::list<Listener> m_listeners;

private:
    std::string m_value;
};

} // namespace collada
} // namespace zanith
