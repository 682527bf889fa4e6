#pragma once

#include "vantle/core/array.h"
#include "vantle/script/ASFunction.h"
#include "vantle/script/ActionBuffer.h"
#include "vantle/script/WithStackEntry.h"

#include <cstdint>

namespace vantle {

// A version-2 script function: a part of an action buffer and the scopes of
// the With actions around its definition.
class ASScriptFunction : public ASFunction
{
public:
    ASScriptFunction(Player* player, const ActionBuffer& buffer, std::int32_t start,
        const array<WithStackEntry>& withStack);
    ~ASScriptFunction() override;

    bool is(int classId) const override;
    // The "call" of script functions, then the own members.
    bool getMember(const String& name, ASValue* out) override;
    using ASObject::getMember;
    void clearRefs(std::int32_t generation) override;
    void thisAlive() override;
    // Runs the body in the call's environment; the body writes the result.
    void call(const FunctionCall& fn) override;

    // The body's byte count (set by whoever defines the function).
    void setLength(std::int32_t length) { m_length = length; }
    std::int32_t getLength() const { return m_length; }
    std::int32_t getStart() const { return m_start; }
    const ActionBuffer& getBuffer() const { return m_buffer; }

private:
    ActionBuffer m_buffer;
    std::int32_t m_start;
    std::int32_t m_length = 0;
    array<WithStackEntry> m_withStack;
};

} // namespace vantle
