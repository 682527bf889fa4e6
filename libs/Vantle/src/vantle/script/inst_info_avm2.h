#pragma once

#include "vantle/core/array.h"

#include <cstdint>

namespace vantle {

class String;
class abc_def;

// One opcode of version-3 code as the listings show it: its name and the
// kinds of its operands, in order.
class inst_info_avm2
{
public:
    // Operand kinds.
    enum ArgType : std::int32_t {
        ARG_MULTINAME = 1,
        ARG_NAMESPACE = 2,
        ARG_BYTE = 3,
        ARG_INT = 4,
        ARG_INT_CONSTANT = 5,
        ARG_UINT_CONSTANT = 6,
        ARG_DOUBLE_CONSTANT = 7,
        ARG_STRING_CONSTANT = 8,
        ARG_COUNT = 9,
        ARG_CLASS = 10,
        ARG_METHOD = 11,
        ARG_EXCEPTION = 12,
        ARG_REGISTER = 13,
        ARG_SLOT = 14,
        ARG_OFFSET = 15,
        ARG_SWITCH_TABLE = 16,
    };

    inst_info_avm2() = default;
    // The operand kinds end at the first 0.
    inst_info_avm2(const char* name, std::int32_t arg0 = 0, std::int32_t arg1 = 0, std::int32_t arg2 = 0,
        std::int32_t arg3 = 0);

    // Logs one line per operand of the instruction at position in code and
    // answers the instruction's length (the opcode byte included). Operands
    // are read only inside the code: a cut instruction answers what is left
    // of the code, and pool entries the block lacks print "?".
    std::int32_t printOperands(abc_def* abc, const array<std::uint8_t>& code, std::int32_t position) const;

    const char* m_opName = "";
    array<std::int32_t> m_argTypes;
};

// The process-wide opcode table: built on first use by the listings, freed
// by clearAvm2Instructions (the player's shutdown).
void initAvm2Instructions();
void clearAvm2Instructions();
// The opcode's name, "?" for a code without an entry.
const char* getAvm2OpcodeName(int opcode);
// Lists a method's code: each instruction's position and name on standard
// output, its operands through the log.
void logDisasmAvm2(const array<std::uint8_t>& code, abc_def* abc);
// Looks for a debugline among the first 64 bytes of code (a debugfile
// before it gives the file name); false when there is none.
bool findAvm2DebugLine(const array<std::uint8_t>& code, abc_def* abc, String& file, int& line);

} // namespace vantle
