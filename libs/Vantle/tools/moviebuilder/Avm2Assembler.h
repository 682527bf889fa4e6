#pragma once

#include "moviebuilder/AbcBuilder.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The AVM2 assembler: writes method code by mnemonic, with labels for
// branch and switch targets and exception ranges between labels. It keeps
// its own table of operand encodings, so that the tests do not read the
// player's listing table back.
namespace vantle_test {

class Avm2Assembler
{
public:
    // An instruction by mnemonic with its numeric operands in order (pool
    // indexes, registers, counts, bytes); unknown mnemonics and wrong operand
    // counts abort the test program.
    Avm2Assembler& op(const std::string& mnemonic, std::vector<std::int64_t> operands = {});
    // A branch (jump, iftrue, ifnlt, ...) to a label.
    Avm2Assembler& branch(const std::string& mnemonic, const std::string& label);
    // lookupswitch: the default and the case targets, relative to the opcode.
    Avm2Assembler& lookupswitch(const std::string& defaultLabel, const std::vector<std::string>& cases);
    Avm2Assembler& label(const std::string& name);
    Avm2Assembler& raw(const Bytes& bytes);
    // An exception handler over [from, to] going to target.
    Avm2Assembler& handler(const std::string& from, const std::string& to, const std::string& target,
        std::uint32_t type = 0, std::uint32_t varName = 0);

    // The code with every label resolved.
    Bytes code() const;
    std::vector<std::vector<std::uint32_t>> exceptions() const;
    // A body for method with this code and handlers.
    AbcBody body(std::uint32_t method, std::uint32_t localCount = 4, std::uint32_t maxStack = 8) const;

    static std::uint8_t opcode(const std::string& mnemonic);

private:
    struct Fixup
    {
        std::size_t at;     // where the s24 goes
        std::size_t base;   // what the offset counts from
        std::string label;
    };
    struct Range
    {
        std::string from, to, target;
        std::uint32_t type, varName;
    };
    std::size_t resolve(const std::string& label) const;
    void s24(std::int32_t value);

    Bytes m_code;
    std::map<std::string, std::size_t> m_labels;
    std::vector<Fixup> m_fixups;
    std::vector<Range> m_ranges;
};

} // namespace vantle_test
