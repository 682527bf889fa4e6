/*
 * Assembles method code from mnemonics into a byte buffer and packs it as an AbcBody. The emitting
 * calls append to m_code in call order, while label() records positions in it. Branches and
 * switches leave three zero bytes and a Fixup, and handler() keeps label names, so a label may be
 * defined after its first use. Names are turned into positions when code(), exceptions() or body()
 * runs, so each label used must exist by then. Mistakes such as an unknown mnemonic or label print
 * to stderr and abort.
 */
#include "moviebuilder/Avm2Assembler.h"

#include <cstdio>
#include <cstdlib>

namespace vantle_test {

namespace {

// Operand encodings: 'u' u30, 'b' one byte, 's' s24.
struct Mnemonic
{
    const char* name;
    std::uint8_t code;
    // One letter per operand in encoding order, so the string's length is also the operand count:
    // "bubu" for debug means four.
    const char* operands;
};

// lookupswitch has no row because its length depends on the number of cases; it has its own
// method, and passing its name to op() aborts. A row with 's' can be emitted through branch() but
// not through op().
const Mnemonic s_mnemonics[] = {
    {"throw", 0x03, ""}, {"getsuper", 0x04, "u"}, {"setsuper", 0x05, "u"}, {"kill", 0x08, "u"},
    {"label", 0x09, ""}, {"ifnlt", 0x0C, "s"}, {"ifnle", 0x0D, "s"}, {"ifngt", 0x0E, "s"},
    {"ifnge", 0x0F, "s"}, {"jump", 0x10, "s"}, {"iftrue", 0x11, "s"}, {"iffalse", 0x12, "s"},
    {"ifeq", 0x13, "s"}, {"ifne", 0x14, "s"}, {"iflt", 0x15, "s"}, {"ifle", 0x16, "s"}, {"ifgt", 0x17, "s"},
    {"ifge", 0x18, "s"}, {"ifstricteq", 0x19, "s"}, {"ifstrictne", 0x1A, "s"}, {"popscope", 0x1D, ""},
    {"nextname", 0x1E, ""}, {"pushnull", 0x20, ""}, {"pushundefined", 0x21, ""}, {"nextvalue", 0x23, ""},
    {"pushbyte", 0x24, "b"}, {"pushshort", 0x25, "u"}, {"pushtrue", 0x26, ""}, {"pushfalse", 0x27, ""},
    {"pushnan", 0x28, ""}, {"pop", 0x29, ""}, {"dup", 0x2A, ""}, {"swap", 0x2B, ""}, {"pushstring", 0x2C, "u"},
    {"pushint", 0x2D, "u"}, {"pushuint", 0x2E, "u"}, {"pushdouble", 0x2F, "u"}, {"pushscope", 0x30, ""},
    {"hasnext2", 0x32, "uu"}, {"newfunction", 0x40, "u"}, {"construct", 0x42, "u"}, {"callsuper", 0x45, "uu"},
    {"callproperty", 0x46, "uu"}, {"returnvoid", 0x47, ""}, {"returnvalue", 0x48, ""},
    {"constructsuper", 0x49, "u"}, {"constructprop", 0x4A, "uu"}, {"callsupervoid", 0x4E, "uu"},
    {"callpropvoid", 0x4F, "uu"}, {"newobject", 0x55, "u"}, {"newarray", 0x56, "u"},
    {"newactivation", 0x57, ""}, {"newclass", 0x58, "u"}, {"newcatch", 0x5A, "u"},
    {"findpropstrict", 0x5D, "u"}, {"findproperty", 0x5E, "u"}, {"getlex", 0x60, "u"},
    {"setproperty", 0x61, "u"}, {"getlocal", 0x62, "u"}, {"setlocal", 0x63, "u"}, {"getglobalscope", 0x64, ""},
    {"getscopeobject", 0x65, "b"}, {"getproperty", 0x66, "u"}, {"initproperty", 0x68, "u"},
    {"deleteproperty", 0x6A, "u"}, {"getslot", 0x6C, "u"}, {"setslot", 0x6D, "u"}, {"convert_i", 0x73, ""},
    {"convert_u", 0x74, ""}, {"convert_d", 0x75, ""}, {"convert_b", 0x76, ""}, {"coerce", 0x80, "u"},
    {"coerce_a", 0x82, ""}, {"coerce_s", 0x85, ""}, {"astypelate", 0x87, ""}, {"negate", 0x90, ""},
    {"increment", 0x91, ""}, {"decrement", 0x93, ""}, {"not", 0x96, ""}, {"bitnot", 0x97, ""}, {"add", 0xA0, ""},
    {"subtract", 0xA1, ""}, {"multiply", 0xA2, ""}, {"divide", 0xA3, ""}, {"modulo", 0xA4, ""},
    {"lshift", 0xA5, ""}, {"rshift", 0xA6, ""}, {"bitand", 0xA8, ""}, {"equals", 0xAB, ""},
    {"lessthan", 0xAD, ""}, {"lessequals", 0xAE, ""}, {"greaterthan", 0xAF, ""}, {"greaterequals", 0xB0, ""},
    {"istypelate", 0xB3, ""}, {"increment_i", 0xC0, ""}, {"decrement_i", 0xC1, ""}, {"inclocal_i", 0xC2, "u"},
    {"getlocal_0", 0xD0, ""}, {"getlocal_1", 0xD1, ""}, {"getlocal_2", 0xD2, ""}, {"getlocal_3", 0xD3, ""},
    {"setlocal_0", 0xD4, ""}, {"setlocal_1", 0xD5, ""}, {"setlocal_2", 0xD6, ""}, {"setlocal_3", 0xD7, ""},
    {"debug", 0xEF, "bubu"}, {"debugline", 0xF0, "u"}, {"debugfile", 0xF1, "u"},
};

// Scans the table in order and hands back a reference to a static row, which stays valid for the
// whole run. It does not return for a name the table lacks, so callers need no check.
const Mnemonic& find(const std::string& name)
{
    for (const Mnemonic& m : s_mnemonics)
        if (name == m.name)
            return m;
    std::fprintf(stderr, "Avm2Assembler: unknown mnemonic %s\n", name.c_str());
    std::abort();
}

} // namespace

std::uint8_t Avm2Assembler::opcode(const std::string& mnemonic)
{
    return find(mnemonic).code;
}

Avm2Assembler& Avm2Assembler::op(const std::string& mnemonic, std::vector<std::int64_t> operands)
{
    const Mnemonic& m = find(mnemonic);
    std::string kinds = m.operands;
    // Mnemonics with an s24 operand are refused here even when the count matches, since their
    // offset has to come from a label through branch().
    if (kinds.size() != operands.size() || kinds.find('s') != std::string::npos) {
        std::fprintf(stderr, "Avm2Assembler: %s takes %zu operands\n", m.name, kinds.size());
        std::abort();
    }
    m_code.push_back(m.code);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // A 'b' operand keeps its low 8 bits, so -1 becomes 0xFF. The others are narrowed to 32
        // bits before the variable-length encoding.
        if (kinds[i] == 'b')
            m_code.push_back(std::uint8_t(operands[i]));
        else
            AbcBuilder::vu32(m_code, std::uint32_t(operands[i]));
    }
    return *this;
}

