#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The action assembler: writes version-2 action records the way movie files
// hold them, for the tests, the fuzz target and its seeds, and for the game's
// content tool. Header-only, so that the fuzz target can decode its input
// with it.
namespace vantle_test {

// One item of a Push record: its type byte and the bytes that follow.
struct PushItem
{
    std::uint8_t type;
    std::vector<std::uint8_t> bytes;

    static PushItem string(const std::string& text)
    {
        PushItem item{0, std::vector<std::uint8_t>(text.begin(), text.end())};
        item.bytes.push_back(0);
        return item;
    }
    static PushItem floating(float value) { return {1, le(&value, 4)}; }
    static PushItem null() { return {2, {}}; }
    static PushItem undefined() { return {3, {}}; }
    static PushItem registerNumber(std::uint8_t r) { return {4, {r}}; }
    static PushItem boolean(bool value) { return {5, {std::uint8_t(value ? 1 : 0)}}; }
    // The high word of the double first, then the low word.
    static PushItem number(double value)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &value, 8);
        std::uint32_t high = std::uint32_t(bits >> 32);
        std::uint32_t low = std::uint32_t(bits);
        std::vector<std::uint8_t> out = le(&high, 4);
        std::vector<std::uint8_t> lowBytes = le(&low, 4);
        out.insert(out.end(), lowBytes.begin(), lowBytes.end());
        return {6, out};
    }
    static PushItem integer(std::int32_t value) { return {7, le(&value, 4)}; }
    static PushItem dictionary8(std::uint8_t index) { return {8, {index}}; }
    static PushItem dictionary16(std::uint16_t index) { return {9, le(&index, 2)}; }
    // Any type with any bytes (broken or unknown items).
    static PushItem raw(std::uint8_t type, std::vector<std::uint8_t> bytes = {}) { return {type, std::move(bytes)}; }

    static std::vector<std::uint8_t> le(const void* value, int size)
    {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(size));
        std::memcpy(out.data(), value, std::size_t(size));
        return out;
    }
};

class ActionAssembler
{
public:
    using Bytes = std::vector<std::uint8_t>;

    // Action codes by their standard names.
    enum Code : std::uint8_t {
        End = 0x00, NextFrame = 0x04, PrevFrame = 0x05, Play = 0x06, Stop = 0x07, StopSounds = 0x09,
        Add = 0x0A, Subtract = 0x0B, Multiply = 0x0C, Divide = 0x0D, Equals = 0x0E, Less = 0x0F, And = 0x10,
        Or = 0x11, Not = 0x12, StringEquals = 0x13, StringLength = 0x14, StringExtract = 0x15, Pop = 0x17,
        ToInteger = 0x18, GetVariable = 0x1C, SetVariable = 0x1D, SetTarget2 = 0x20, StringAdd = 0x21, CloneSprite = 0x24,
        RemoveSprite = 0x25, Trace = 0x26, StartDrag = 0x27, EndDrag = 0x28, StringLess = 0x29,
        RandomNumber = 0x30, CharToAscii = 0x32, AsciiToChar = 0x33, GetTime = 0x34, Return = 0x3E,
        Modulo = 0x3F, Add2 = 0x47, Less2 = 0x48, Equals2 = 0x49, ToNumber = 0x4A, ToString = 0x4B,
        PushDuplicate = 0x4C, StackSwap = 0x4D, Increment = 0x50, Decrement = 0x51, BitAnd = 0x60,
        BitOr = 0x61, BitXor = 0x62, BitLShift = 0x63, BitRShift = 0x64, BitURShift = 0x65,
        StrictEquals = 0x66, Greater = 0x67, StringGreater = 0x68, GotoFrame = 0x81, GetURL = 0x83,
        StoreRegister = 0x87, ConstantPool = 0x88, SetTarget = 0x8B, GoToLabel = 0x8C, WaitForFrame2 = 0x8D,
        Push = 0x96, Jump = 0x99, GetURL2 = 0x9A, If = 0x9D, Call = 0x9E, GotoFrame2 = 0x9F,
        GetProperty = 0x22, SetProperty = 0x23, CastOp = 0x2B, Delete = 0x3A, Delete2 = 0x3B,
        DefineLocal = 0x3C, CallFunction = 0x3D, NewObject = 0x40, DefineLocal2 = 0x41, InitArray = 0x42,
        InitObject = 0x43, TypeOf = 0x44, Enumerate = 0x46, GetMember = 0x4E, SetMember = 0x4F,
        CallMethod = 0x52, NewMethod = 0x53, InstanceOf = 0x54, Enumerate2 = 0x55, Extends = 0x69,
        DefineFunction2 = 0x8E, With = 0x94, DefineFunction = 0x9B,
    };

