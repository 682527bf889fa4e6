#pragma once

#include <cstdint>

#include "automat/SA_StateHeader.h"
#include "records/RecordArrays.h"

namespace Structs {

// The base state record every owner's state records extend: type,
// sub-automaton id, name, then the transitions. Each transition is a prefix
// condition followed by the target state index (-1 stops the machine).
class SA_State : public SA_StateHeader
{
public:
    ~SA_State() override;
    bool Read(RecordReader& in) override;

    std::int32_t subAutomaton = -1;
    // Dropped by the loader once the record is read.
    char* name = nullptr;
    WordArray* transitions = nullptr;
    std::int32_t transitionCount = 0;
};

} // namespace Structs
