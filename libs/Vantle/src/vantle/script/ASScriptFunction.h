#pragma once

#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/ActionBuffer.h"
#include "vantle/script/WithStackEntry.h"

#include <cstdint>

namespace vantle {

// A version-2 script function: a part of an action buffer, its parameters,
// the scopes of the With actions around its definition, the register and
// preload settings of the second kind, and the object it was defined in.
class ASScriptFunction : public ASFunction
{
public:
    // The preload and suppress flags of the second kind.
    enum Flags : std::uint16_t {
        PRELOAD_THIS = 0x0001,
        SUPPRESS_THIS = 0x0002,
        PRELOAD_ARGUMENTS = 0x0004,
        SUPPRESS_ARGUMENTS = 0x0008,
        PRELOAD_SUPER = 0x0010,
        SUPPRESS_SUPER = 0x0020,
        PRELOAD_ROOT = 0x0040,
        PRELOAD_PARENT = 0x0080,
        PRELOAD_GLOBAL = 0x0100,
    };

    // A declared parameter: register 0 passes it as a named local.
    struct ArgSpec
    {
        std::int32_t registerNumber = 0;
        String name;
    };

    ASScriptFunction(Player* player, const ActionBuffer& buffer, std::int32_t start,
        const array<WithStackEntry>& withStack);
    ~ASScriptFunction() override;

    bool is(int classId) const override;
    // The "call" of script functions, then the own members.
    bool getMember(const String& name, ASValue* out) override;
    using ASObject::getMember;
    void clearRefs(std::int32_t generation) override;
    void thisAlive() override;
    // Binds the arguments and the implicit values in a frame of its own and
    // runs the body; the body writes the result.
    void call(const FunctionCall& fn) override;

    // Set by the defining action.
    void setLength(std::int32_t length) { m_length = length; }
    void setTarget(ASObject* target) { m_target = target; }
    void setFunction2(std::uint8_t registerCount, std::uint16_t flags)
    {
        m_isFunction2 = true;
        m_localRegisterCount = registerCount;
        m_function2Flags = flags;
    }
    void addArg(std::int32_t registerNumber, const String& name) { m_args.push_back(ArgSpec{registerNumber, name}); }

    std::int32_t getLength() const { return m_length; }
    std::int32_t getStart() const { return m_start; }
    const ActionBuffer& getBuffer() const { return m_buffer; }
    ASObject* getTarget() const { return m_target.get(); }
    bool isFunction2() const { return m_isFunction2; }
    std::int32_t getSuperDepth() const { return m_superDepth; }
    const array<ArgSpec>& getArgs() const { return m_args; }

private:
    void bindFirstKind(const FunctionCall& fn, ASEnvironment* env, ASObject* thisObject);
    void bindSecondKind(const FunctionCall& fn, ASEnvironment* env, ASObject* thisObject);
    // The object that PreloadSuper hands out, per the cached depth.
    ASObject* preloadedSuper(const FunctionCall& fn);

    ActionBuffer m_buffer;
    array<WithStackEntry> m_withStack;
    std::int32_t m_start;
    std::int32_t m_length = 0;
    array<ArgSpec> m_args;
    bool m_isFunction2 = false;
    std::uint8_t m_localRegisterCount = 0;
    std::int32_t m_superDepth = -1;
    std::uint16_t m_function2Flags = 0;
    weak_ptr<ASObject> m_target;
};

} // namespace vantle
