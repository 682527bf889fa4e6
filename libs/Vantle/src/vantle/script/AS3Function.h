#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/abc_records.h"

#include <cstdint>

namespace vantle {

class ASCppFunction;
class ASEnvironment;
class BlockAllocator;
class abc_def;

// A method of a version-3 code block: its record and body from the block,
// and the host function bound to it, which then runs instead of its code.
class AS3Function : public ASFunction
{
public:
    AS3Function(abc_def* abc, std::int32_t index, Player* player);
    ~AS3Function() override;

    bool is(int classId) const override;
    // A bound host function gets the call as it is; otherwise the method's
    // code runs on a new frame, counted against the run budget.
    void call(const FunctionCall& fn) override;

    // Runs the code over one call's frame: the register file, the operand
    // stack and the scope stack. The result goes to result (left as it is
    // when the code ends without a return); an exception that no handler of
    // the method takes goes to the caller's environment. Code that is not
    // valid (a missing operand, a register, pool entry or branch target
    // outside its table or the code) ends the call with one log line.
    void execute(array<ASValue>& registers, array<ASValue>& stack, array<SmartPtr<ASObject>>& scopes,
        ASValue* result, ASEnvironment* caller);

    // Name resolution of the interpreter: the object that holds a member
    // among the scopes (top down) or, failing that, the class or package the
    // multiname names (its class initialised); null when nothing does.
    ASObject* findProperty(const array<SmartPtr<ASObject>>& scopes, std::int32_t multiname, const String& name);
    // The value's object when the member can be read through it, else the
    // first class of its class chain that has the member as a static one.
    static ASObject* findHolder(const ASValue& scope, int nameId, const String& name);
    // Reads a member of any value (undefined when missing); with bind, a
    // method read off a value comes bound to the value's object.
    void getProperty(const ASValue& value, int nameId, const String& name, ASValue* out, bool bind);
    // Moves count arguments and the receiver below them from the operand
    // stack into env (argument 0 on top); the stack must hold count + 1.
    static void popArguments(ASValue* receiver, ASEnvironment& env, array<ASValue>& stack, std::int32_t count);
    // The first handler of the exception table that covers position and
    // whose type the exception is an instance of; -1 when none does.
    std::int32_t findExceptionHandler(const ASValue& exception, std::int32_t position);
    // After a call: a handler's target, with the exception pushed and the
    // scopes emptied; or -1, the exception then handed to the caller.
    std::int32_t handleException(const ASValue& exception, std::int32_t position, array<ASValue>& stack,
        array<SmartPtr<ASObject>>& scopes, ASEnvironment* caller);

    // Moves the code and exception table into the player's block memory,
    // for a method that lives as long as the player; a body without code
    // keeps none.
    void placeBody(BlockAllocator& blocks);

    // Binds a host function (replacing one bound before); null unbinds.
    void setNative(ASCppFunction* native);
    ASCppFunction* getNative() const { return m_native.get(); }

    // The block of the method, null once the block is gone.
    abc_def* getAbc() const { return m_abc.get(); }
    std::int32_t getIndex() const { return m_index; }
    bool hasBody() const { return m_hasBody != 0; }
    // The method this one overrides (or the base class's initialiser), set
    // when its class is initialised; not counted.
    AS3Function* getSuperMethod() const { return m_superMethod; }
    void setSuperMethod(AS3Function* method) { m_superMethod = method; }

    // The register file of a call, localCount + 1 registers: this in
    // register 0, the declared parameters from register 1 (extra arguments
    // dropped), missing trailing parameters with the last defaults in order.
    // What falls outside the registers is dropped.
    void bindRegisters(const FunctionCall& fn, array<ASValue>& registers) const;
    bool getMember(const String& name, ASValue* out) override;
    using ASObject::getMember;

    // The method record.
    std::uint16_t m_paramCount = 0;
    std::uint32_t m_returnType = 0;
    std::uint32_t m_name = 0;
    std::uint8_t m_methodFlags = 0;
    array<option_info> m_defaults;
    array<std::int32_t> m_paramNames;
    // The body.
    std::uint16_t m_maxStack = 0;
    std::uint16_t m_localCount = 0;
    std::uint16_t m_maxScopeDepth = 0;
    array<std::uint8_t> m_code;
    array<exception_info> m_exceptions;
    std::uint8_t m_hasBody = 0;

private:
    // Not counted: the block holds its methods.
    weak_ptr<abc_def> m_abc;
    AS3Function* m_superMethod = nullptr;
    std::int32_t m_index;
    SmartPtr<ASCppFunction> m_native;
};

} // namespace vantle
