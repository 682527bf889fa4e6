#pragma once

#include "vantle/core/HeapAllocated.h"
#include "vantle/core/array.h"

#include <cstdint>

namespace vantle {

class ActionBuffer;
class Stream;

// The actions a button runs on the transitions and the key of its condition
// word: bit 0 idle to over-up (roll over), bit 1 over-up to idle (roll out),
// bit 2 over-up to over-down (press), bit 3 over-down to over-up (release),
// bit 4 over-down to out-down (drag out), bit 5 out-down to over-down (drag
// over), bit 6 out-down to idle (release outside), bit 7 idle to over-down,
// bit 8 over-down to idle, bits 9 to 15 a key code.
class ButtonConditionAction : public HeapAllocated
{
public:
    ButtonConditionAction() = default;
    ButtonConditionAction(const ButtonConditionAction&) = delete;
    ButtonConditionAction& operator=(const ButtonConditionAction&) = delete;
    ~ButtonConditionAction();

    // Reads the condition word (DefineButton2 only; DefineButton has the
    // release condition) and the action records up to the end action.
    void read(Stream* in, int tagType);

    // The key field of the condition word (0 when the action has no key).
    std::uint32_t getKeyField() const { return (conditions >> 9) & 0x7f; }

    std::uint32_t conditions = 0;
    array<ActionBuffer*> actions;
};

} // namespace vantle
