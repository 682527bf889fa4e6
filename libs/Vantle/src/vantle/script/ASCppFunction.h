#pragma once

#include "vantle/script/ASFunction.h"

namespace vantle {

// A host function as a script object.
class ASCppFunction : public ASFunction
{
public:
    // A new plain object of the same player becomes its prototype.
    ASCppFunction(Player* player, NativeFunction func);

    bool is(int classId) const override;
    // The built-in members of native functions ("call") first.
    bool getMember(const String& name, ASValue* out) override;
    using ASObject::getMember;
    // Runs func with the record; nothing without one.
    void call(const FunctionCall& fn) override;

    NativeFunction getFunc() const { return m_func; }

private:
    NativeFunction m_func;
};

} // namespace vantle
