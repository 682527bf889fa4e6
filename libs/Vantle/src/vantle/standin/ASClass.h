/*
 * Represents a class as a named function object, so it also passes is() checks for the function
 * kind.
 */
#pragma once

#include "vantle/core/String.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/ClassId.h"

namespace vantle {

// A version-3 class: its name, and no built-in members yet.
class ASClass : public ASFunction
{
public:
    ASClass(Player* player, const char* name)
        : ASFunction(player)
        , m_name(name)
    {
    }
    bool is(int classId) const override { return classId == CLASS_CLASS || ASFunction::is(classId); }
    // Calling the class has no effect and sets no result.
    void call(const FunctionCall&) override {}

    const String& getName() const { return m_name; }
    // Reports every name as not found and leaves the output value untouched.
    bool findBuiltinMember(const String&, ASValue*) const { return false; }

private:
    String m_name;
};

} // namespace vantle
