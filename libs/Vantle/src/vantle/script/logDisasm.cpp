#include "vantle/script/logDisasm.h"

#include "vantle/core/log.h"

#include <cstring>

namespace vantle {

namespace {

enum ArgFormat : std::int32_t {
    ARGS_NONE = 0,
    ARGS_STR = 1,
    ARGS_HEX = 2,
    ARGS_U8 = 3,
    ARGS_U16 = 4,
    ARGS_S16 = 5,
    ARGS_PUSH_DATA = 6,
    ARGS_DECL_DICT = 7,
    ARGS_FUNCTION2 = 8,
};

struct ActionName
{
    std::int32_t code;
    const char* text;
    std::int32_t format;
};

const ActionName s_actionNames[] = {
    {0x04, "next_frame", ARGS_NONE}, {0x05, "prev_frame", ARGS_NONE}, {0x06, "play", ARGS_NONE},
    {0x07, "stop", ARGS_NONE}, {0x08, "toggle_qlty", ARGS_NONE}, {0x09, "stop_sounds", ARGS_NONE},
    {0x0A, "add", ARGS_NONE}, {0x0B, "sub", ARGS_NONE}, {0x0C, "mul", ARGS_NONE}, {0x0D, "div", ARGS_NONE},
    {0x0E, "equ", ARGS_NONE}, {0x0F, "lt", ARGS_NONE}, {0x10, "and", ARGS_NONE}, {0x11, "or", ARGS_NONE},
    {0x12, "not", ARGS_NONE}, {0x13, "str_eq", ARGS_NONE}, {0x14, "str_len", ARGS_NONE},
    {0x15, "substr", ARGS_NONE}, {0x17, "pop", ARGS_NONE}, {0x18, "floor", ARGS_NONE},
    {0x1C, "get_var", ARGS_NONE}, {0x1D, "set_var", ARGS_NONE}, {0x20, "set_target_exp", ARGS_NONE},
    {0x21, "str_cat", ARGS_NONE}, {0x22, "get_prop", ARGS_NONE}, {0x23, "set_prop", ARGS_NONE},
    {0x24, "dup_sprite", ARGS_NONE}, {0x25, "rem_sprite", ARGS_NONE}, {0x26, "trace", ARGS_NONE},
    {0x27, "startDrag", ARGS_NONE}, {0x28, "stopDrag", ARGS_NONE}, {0x29, "str_lt", ARGS_NONE},
    {0x2B, "cast_object", ARGS_NONE}, {0x30, "random", ARGS_NONE}, {0x31, "mb_length", ARGS_NONE},
    {0x32, "ord", ARGS_NONE}, {0x33, "chr", ARGS_NONE}, {0x34, "getTimer", ARGS_NONE},
    {0x35, "substr_mb", ARGS_NONE}, {0x36, "ord_mb", ARGS_NONE}, {0x37, "chr_mb", ARGS_NONE},
    {0x3A, "delete", ARGS_NONE}, {0x3B, "delete_all", ARGS_NONE}, {0x3C, "setLocal", ARGS_NONE},
    {0x3D, "call_func", ARGS_NONE}, {0x3E, "return", ARGS_NONE}, {0x3F, "mod", ARGS_NONE},
    {0x40, "swfnew", ARGS_NONE}, {0x41, "decl_local", ARGS_NONE}, {0x42, "decl_array", ARGS_NONE},
    {0x43, "decl_obj", ARGS_NONE}, {0x44, "type_of", ARGS_NONE}, {0x45, "get_target", ARGS_NONE},
    {0x46, "enumerate", ARGS_NONE}, {0x47, "add_t", ARGS_NONE}, {0x48, "lt_t", ARGS_NONE},
    {0x49, "eq_t", ARGS_NONE}, {0x4A, "number", ARGS_NONE}, {0x4B, "string", ARGS_NONE},
    {0x4C, "dup", ARGS_NONE}, {0x4D, "swap", ARGS_NONE}, {0x4E, "getMember", ARGS_NONE},
    {0x4F, "setMember", ARGS_NONE}, {0x50, "inc", ARGS_NONE}, {0x51, "dec", ARGS_NONE},
    {0x52, "call_method", ARGS_NONE}, {0x53, "new_method", ARGS_NONE}, {0x54, "is_inst_of", ARGS_NONE},
    {0x55, "enum_object", ARGS_NONE}, {0x60, "bit_and", ARGS_NONE}, {0x61, "bit_or", ARGS_NONE},
    {0x62, "bit_xor", ARGS_NONE}, {0x63, "shl", ARGS_NONE}, {0x64, "asr", ARGS_NONE}, {0x65, "lsr", ARGS_NONE},
    {0x66, "eq_strict", ARGS_NONE}, {0x67, "gt_t", ARGS_NONE}, {0x68, "gt_str", ARGS_NONE},
    {0x69, "extends", ARGS_NONE}, {0x81, "gotoFrame", ARGS_U16}, {0x83, "get_url", ARGS_STR},
    {0x87, "store_register", ARGS_U8}, {0x88, "decl_dict", ARGS_DECL_DICT},
    {0x8A, "wait_for_frame", ARGS_HEX}, {0x8B, "setTarget", ARGS_STR}, {0x8C, "goto_frame_lbl", ARGS_STR},
    {0x8D, "wait_for_fr_exp", ARGS_HEX}, {0x8E, "function2", ARGS_FUNCTION2}, {0x94, "with", ARGS_U16},
    {0x96, "push_data", ARGS_PUSH_DATA}, {0x99, "goto", ARGS_S16}, {0x9A, "get_url2", ARGS_HEX},
    {0x9B, "func", ARGS_HEX}, {0x9D, "branch_if_true", ARGS_S16}, {0x9E, "call_frame", ARGS_HEX},
    {0x9F, "goto_frame_exp", ARGS_HEX}, {0, "<end>", 0},
};

// Reads of the payload; each fails instead of passing its end.
class Payload
{
public:
    Payload(const std::uint8_t* bytes, std::int32_t length)
        : m_bytes(bytes)
        , m_length(length)
    {
    }
    std::int32_t position() const { return m_pos; }
    std::int32_t length() const { return m_length; }
    bool u8(std::int32_t& out)
    {
        if (m_length - m_pos < 1)
            return false;
        out = m_bytes[m_pos++];
        return true;
    }
    bool u16(std::int32_t& out)
    {
        if (m_length - m_pos < 2)
            return false;
        out = m_bytes[m_pos] | m_bytes[m_pos + 1] << 8;
        m_pos += 2;
        return true;
    }
    bool u32(std::uint32_t& out)
    {
        if (m_length - m_pos < 4)
            return false;
        out = std::uint32_t(m_bytes[m_pos]) | std::uint32_t(m_bytes[m_pos + 1]) << 8
            | std::uint32_t(m_bytes[m_pos + 2]) << 16 | std::uint32_t(m_bytes[m_pos + 3]) << 24;
        m_pos += 4;
        return true;
    }
    // A zero-ended text; false (nothing consumed) when its end is missing.
    bool text(const char*& out, std::int32_t& length)
    {
        const void* end = std::memchr(m_bytes + m_pos, 0, std::size_t(m_length - m_pos));
        if (!end)
            return false;
        out = reinterpret_cast<const char*>(m_bytes + m_pos);
        length = std::int32_t(static_cast<const std::uint8_t*>(end) - (m_bytes + m_pos));
        m_pos += length + 1;
        return true;
    }

private:
    const std::uint8_t* m_bytes;
    std::int32_t m_length;
    std::int32_t m_pos = 0;
};

void logQuoted(const char* text, std::int32_t length)
{
    logMsg("\"");
    for (std::int32_t i = 0; i < length; ++i)
        logMsg("%c", text[i]);
    logMsg("\"\n");
}

void logPushData(Payload& in)
{
    logMsg("\n");
    while (in.position() < in.length()) {
        std::int32_t type;
        in.u8(type);
        logMsg("\t\t");
        std::int32_t value;
        std::uint32_t word;
        std::uint32_t low;
        switch (type) {
        case 0: {
            const char* text;
            std::int32_t length;
            if (!in.text(text, length))
                return;
            logQuoted(text, length);
            break;
        }
        case 1: {
            if (!in.u32(word))
                return;
            float number;
            std::memcpy(&number, &word, sizeof number);
            logMsg("(float) %f\n", double(number));
            break;
        }
        case 2:
            logMsg("NULL\n");
            break;
        case 3:
            logMsg("undef\n");
            break;
        case 4:
            if (!in.u8(value))
                return;
            logMsg("reg[%d]\n", int(value));
            break;
        case 5:
            if (!in.u8(value))
                return;
            logMsg("bool(%d)\n", int(value));
            break;
        case 6: {
            // The high word comes first.
            if (!in.u32(word) || !in.u32(low))
                return;
            std::uint64_t bits = std::uint64_t(word) << 32 | low;
            double number;
            std::memcpy(&number, &bits, sizeof number);
            logMsg("(double) %f\n", number);
            break;
        }
        case 7:
            if (!in.u32(word))
                return;
            logMsg("(int) %d\n", int(std::int32_t(word)));
            break;
        case 8:
            if (!in.u8(value))
                return;
            logMsg("dict_lookup[%d]\n", int(value));
            break;
        case 9:
            if (!in.u16(value))
                return;
            logMsg("dict_lookup_lg[%d]\n", int(value));
            break;
        default:
            return;
        }
    }
}

void logDictionary(Payload& in)
{
    std::int32_t count;
    if (!in.u16(count))
        return;
    logMsg(" [%d]\n", int(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const char* text;
        std::int32_t length;
        if (!in.text(text, length)) {
            logMsg("<disasm error -- length exceeded>\n");
            return;
        }
        logMsg("\t\t");
        logQuoted(text, length);
    }
}

void logFunction2(Payload& in)
{
    const char* name;
    std::int32_t nameLength;
    std::int32_t argCount;
    std::int32_t regCount;
    std::int32_t flags;
    if (!in.text(name, nameLength) || !in.u16(argCount) || !in.u8(regCount) || !in.u16(flags))
        return;
    logMsg("\n\t\tname = '%s', arg_count = %d, reg_count = %d\n", name, int(argCount), int(regCount));
    auto bit = [flags](int mask) { return (flags & mask) ? 1 : 0; };
    logMsg("\t\t        pg = %d\n\t\t        pp = %d\n\t\t        pr = %d\n\t\tss = %d, ps = %d\n\t\tsa = %d, pa = "
           "%d\n\t\tst = %d, pt = %d\n",
        bit(0x100), bit(0x80), bit(0x40), bit(0x20), bit(0x10), bit(0x08), bit(0x04), bit(0x02), bit(0x01));
    for (std::int32_t i = 0; i < argCount; ++i) {
        std::int32_t reg;
        const char* arg;
        std::int32_t argLength;
        if (!in.u8(reg) || !in.text(arg, argLength))
            return;
        logMsg("\t\targ[%d] - reg[%d] - '%s'\n", int(i), int(reg), arg);
    }
    std::int32_t length;
    if (in.u16(length))
        logMsg("\t\tfunction length = %d\n", int(length));
}

} // namespace

void logDisasm(const std::uint8_t* action, std::int32_t size)
{
    if (!action || size < 1)
        return;
    std::int32_t code = action[0];
    std::int32_t format = ARGS_HEX;
    const ActionName* entry = s_actionNames;
    while (entry->code != 0 && entry->code != code)
        ++entry;
    if (entry->code != 0) {
        logMsg("%-15s", entry->text);
        format = entry->format;
    } else {
        logMsg("<unknown>[0x%02X]", unsigned(code));
    }
    if (code < 0x80 || size < 3) {
        logMsg("\n");
        return;
    }
    std::int32_t length = action[1] | action[2] << 8;
    if (length > size - 3)
        length = size - 3;
    Payload in(action + 3, length);
    std::int32_t value;
    switch (format) {
    case ARGS_STR: {
        logMsg(" ");
        const char* text = reinterpret_cast<const char*>(action + 3);
        logQuoted(text, length);
        break;
    }
    case ARGS_HEX:
        for (std::int32_t i = 0; i < length; ++i)
            logMsg(" 0x%02X", unsigned(action[3 + i]));
        logMsg("\n");
        break;
    case ARGS_U8:
        if (in.u8(value))
            logMsg(" %d\n", int(value));
        break;
    case ARGS_U16:
        if (in.u16(value))
            logMsg(" %d\n", int(value));
        break;
    case ARGS_S16:
        if (in.u16(value))
            logMsg(" %d\n", int(std::int16_t(value)));
        break;
    case ARGS_PUSH_DATA:
        logPushData(in);
        break;
    case ARGS_DECL_DICT:
        logDictionary(in);
        break;
    case ARGS_FUNCTION2:
        logFunction2(in);
        break;
    default:
        break;
    }
}

} // namespace vantle
