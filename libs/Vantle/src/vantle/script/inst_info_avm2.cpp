/*
 * Turns AVM2 bytecode into readable listings and finds the source line recorded near the start of
 * a method. One table maps an opcode to its name and operand kinds; it is built on first use and
 * shared by the functions here. A walk looks up the byte at its position, and printOperands
 * decodes and logs the operands and returns the instruction's length, which takes the walk to the
 * next opcode. An entry with wrong operand kinds would therefore put everything after it out of
 * step.
 */
#include "vantle/script/inst_info_avm2.h"

#include "vantle/core/String.h"
#include "vantle/core/hash.h"
#include "vantle/core/log.h"
#include "vantle/script/AS3Function.h"
#include "vantle/script/Avm2CodeReader.h"
#include "vantle/script/abc_def.h"

#include <cstdio>

namespace vantle {

namespace {

using OpcodeTable = hash<int, inst_info_avm2, fixed_size_hash<int>>;

// Listings run on the thread that runs the scripts.
OpcodeTable* s_instructions = nullptr;

// How far findAvm2DebugLine looks into a method.
constexpr std::int32_t kDebugLineWindow = 64;

// These two opcodes have names because findAvm2DebugLine decodes them itself to get at their
// values, besides their entries in the table.
constexpr int kDebugLine = 0xF0;
constexpr int kDebugFile = 0xF1;

// Compares unsigned, so an index too large for an int32 fails as well. Callers narrow the index to
// int32 only after this test has passed.
bool inPool(std::uint32_t index, std::int32_t size)
{
    return index < std::uint32_t(size);
}

// Fills the table with one entry per known opcode. The operand kinds must match the encoding in
// number and order, since they decide how many bytes a walk skips, not just what is printed.
void addInstructions(OpcodeTable& t)
{
    using I = inst_info_avm2;
    const int mn = I::ARG_MULTINAME, count = I::ARG_COUNT, off = I::ARG_OFFSET, reg = I::ARG_REGISTER;
    t.add(0x03, I("throw"));
    t.add(0x04, I("getsuper", mn));
    t.add(0x05, I("setsuper", mn));
    t.add(0x06, I("dxns"));
    t.add(0x07, I("dxnslate"));
    t.add(0x08, I("kill", reg));
    t.add(0x09, I("label"));
    const char* branches[] = {"ifnlt", "ifnle", "ifngt", "ifnge", "jump", "iftrue", "iffalse", "ifeq", "ifne",
        "iflt", "ifle", "ifgt", "ifge", "ifstricteq", "ifstrictne"};
    // Consecutive opcodes take their names by position: "jump" is entry 4 and lands on 0x10, and
    // the last, "ifge", on 0x1A. Inserting a name would shift all those behind it, and the loop
    // bound has to equal the length of the list.
    for (int i = 0; i < 15; ++i)
        t.add(0x0C + i, I(branches[i], off));
    t.add(0x1B, I("lookupswitch", I::ARG_SWITCH_TABLE));
    t.add(0x1C, I("pushwith"));
    t.add(0x1D, I("popscope"));
    t.add(0x1E, I("nextname"));
    t.add(0x1F, I("hasnext"));
    t.add(0x20, I("pushnull"));
    t.add(0x21, I("pushundefined"));
    t.add(0x23, I("nextvalue"));
    t.add(0x24, I("pushbyte", I::ARG_BYTE));
    t.add(0x25, I("pushshort", I::ARG_INT));
    t.add(0x26, I("pushtrue"));
    t.add(0x27, I("pushfalse"));
    t.add(0x28, I("pushnan"));
    t.add(0x29, I("pop"));
    t.add(0x2A, I("dup"));
    t.add(0x2B, I("swap"));
    t.add(0x2C, I("pushstring", I::ARG_STRING_CONSTANT));
    t.add(0x2D, I("pushint", I::ARG_INT_CONSTANT));
    t.add(0x2E, I("pushuint", I::ARG_UINT_CONSTANT));
    t.add(0x2F, I("pushdouble", I::ARG_DOUBLE_CONSTANT));
    t.add(0x30, I("pushscope"));
    t.add(0x31, I("pushnamespace", I::ARG_NAMESPACE));
    t.add(0x32, I("hasnext2", reg, reg));
    t.add(0x40, I("newfunction", I::ARG_METHOD));
    t.add(0x41, I("call", count));
    t.add(0x42, I("construct", count));
    t.add(0x43, I("callmethod", I::ARG_INT, count));
    t.add(0x44, I("callstatic", I::ARG_METHOD, count));
    t.add(0x45, I("callsuper", mn, count));
    t.add(0x46, I("callproperty", mn, count));
    t.add(0x47, I("returnvoid"));
    t.add(0x48, I("returnvalue"));
    t.add(0x49, I("constructsuper", count));
    t.add(0x4A, I("constructprop", mn, count));
    t.add(0x4C, I("callproplex", mn, count));
    t.add(0x4E, I("callsupervoid", mn, count));
    t.add(0x4F, I("callpropvoid", mn, count));
    t.add(0x55, I("newobject", count));
    t.add(0x56, I("newarray", count));
    t.add(0x57, I("newactivation"));
    t.add(0x58, I("newclass", I::ARG_CLASS));
    t.add(0x59, I("getdescendants", mn));
    t.add(0x5A, I("newcatch", I::ARG_EXCEPTION));
    t.add(0x5D, I("findpropstrict", mn));
    t.add(0x5E, I("findproperty", mn));
    t.add(0x60, I("getlex", mn));
    t.add(0x61, I("setproperty", mn));
    t.add(0x62, I("getlocal", reg));
    t.add(0x63, I("setlocal", reg));
    t.add(0x64, I("getglobalscope"));
    t.add(0x65, I("getscopeobject", I::ARG_BYTE));
    t.add(0x66, I("getproperty", mn));
    t.add(0x68, I("initproperty", mn));
    t.add(0x6A, I("deleteproperty", mn));
    t.add(0x6C, I("getslot", I::ARG_SLOT));
    t.add(0x6D, I("setslot", I::ARG_SLOT));
    t.add(0x6E, I("getglobalslot", I::ARG_SLOT));
    t.add(0x6F, I("setglobalslot", I::ARG_SLOT));
    const char* conversions[] = {"convert_s", "esc_xelem", "esc_xattr", "convert_i", "convert_u", "convert_d",
        "convert_b", "convert_o", "checkfilter"};
    // Covers 0x70 to 0x78, again by position and without operands.
    for (int i = 0; i < 9; ++i)
        t.add(0x70 + i, I(conversions[i]));
    t.add(0x80, I("coerce", mn));
    t.add(0x82, I("coerce_a"));
    t.add(0x85, I("coerce_s"));
    t.add(0x86, I("astype", mn));
    t.add(0x87, I("astypelate"));
    t.add(0x90, I("negate"));
    t.add(0x91, I("increment"));
    t.add(0x92, I("inclocal", reg));
    t.add(0x93, I("decrement"));
    t.add(0x94, I("declocal", reg));
    t.add(0x95, I("typeof"));
    t.add(0x96, I("not"));
    t.add(0x97, I("bitnot"));
    const char* binary[] = {"add", "subtract", "multiply", "divide", "modulo", "lshift", "rshift", "urshift",
        "bitand", "bitor", "bitxor", "equals", "strictequals", "lessthan", "lessequals", "greaterthan",
        "greaterequals"};
    // Covers 0xA0 to 0xB0; "equals", entry 11, becomes 0xAB.
    for (int i = 0; i < 17; ++i)
        t.add(0xA0 + i, I(binary[i]));
    t.add(0xB1, I("instanceof"));
    t.add(0xB2, I("istype", mn));
    t.add(0xB3, I("istypelate"));
    t.add(0xB4, I("in"));
    t.add(0xC0, I("increment_i"));
    t.add(0xC1, I("decrement_i"));
    t.add(0xC2, I("inclocal_i", reg));
    t.add(0xC3, I("declocal_i", reg));
    t.add(0xC4, I("negate_i"));
    t.add(0xC5, I("add_i"));
    t.add(0xC6, I("subtract_i"));
    t.add(0xC7, I("multiply_i"));
    const char* locals[] = {"getlocal_0", "getlocal_1", "getlocal_2", "getlocal_3", "setlocal_0", "setlocal_1",
        "setlocal_2", "setlocal_3"};
    // The register is part of the opcode, so these have no operand: entry 4, "setlocal_0", is
    // 0xD4.
    for (int i = 0; i < 8; ++i)
        t.add(0xD0 + i, I(locals[i]));
    // Uses all four operand places the constructor offers. With one-byte u30 values the
    // instruction takes five bytes: the opcode, a byte, the string index, a byte and a last u30.
    t.add(0xEF, I("debug", I::ARG_BYTE, I::ARG_STRING_CONSTANT, I::ARG_BYTE, I::ARG_INT));
    t.add(kDebugLine, I("debugline", I::ARG_INT));
    t.add(kDebugFile, I("debugfile", I::ARG_STRING_CONSTANT));
}

// The entry of an opcode, or null when it is unknown or the table has not been built. The pointer
// refers into the table and must not be kept across clearAvm2Instructions.
const inst_info_avm2* findInstruction(int opcode)
{
    if (!s_instructions)
        return nullptr;
    auto it = s_instructions->find(opcode);
    return it != s_instructions->end() ? &it.value() : nullptr;
}

} // namespace

inst_info_avm2::inst_info_avm2(const char* name, std::int32_t arg0, std::int32_t arg1, std::int32_t arg2,
    std::int32_t arg3)
    : m_opName(name)
{
    // Zero means no operand and ends the list, so a kind placed after a zero would be dropped.
    for (std::int32_t arg : {arg0, arg1, arg2, arg3}) {
        if (arg == 0)
            break;
        m_argTypes.push_back(arg);
    }
}

// Logs the operands of the instruction at position and returns its whole length, opcode byte
// included. Each read moves pos past what it decoded, so the length is simply the distance
// covered. A null abc is allowed: pool operands are then logged as placeholders, but their bytes
// are still consumed.
std::int32_t inst_info_avm2::printOperands(abc_def* abc, const array<std::uint8_t>& code,
    std::int32_t position) const
{
    const Avm2CodeReader read(code.data(), code.size());
    std::int32_t pos = position + 1;
    for (std::int32_t i = 0; i < m_argTypes.size(); ++i) {
        std::uint32_t value = 0;
        std::int32_t offset = 0;
        std::uint8_t byte = 0;
        // Cleared by a read that runs past the end of the code; checked once after the switch for
        // all kinds.
        bool whole = true;
        switch (m_argTypes[i]) {
        case ARG_MULTINAME:
            if ((whole = read.u30(pos, value))) {
                // An index outside the pool is still printed as a number, so the listing goes on.
                if (abc && inPool(value, abc->m_multiname.size()))
                    logMsg("\t\tmultiname: %s\n", abc->getNameText(std::int32_t(value)).c_str());
                else
                    logMsg("\t\tmultiname: runtime %i\n", int(value));
            }
            break;
        case ARG_NAMESPACE:
            if ((whole = read.u30(pos, value)))
                logMsg("\t\tnamespace: %s\n",
                    abc && inPool(value, abc->m_namespace.size())
                        ? abc->getStringText(abc->m_namespace[std::int32_t(value)].name()).c_str()
                        : "?");
            break;
        case ARG_BYTE:
            if ((whole = read.u8(pos, byte)))
                logMsg("\t\tvalue: %i\n", int(byte));
            break;
        case ARG_INT:
            if ((whole = read.u30(pos, value)))
                logMsg("\t\tvalue: %i\n", int(value));
            break;
        case ARG_INT_CONSTANT:
            if ((whole = read.u30(pos, value))) {
                if (abc && inPool(value, abc->m_int.size()))
                    logMsg("\t\tvalue: %i\n", int(abc->m_int[std::int32_t(value)]));
                else
                    logMsg("\t\tvalue: ?\n");
            }
            break;
        case ARG_UINT_CONSTANT:
            if ((whole = read.u30(pos, value))) {
                if (abc && inPool(value, abc->m_uint.size()))
                    logMsg("\t\tvalue: %ui\n", unsigned(abc->m_uint[std::int32_t(value)]));
                else
                    logMsg("\t\tvalue: ?\n");
            }
            break;
        case ARG_DOUBLE_CONSTANT:
            if ((whole = read.u30(pos, value))) {
                if (abc && inPool(value, abc->m_double.size()))
                    logMsg("\t\tvalue: %f\n", abc->m_double[std::int32_t(value)]);
                else
                    logMsg("\t\tvalue: ?\n");
            }
            break;
        case ARG_STRING_CONSTANT:
            if ((whole = read.u30(pos, value)))
                logMsg("\t\tstring: %s\n",
                    abc && inPool(value, abc->m_string.size()) ? abc->getStringText(std::int32_t(value)).c_str()
                                                               : "?");
            break;
        case ARG_COUNT:
            if ((whole = read.u30(pos, value)))
                logMsg("\t\tcount: %i\n", int(value));
            break;
        case ARG_CLASS:
            if ((whole = read.u30(pos, value)))
                logMsg("\t\tclass: %i\n", int(value));
            break;
        case ARG_METHOD:
            if ((whole = read.u30(pos, value))) {
                // Null for an index outside the pool and also for an empty entry; both print as
                // "?".
                AS3Function* method = abc && inPool(value, abc->m_method.size())
                    ? abc->m_method[std::int32_t(value)].get()
                    : nullptr;
                logMsg("\t\tfunction: %s\n",
                    method ? abc->getStringText(std::int32_t(method->m_name)).c_str() : "?");
            }
            break;
        case ARG_EXCEPTION:
            if ((whole = read.u30(pos, value)))
                logMsg("\t\texception: %i\n", int(value));
            break;
        case ARG_REGISTER:
            if ((whole = read.u30(pos, value)))
                logMsg("\t\tregister: %i\n", int(value));
            break;
        case ARG_SLOT:
            if ((whole = read.u30(pos, value)))
                logMsg("\t\tslot index: %i\n", int(value));
            break;
        case ARG_OFFSET:
            if ((whole = read.s24(pos, offset)))
                logMsg("\t\toffset: %i\n", int(offset));
            break;
        case ARG_SWITCH_TABLE: {
            // A switch table holds a default offset, a count and then count + 1 offsets, hence the
            // <= in the loop. With a count of 2 and a one-byte count field, the instruction is 1 +
            // 3 + 1 + 3 * 3 = 14 bytes long.
            std::uint32_t cases = 0;
            if (!(whole = read.s24(pos, offset)))
                break;
            logMsg("\t\tdefault offset: %i\n", int(offset));
            if (!(whole = read.u30(pos, cases)))
                break;
            // The read is part of the loop condition, so a huge count in damaged code stops at the
            // end of the bytes instead of running on.
            for (std::uint32_t c = 0; c <= cases && (whole = read.s24(pos, offset)); ++c)
                logMsg("\t\toffset %i: %i\n", int(c), int(offset));
            break;
        }
        // A kind without a case consumes no bytes.
        default:
            break;
        }
        // For a cut-off operand the length reaches to the end of the code, which ends the caller's
        // walk.
        if (!whole)
            return code.size() - position;
    }
    return pos - position;
}

void initAvm2Instructions()
{
    // Makes repeated calls cheap, so each entry point can call this without asking whether the
    // table exists.
    if (s_instructions && s_instructions->size() > 0)
        return;
    if (!s_instructions)
        s_instructions = new OpcodeTable();
    addInstructions(*s_instructions);
}

// Frees the table. The null pointer matters: it makes the next initAvm2Instructions build a new
// one, and deleting twice does no harm.
void clearAvm2Instructions()
{
    delete s_instructions;
    s_instructions = nullptr;
}

// Builds the table if needed. The names are string literals, so the returned text stays valid
// after the table is cleared.
const char* getAvm2OpcodeName(int opcode)
{
    initAvm2Instructions();
    const inst_info_avm2* info = findInstruction(opcode);
    return info ? info->m_opName : "?";
}

void logDisasmAvm2(const array<std::uint8_t>& code, abc_def* abc)
{
    initAvm2Instructions();
    std::int32_t pos = 0;
    while (pos < code.size()) {
        const inst_info_avm2* info = findInstruction(code[pos]);
        if (!info) {
            logMsg(":\tunknown opcode 0x%02X\n", unsigned(code[pos]));
            // The length of an unknown instruction cannot be known, so the walk retries at the
            // next byte; operand bytes may then be listed as opcodes until it falls back into
            // step.
            ++pos;
            continue;
        }
        std::printf(":%03d:\t%s\n", int(pos), info->m_opName);
        // An instruction without operands is one byte long, so printOperands is not called for it.
        pos += info->m_argTypes.size() == 0 ? 1 : info->printOperands(abc, code, pos);
    }
    std::fflush(stdout);
}

// Returns true with the line of the first debugline instruction that starts within the first
// kDebugLineWindow bytes. The file comes from the last debugfile passed on the way, and is left as
// the caller set it when there was none. For the bytes F1 05 F0 2A, file becomes string 5 and line
// becomes 42. On false, line is untouched, but file may already have changed.
bool findAvm2DebugLine(const array<std::uint8_t>& code, abc_def* abc, String& file, int& line)
{
    initAvm2Instructions();
    const Avm2CodeReader read(code.data(), code.size());
    std::int32_t pos = 0;
    // The window limits where an instruction may start; its operands may reach beyond it.
    while (pos < code.size() && pos < kDebugLineWindow) {
        int opcode = code[pos];
        const inst_info_avm2* info = findInstruction(opcode);
        if (!info) {
            logMsg(":\tunknown opcode 0x%02X\n", unsigned(opcode));
            ++pos;
            continue;
        }
        std::int32_t at = pos + 1;
        std::uint32_t value = 0;
        if (opcode == kDebugLine) {
            // A truncated operand ends the search, as no whole instruction can follow it.
            if (!read.u30(at, value))
                return false;
            line = int(value);
            return true;
        }
        if (opcode == kDebugFile) {
            if (!read.u30(at, value))
                return false;
            file = abc && inPool(value, abc->m_string.size()) ? abc->getStringText(std::int32_t(value)) : String("");
            // The read has moved at past the index, so the walk resumes at the next opcode.
            pos = at;
            continue;
        }
        // Called for the length, but it also logs the operands of the instructions being skipped.
        pos += info->m_argTypes.size() == 0 ? 1 : info->printOperands(abc, code, pos);
    }
    return false;
}

} // namespace vantle