    // A parameter of a DefineFunction2 record: register 0 passes it by name.
    struct Param
    {
        std::uint8_t registerNumber;
        std::string name;
    };

    // A record: the code alone below 0x80, with its payload and the u16
    // length from 0x80 up.
    ActionAssembler& op(std::uint8_t code, const Bytes& payload = {})
    {
        m_bytes.push_back(code);
        if (code >= 0x80) {
            m_bytes.push_back(std::uint8_t(payload.size() & 0xFF));
            m_bytes.push_back(std::uint8_t(payload.size() >> 8));
            m_bytes.insert(m_bytes.end(), payload.begin(), payload.end());
        }
        return *this;
    }
    ActionAssembler& push(const std::vector<PushItem>& items)
    {
        Bytes payload;
        for (const PushItem& item : items) {
            payload.push_back(item.type);
            payload.insert(payload.end(), item.bytes.begin(), item.bytes.end());
        }
        return op(Push, payload);
    }
    ActionAssembler& constantPool(const std::vector<std::string>& strings)
    {
        Bytes payload = {std::uint8_t(strings.size() & 0xFF), std::uint8_t(strings.size() >> 8)};
        for (const std::string& text : strings) {
            payload.insert(payload.end(), text.begin(), text.end());
            payload.push_back(0);
        }
        return op(ConstantPool, payload);
    }
    ActionAssembler& storeRegister(std::uint8_t r) { return op(StoreRegister, {r}); }
    ActionAssembler& gotoFrame(std::uint16_t frame) { return op(GotoFrame, PushItem::le(&frame, 2)); }
    ActionAssembler& gotoFrame2(bool play) { return op(GotoFrame2, {std::uint8_t(play ? 1 : 0)}); }
    ActionAssembler& goToLabel(const std::string& label) { return op(GoToLabel, text(label)); }
    ActionAssembler& setTarget(const std::string& path) { return op(SetTarget, text(path)); }
    ActionAssembler& getUrl(const std::string& url, const std::string& target)
    {
        Bytes payload = text(url);
        Bytes second = text(target);
        payload.insert(payload.end(), second.begin(), second.end());
        return op(GetURL, payload);
    }
    ActionAssembler& getUrl2() { return op(GetURL2, {0}); }
    // Jump and If to a label, placed before or after.
    ActionAssembler& jump(const std::string& label) { return branch(Jump, label); }
    ActionAssembler& branchIf(const std::string& label) { return branch(If, label); }
    // Jump and If by a raw offset from the next record.
    ActionAssembler& jumpBy(std::int16_t offset) { return op(Jump, PushItem::le(&offset, 2)); }
    ActionAssembler& ifBy(std::int16_t offset) { return op(If, PushItem::le(&offset, 2)); }
    ActionAssembler& label(const std::string& name)
    {
        m_labels[name] = position();
        return *this;
    }
    // Bytes as they stand, for broken records.
    ActionAssembler& raw(const Bytes& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    ActionAssembler& end() { return op(End); }

    // DefineFunction with its body: the body's size is written for it.
    ActionAssembler& defineFunction(const std::string& name, const std::vector<std::string>& params,
        const ActionAssembler& body)
    {
        Bytes payload = text(name);
        appendU16(payload, params.size());
        for (const std::string& param : params) {
            Bytes bytes = text(param);
            payload.insert(payload.end(), bytes.begin(), bytes.end());
        }
        return withBody(DefineFunction, payload, body);
    }
    ActionAssembler& defineFunction2(const std::string& name, std::uint8_t registerCount, std::uint16_t flags,
        const std::vector<Param>& params, const ActionAssembler& body)
    {
        Bytes payload = text(name);
        appendU16(payload, params.size());
        payload.push_back(registerCount);
        appendU16(payload, flags);
        for (const Param& param : params) {
            payload.push_back(param.registerNumber);
            Bytes bytes = text(param.name);
            payload.insert(payload.end(), bytes.begin(), bytes.end());
        }
        return withBody(DefineFunction2, payload, body);
    }
    // With: the object on the stack scopes the block.
    ActionAssembler& with(const ActionAssembler& block) { return withBody(With, {}, block); }

    std::int32_t position() const { return std::int32_t(m_bytes.size()); }
    // The records with every branch resolved (an unknown label jumps by 0).
    Bytes bytes() const
    {
        Bytes out = m_bytes;
        for (const auto& fixup : m_fixups) {
            auto found = m_labels.find(fixup.second);
            std::int32_t offset = found == m_labels.end() ? 0 : found->second - (fixup.first + 2);
            out[std::size_t(fixup.first)] = std::uint8_t(offset & 0xFF);
            out[std::size_t(fixup.first) + 1] = std::uint8_t((offset >> 8) & 0xFF);
        }
        return out;
    }

private:
    static void appendU16(Bytes& out, std::size_t value)
    {
        out.push_back(std::uint8_t(value & 0xFF));
        out.push_back(std::uint8_t((value >> 8) & 0xFF));
    }
    // The record with the u16 size of the block last in its payload, then
    // the block (whose branches are resolved on its own).
    ActionAssembler& withBody(std::uint8_t code, Bytes payload, const ActionAssembler& block)
    {
        Bytes bytes = block.bytes();
        appendU16(payload, bytes.size());
        op(code, payload);
        return raw(bytes);
    }
    static Bytes text(const std::string& value)
    {
        Bytes out(value.begin(), value.end());
        out.push_back(0);
        return out;
    }
    ActionAssembler& branch(std::uint8_t code, const std::string& label)
    {
        op(code, {0, 0});
        m_fixups.emplace_back(position() - 2, label);
        return *this;
    }

    Bytes m_bytes;
    std::map<std::string, std::int32_t> m_labels;
    std::vector<std::pair<std::int32_t, std::string>> m_fixups;
};

// The body of a DoAction tag (type 12) is its records; a DoInitAction tag
// (type 59) puts the u16 sprite id first.
inline std::vector<std::uint8_t> doInitActionBody(std::uint16_t spriteId, const std::vector<std::uint8_t>& actions)
{
    std::vector<std::uint8_t> body = {std::uint8_t(spriteId & 0xFF), std::uint8_t(spriteId >> 8)};
    body.insert(body.end(), actions.begin(), actions.end());
    return body;
}

// function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); } defined
// with DefineFunction2: n in register 1, no implicit locals, the recursion
// through CallFunction.
inline ActionAssembler recursiveFibonacci()
{
    using Op = ActionAssembler::Code;
    ActionAssembler body;
    body.push({PushItem::registerNumber(1), PushItem::integer(2)})
        .op(Op::Less2)
        .branchIf("small")
        .push({PushItem::registerNumber(1), PushItem::integer(1)})
        .op(Op::Subtract)
        .push({PushItem::integer(1), PushItem::string("fib")})
        .op(Op::CallFunction)
        .push({PushItem::registerNumber(1), PushItem::integer(2)})
        .op(Op::Subtract)
        .push({PushItem::integer(1), PushItem::string("fib")})
        .op(Op::CallFunction)
        .op(Op::Add2)
        .op(Op::Return)
        .label("small")
        .push({PushItem::registerNumber(1)})
        .op(Op::Return);
    return ActionAssembler().defineFunction2("fib", 1, 0x0002 | 0x0008 | 0x0020, {{1, "n"}}, body);
}

} // namespace vantle_test
