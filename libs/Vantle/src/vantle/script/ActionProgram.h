#pragma once

#include "vantle/core/HeapAllocated.h"
#include "vantle/core/array.h"
#include "vantle/script/ASValue.h"

#include <cstdint>

namespace vantle {

// The records of an action buffer decoded once for the interpreter's hot
// loop: the pushes of constants and registers, register stores, the numeric
// operators, Pop, Jump, If, GetMember and SetMember, with their lengths,
// operands and branch targets worked out, and the pairs of records that
// loops run most (a push and an operator, a store and a Pop) marked to run
// together. Every other record, and every
// record whose bytes may still change (string and dictionary pushes, which
// the interpreter rewrites in place), is an OTHER record that the byte
// reader runs, the decoded loop going on where it continues; With records
// are left out, for the loop that checks the ends of with blocks. Decoded
// records never change, so the program stays valid for as long as the
// buffer's bytes keep their length.
class ActionProgram : public HeapAllocated
{
public:
    enum Kind : std::uint8_t {
        PUSH,
        STORE_REGISTER,
        ADD,
        SUBTRACT,
        MULTIPLY,
        DIVIDE,
        // Less and Less2: the same on two numbers.
        LESS,
        // Add2: the sum of two numbers, as a new value.
        ADD2,
        POP,
        JUMP,
        IF,
        // STORE_REGISTER and LESS followed by a decoded Pop and If: the same
        // records, whose code jumps straight to the one that follows.
        STORE_REGISTER_THEN_POP,
        LESS_THEN_IF,
        // A PUSH of one or two items, each a register or a constant,
        // followed by a decoded ADD, SUBTRACT, MULTIPLY, DIVIDE, LESS,
        // LESS_THEN_IF or ADD2: while the operands are numbers, the two
        // records run in one handler, each still taking its step.
        PUSH_THEN_NUMBERS,
        // GetMember and SetMember: run as the general path runs them,
        // without its dispatch.
        GET_MEMBER,
        SET_MEMBER,
        // Any other record but With, and records whose bytes may still
        // change: the general path reads them from their bytes.
        OTHER,
    };

    // Push items that are neither constants (-1) nor registers (0 and up).
    enum : std::int32_t {
        // A string, as the interpreter finds it in the bytes at the first
        // run (and rewrites it into a dictionary entry then) and later.
        TEXT_ITEM = -2,
        // A dictionary entry by its index.
        DICTIONARY_ITEM = -3,
    };

    // A constant pushed as it is, a register (register >= 0) read when the
    // push runs, or a string or dictionary entry.
    struct Item
    {
        ASValue value;
        std::int32_t reg = -1;
        // TEXT_ITEM: the offset of its type byte; DICTIONARY_ITEM: the index.
        std::int32_t at = 0;
        // TEXT_ITEM: the length of the string, and the dictionary entry its
        // rewritten bytes were last found to name, with that entry's index
        // (the entry's string is in value). The bytes of a rewritten item
        // never change again: the item pushes the same string for as long as
        // the dictionary holds the same entry there.
        std::int32_t textLength = 0;
        mutable std::int32_t entryIndex = -1;
        mutable const String* entry = nullptr;
        mutable ASValue entryValue;
    };

    struct Op
    {
        Kind kind;
        // The action code, or the register of STORE_REGISTER.
        std::uint8_t operand;
        // The byte after the record.
        std::int32_t end;
        // JUMP and IF: the branch target; PUSH: the first item.
        std::int32_t target;
        // PUSH: the number of items.
        std::int32_t count;
        // The decoded records at end and at target, else kEndNotDecoded and
        // kTargetNotDecoded.
        const Op* next;
        const Op* targetOp;
        // PUSH: its items.
        const Item* items;
        // The record's own offset.
        std::int32_t start;
    };

    // Where no decoded record follows, at a record's end or at its branch
    // target: their end lies past every run's stop, so the check between
    // records that ends a run at its stop ends it there too, and nothing
    // runs them.
    static const Op kEndNotDecoded;
    static const Op kTargetNotDecoded;

    // Buffers longer than this run on the byte reader alone: the index holds
    // four bytes per byte of records.
    static constexpr std::int32_t kMaxBytes = 1 << 20;

    // The program of the records, decoded from offset 0 record by record up
    // to the first one cut by the end of bytes; null past kMaxBytes.
    static ActionProgram* decode(const std::uint8_t* bytes, std::int32_t size);

    // Reads the push item of a constant type (1 float, 2 null, 3 undefined,
    // 5 boolean, 6 double, 7 integer) whose bytes start at at, before end,
    // into out: the number of bytes it takes, or -1 when they are cut.
    static std::int32_t readConstant(
        const std::uint8_t* bytes, std::uint8_t type, std::int32_t at, std::int32_t end, ASValue* out);

    // The decoded record that starts at pc, or null (not a record start, or
    // a record left to the byte reader).
    const Op* at(std::int32_t pc) const
    {
        std::int32_t i = m_index[pc];
        return i >= 0 ? &m_ops[i] : nullptr;
    }
    const Item& item(std::int32_t i) const { return m_items[i]; }
    // The length of the bytes the program was decoded from.
    std::int32_t size() const { return m_size; }

    // Runs hold the program they use: a buffer that grows gets a new one.
    void hold() { ++m_refCount; }
    void release()
    {
        if (--m_refCount == 0)
            delete this;
    }

private:
    ActionProgram() = default;
    // Decodes the push record whose payload is [at, end); false when an item
    // is one the byte reader must handle or is cut.
    bool decodePush(const std::uint8_t* bytes, std::int32_t at, std::int32_t end, Op& op);
    // The kind of a decoded push whose next record is of kind next:
    // PUSH_THEN_NUMBERS where it fits, else PUSH.
    static Kind pushThen(const Op& push, Kind next);

    array<std::int32_t> m_index;
    array<Op> m_ops;
    array<Item> m_items;
    std::int32_t m_size = 0;
    std::uint32_t m_refCount = 1;
};

} // namespace vantle
