#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/abc_records.h"

#include <cstdint>

namespace vantle {

class ASCppFunction;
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
    // code runs (the body runs nothing yet: the result stays undefined).
    void call(const FunctionCall& fn) override;

    // Moves the code and exception table into the player's block memory,
    // for a method that lives as long as the player; a body without code
    // keeps none.
    void placeBody(BlockAllocator& blocks);

    // Binds a host function (replacing one bound before); null unbinds.
    void setNative(ASCppFunction* native);
    ASCppFunction* getNative() const { return m_native.get(); }

    abc_def* getAbc() const { return m_abc; }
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
    abc_def* m_abc;
    AS3Function* m_superMethod = nullptr;
    std::int32_t m_index;
    SmartPtr<ASCppFunction> m_native;
};

} // namespace vantle
