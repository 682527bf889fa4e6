/*
 * Turns an action buffer's bytes into linked records in three passes. The first walks the bytes
 * from offset 0, appending records and push items to growing arrays and noting in an index where
 * each kept record starts. The second replaces offsets and item numbers with pointers, which is
 * possible only once both arrays are complete, and joins a store with a following Pop and a
 * less-than with a following If. The third marks pushes that can run together with the operator
 * after them, reading the item pointers the second pass set.
 */
#include "vantle/script/ActionProgram.h"

#include <climits>
#include <cstring>

namespace vantle {

namespace {

std::uint32_t readU32(const std::uint8_t* at)
{
    // Built byte by byte, so the offset needs no alignment and the host's byte order does not
    // matter. The caller has checked that four bytes are there.
    return std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8) | (std::uint32_t(at[2]) << 16)
        | (std::uint32_t(at[3]) << 24);
}

} // namespace

// Their kind is POP like that of a real record, so code that looks at a neighbour's kind must
// first compare its address with these.
const ActionProgram::Op ActionProgram::kEndNotDecoded{POP, 0, INT32_MAX, 0, 0, nullptr, nullptr, nullptr, INT32_MAX};
const ActionProgram::Op ActionProgram::kTargetNotDecoded{POP, 0, INT32_MAX, 0, 0, nullptr, nullptr, nullptr, INT32_MAX};

ActionProgram* ActionProgram::decode(const std::uint8_t* bytes, std::int32_t size)
{
    if (size > kMaxBytes)
        return nullptr;
    // Starts with one reference, which belongs to the caller.
    ActionProgram* program = new ActionProgram;
    program->m_size = size;
    program->m_index.resize(size);
    // Offsets inside a record keep -1, so a branch into the middle of one finds nothing decoded
    // there.
    for (std::int32_t i = 0; i < size; ++i)
        program->m_index[i] = -1;
    std::int32_t pc = 0;
    while (pc < size) {
        std::uint8_t code = bytes[pc];
        Op op{POP, code, pc + 1, 0, 0, nullptr, nullptr, nullptr, pc};
        bool decoded = true;
        if (code < 0x80) {
            switch (code) {
            case 0x0A: op.kind = ADD; break;
            case 0x0B: op.kind = SUBTRACT; break;
            case 0x0C: op.kind = MULTIPLY; break;
            case 0x0D: op.kind = DIVIDE; break;
            case 0x0F: case 0x48: op.kind = LESS; break;
            case 0x47: op.kind = ADD2; break;
            case 0x4E: op.kind = GET_MEMBER; break;
            case 0x4F: op.kind = SET_MEMBER; break;
            case 0x17:
                op.kind = POP;
                break;
            default:
                op.kind = OTHER;
                break;
            }
        } else {
            // This break leaves the walk, not a switch: the records before a cut one stay decoded,
            // and offsets from here on keep -1.
            if (pc + 3 > size)
                break;
            std::int32_t length = bytes[pc + 1] | (bytes[pc + 2] << 8);
            std::int32_t payload = pc + 3;
            // The length counts only the payload: a record at 10 with length bytes 05 00 has its
            // payload at 13 and ends at 18.
            op.end = payload + length;
            if (op.end > size)
                break;
            switch (code) {
            case 0x96:
                op.kind = PUSH;
                decoded = program->decodePush(bytes, payload, op.end, op);
                break;
            case 0x87:
                op.kind = STORE_REGISTER;
                decoded = length >= 1;
                if (decoded)
                    op.operand = bytes[payload];
                break;
            case 0x99: case 0x9D:
                op.kind = code == 0x99 ? JUMP : IF;
                decoded = length >= 2;
                if (decoded)
                    op.target = op.end + std::int16_t(std::uint16_t(bytes[payload] | (bytes[payload + 1] << 8)));
                break;
            case 0x94:
                // The loop checks the ends of with blocks record by record.
                decoded = false;
                break;
            default:
                op.kind = OTHER;
                break;
            }
        }
        // Drops the items added before the failing one. op.target still holds the number of the
        // push's first item, so earlier pushes keep theirs.
        if (!decoded && op.kind == PUSH)
            program->m_items.resize(op.target);
        if (!decoded && code != 0x94) {
            // Read from its bytes by the interpreter's general path.
            op.kind = OTHER;
            decoded = true;
        }
        if (decoded) {
            program->m_index[pc] = program->m_ops.size();
            program->m_ops.push_back(op);
        }
        pc = op.end;
    }
    // The links, once the array no longer moves.
    for (Op& op : program->m_ops) {
        // at() does not check its argument, so the end is compared with size first; a record that
        // ends the buffer gets the sentinel.
        op.next = op.end < size && program->at(op.end) ? program->at(op.end) : &kEndNotDecoded;
        op.targetOp = &kTargetNotDecoded;
        // Until now target carried the item number, because a pointer taken while m_items was
        // growing could have been left behind by a move.
        if (op.kind == PUSH)
            op.items = program->m_items.data() + op.target;
        if ((op.kind == JUMP || op.kind == IF) && op.target >= 0 && op.target < size && program->at(op.target))
            op.targetOp = program->at(op.target);
        // Only the first record of a pair changes kind. The second keeps its own entry, so a
        // branch straight to it still runs it alone.
        if (op.kind == STORE_REGISTER && op.next != &kEndNotDecoded && op.next->kind == POP)
            op.kind = STORE_REGISTER_THEN_POP;
        else if (op.kind == LESS && op.next != &kEndNotDecoded && op.next->kind == IF)
            op.kind = LESS_THEN_IF;
    }
    // Once every operator has its final kind.
    for (Op& op : program->m_ops) {
        if (op.kind == PUSH && op.next != &kEndNotDecoded)
            op.kind = pushThen(op, op.next->kind);
    }
    return program;
}