// Emits the opcode and a placeholder for its offset. The mnemonic has to be one whose sole operand
// is an s24, as the row's operand string is not consulted here.
Avm2Assembler& Avm2Assembler::branch(const std::string& mnemonic, const std::string& label)
{
    std::size_t at = m_code.size();
    m_code.push_back(find(mnemonic).code);
    // The offset counts from the next instruction, which is one opcode byte and three offset bytes
    // past at. A jump at 10 to a label at 20 therefore stores 20 - 14 = 6.
    m_fixups.push_back({m_code.size(), at + 4, label});
    s24(0);
    return *this;
}

Avm2Assembler& Avm2Assembler::lookupswitch(const std::string& defaultLabel, const std::vector<std::string>& cases)
{
    std::size_t at = m_code.size();
    m_code.push_back(0x1B);
    // Unlike branch(), the base is the opcode's own position, for the default and for the cases
    // alike.
    m_fixups.push_back({m_code.size(), at, defaultLabel});
    s24(0);
    // The count is stored less one, so three cases write 2 and are followed by three offsets.
    AbcBuilder::vu32(m_code, std::uint32_t(cases.size() - 1));
    for (const std::string& label : cases) {
        m_fixups.push_back({m_code.size(), at, label});
        s24(0);
    }
    return *this;
}

