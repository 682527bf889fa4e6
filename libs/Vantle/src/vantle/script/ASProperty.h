#pragma once

#include "vantle/core/RefCounted.h"
#include "vantle/core/SmartPtr.h"

namespace vantle {

class ASFunction;
class ASObject;
class ASValue;

// The getter and setter behind a property member.
class ASProperty : public RefCounted
{
public:
    // Each half is kept only when its value holds a function.
    ASProperty(const ASValue& getter, const ASValue& setter);
    ~ASProperty() override;

    ASFunction* getGetter() const { return m_getter.get(); }
    ASFunction* getSetter() const { return m_setter.get(); }

    // Runs the getter on target; without one, out keeps what the caller put
    // there.
    void get(ASObject* target, ASValue* out) const { callGetter(m_getter, target, out); }
    // Runs the setter on target with the new value; without one the write is
    // dropped.
    void set(ASObject* target, const ASValue& value) const { callSetter(m_setter, target, value); }
    // Runs the getter with a primitive as this-value: no this object, no
    // environment, no arguments.
    void getWithThisValue(const ASValue& thisValue, ASValue* out) const;

    // The getter protocol: an environment of the target's player with room
    // for general calls, this = target (held for the call), no arguments,
    // name "get". Nothing happens without a getter.
    static void callGetter(ASFunction* getter, ASObject* target, ASValue* out);
    // The setter protocol: an environment with the inline stack holding the
    // new value as the one argument, the result discarded, name "set".
    static void callSetter(ASFunction* setter, ASObject* target, const ASValue& value);

private:
    SmartPtr<ASFunction> m_getter;
    SmartPtr<ASFunction> m_setter;
};

} // namespace vantle
