#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/script/ASFunction.h"

namespace vantle {

// A method bound to an object: whatever this it is called with, the method
// runs with the bound object as this.
class AS3FunctionBinding : public ASFunction
{
public:
    AS3FunctionBinding(Player* player, ASFunction* method, ASObject* object);
    ~AS3FunctionBinding() override;

    bool is(int classId) const override;
    // "<method text> (binding)", in one 64-byte buffer shared by all bindings.
    const char* toString() override;
    // The built-in members of version-3 functions ("call") first.
    bool getMember(const String& name, ASValue* out) override;
    using ASObject::getMember;
    void clearRefs(std::int32_t generation) override;
    void thisAlive() override;
    void call(const FunctionCall& fn) override;

    ASFunction* getMethod() const { return m_function.get(); }
    ASObject* getObject() const { return m_object.get(); }

private:
    SmartPtr<ASFunction> m_function;
    SmartPtr<ASObject> m_object;
};

} // namespace vantle