// Binds the name to the position of the next byte to be emitted. Using a name again moves it, for
// the branches already emitted as well, since they are resolved later.
Avm2Assembler& Avm2Assembler::label(const std::string& name)
{
    m_labels[name] = m_code.size();
    return *this;
}

Avm2Assembler& Avm2Assembler::raw(const Bytes& bytes)
{
    m_code.insert(m_code.end(), bytes.begin(), bytes.end());
    return *this;
}

Avm2Assembler& Avm2Assembler::handler(const std::string& from, const std::string& to, const std::string& target,
    std::uint32_t type, std::uint32_t varName)
{
    // Stores the names alone, so the three labels may be placed before or after this call.
    m_ranges.push_back({from, to, target, type, varName});
    return *this;
}

std::size_t Avm2Assembler::resolve(const std::string& label) const
{
    auto it = m_labels.find(label);
    if (it == m_labels.end()) {
        std::fprintf(stderr, "Avm2Assembler: unknown label %s\n", label.c_str());
        std::abort();
    }
    return it->second;
}

// Writes the low byte first. The shift works on the unsigned value, so a negative offset comes out
// in two's complement.
void Avm2Assembler::s24(std::int32_t value)
{
    for (int i = 0; i < 3; ++i)
        m_code.push_back(std::uint8_t(std::uint32_t(value) >> (8 * i)));
}

Bytes Avm2Assembler::code() const
{
    // Patches a copy: m_code keeps its placeholders, so this can be called repeatedly, with more
    // code added in between.
    Bytes out = m_code;
    for (const Fixup& f : m_fixups) {
        // Targets behind the branch give negative offsets: a jump at 20 to a label at 10 stores 10
        // - 24 = -14, written as F2 FF FF.
        std::int32_t offset = std::int32_t(resolve(f.label)) - std::int32_t(f.base);
        for (int i = 0; i < 3; ++i)
            out[f.at + i] = std::uint8_t(std::uint32_t(offset) >> (8 * i));
    }
    return out;
}

std::vector<std::vector<std::uint32_t>> Avm2Assembler::exceptions() const
{
    std::vector<std::vector<std::uint32_t>> out;
    // Five numbers per handler, in the order AbcBody::exceptions holds them. The positions are
    // absolute offsets into the code, not relative like branch offsets.
    for (const Range& r : m_ranges)
        out.push_back({std::uint32_t(resolve(r.from)), std::uint32_t(resolve(r.to)),
            std::uint32_t(resolve(r.target)), r.type, r.varName});
    return out;
}

AbcBody Avm2Assembler::body(std::uint32_t method, std::uint32_t localCount, std::uint32_t maxStack) const
{
    AbcBody b;
    b.method = method;
    b.maxStack = maxStack;
    b.localCount = localCount;
    b.initScopeDepth = 0;
    // The scope limit is fixed, not measured from the code. A method that needs more than four
    // scopes must have it raised on the returned body; traits are left empty for the caller too.
    b.maxScopeDepth = 4;
    b.code = code();
    b.exceptions = exceptions();
    return b;
}

} // namespace vantle_test