// The type byte is already consumed when this is called. On -1, out is left as it was.
std::int32_t ActionProgram::readConstant(
    const std::uint8_t* bytes, std::uint8_t type, std::int32_t at, std::int32_t end, ASValue* out)
{
    std::int32_t left = end - at;
    switch (type) {
    case 1: {
        if (left < 4)
            return -1;
        std::uint32_t bits = readU32(bytes + at);
        float number;
        std::memcpy(&number, &bits, sizeof number);
        out->setNumber(number);
        return 4;
    }
    case 2:
        out->setObject(nullptr);
        return 0;
    case 5:
        if (left < 1)
            return -1;
        out->setBool(bytes[at] != 0);
        return 1;
    case 6: {
        if (left < 8)
            return -1;
        // The high half comes first, each half low byte first: 1.0 is stored as 00 00 F0 3F 00 00
        // 00 00.
        std::uint64_t bits = (std::uint64_t(readU32(bytes + at)) << 32) | readU32(bytes + at + 4);
        double number;
        std::memcpy(&number, &bits, sizeof number);
        out->setNumber(number);
        return 8;
    }
    case 7:
        if (left < 4)
            return -1;
        // The cast gives the bits their sign: FF FF FF FF becomes -1.
        out->setNumber(std::int32_t(readU32(bytes + at)));
        return 4;
    default:
        out->setUndefined();
        return 0;
    }
}

ActionProgram::Kind ActionProgram::pushThen(const Op& push, Kind next)
{
    if (push.count < 1 || push.count > 2)
        return PUSH;
    // Registers and constants pass (0 and up, and -1); text and dictionary items are below -1 and
    // keep the push plain.
    for (std::int32_t i = 0; i < push.count; ++i) {
        if (push.items[i].reg < -1)
            return PUSH;
    }
    switch (next) {
    case ADD: case SUBTRACT: case MULTIPLY: case DIVIDE: case LESS: case LESS_THEN_IF: case ADD2:
        return PUSH_THEN_NUMBERS;
    default: return PUSH;
    }
}

bool ActionProgram::decodePush(const std::uint8_t* bytes, std::int32_t at, std::int32_t end, Op& op)
{
    // Also the mark that decode cuts the items back to when this returns false.
    op.target = m_items.size();
    while (at < end) {
        std::uint8_t type = bytes[at++];
        Item item;
        switch (type) {
        case 0: {
            // With the type byte at 20 and the bytes 61 62 00 after it, the zero is at 23: at is
            // stored as 20, textLength as 2, and reading goes on at 24. A type byte that ends the
            // payload searches no bytes and fails.
            const void* zero = std::memchr(bytes + at, 0, std::size_t(end - at));
            if (!zero)
                return false;
            item.reg = TEXT_ITEM;
            item.at = at - 1;
            item.textLength = std::int32_t(static_cast<const std::uint8_t*>(zero) - bytes) - at;
            at += item.textLength + 1;
            break;
        }
        case 8: case 9:
            // type - 7 is the size of the index: one byte for type 8, two for type 9.
            if (end - at < type - 7)
                return false;
            item.reg = DICTIONARY_ITEM;
            item.at = type == 8 ? bytes[at] : bytes[at] | (bytes[at + 1] << 8);
            at += type - 7;
            break;
        case 10:
            // Rewritten before the records were decoded: how long it is
            // depends on the dictionary.
            return false;
        case 4:
            if (at >= end)
                return false;
            // One byte gives 0 to 255, which cannot collide with the negative item markers.
            item.reg = bytes[at++];
            break;
        case 1: case 2: case 3: case 5: case 6: case 7: {
            std::int32_t used = readConstant(bytes, type, at, end, &item.value);
            if (used < 0)
                return false;
            at += used;
            break;
        }
        default:
            // Unknown types are only their type byte and push nothing.
            continue;
        }
        m_items.push_back(item);
    }
    // Counts only the items kept, so a payload of unknown types alone gives a decoded push of
    // none.
    op.count = m_items.size() - op.target;
    return true;
}

} // namespace vantle
