/*
 * Reads a block of script actions from a stream, keeps its bytes and hands them to a runner for
 * execution. Copies share the bytes, the string dictionary and the decoded program through one
 * counted Data, while each copy keeps its own source position and its own note of the dictionary
 * it processed. The bytes are read first; the dictionary and the program are derived from them
 * later, on demand.
 */
#include "vantle/script/ActionBuffer.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/io/Stream.h"
#include "vantle/player/Player.h"
#include "vantle/script/ActionInterpreter.h"
#include "vantle/script/ActionProgram.h"
#include "vantle/script/WithStackEntry.h"

#include <cstring>

namespace vantle {

namespace {
// One runner serves all buffers. It starts as the interpreter, and setting it to null turns
// execute into a no-op.
ActionBuffer::Runner s_runner = ActionInterpreter::run;
constexpr std::int32_t kFirstReserve = 65536;
}

ActionBuffer::ActionBuffer()
    : m_data(new Data)
{
}

ActionBuffer::ActionBuffer(const ActionBuffer& other)
    : m_data(other.m_data)
    , m_processedAt(other.m_processedAt)
    , m_sourcePosition(other.m_sourcePosition)
{
    ++m_data->refCount;
}

ActionBuffer& ActionBuffer::operator=(const ActionBuffer& other)
{
    if (m_data != other.m_data) {
        // The new Data is counted before the old one is released. Buffers that already share their
        // Data skip this and copy only the positions.
        ++other.m_data->refCount;
        release();
        m_data = other.m_data;
    }
    m_processedAt = other.m_processedAt;
    m_sourcePosition = other.m_sourcePosition;
    return *this;
}

ActionBuffer::~ActionBuffer()
{
    release();
}

ActionBuffer::Data::~Data()
{
    if (program)
        program->release();
}

ActionProgram* ActionBuffer::holdProgram() const
{
    ActionProgram*& program = m_data->program;
    // A size that no longer matches means bytes were appended since decoding, so the cached
    // program is dropped and decoded again.
    if (program && program->size() != m_data->bytes.size()) {
        program->release();
        program = nullptr;
    }
    if (!program)
        program = ActionProgram::decode(m_data->bytes.data(), m_data->bytes.size());
    // This hold belongs to the caller, who has to release it; the buffer keeps its own reference
    // until Data is destroyed.
    if (program)
        program->hold();
    return program;
}

void ActionBuffer::release()
{
    if (--m_data->refCount == 0)
        delete m_data;
    m_data = nullptr;
}

bool ActionBuffer::read(Stream* in)
{
    std::int32_t start = in->getPosition();
    std::int32_t end = in->getTagEndPosition();
    array<std::uint8_t>& bytes = m_data->bytes;
    m_sourcePosition = start + (in->isCompressed() ? 8 : 0);
    // Room for what the tag still holds, up to a first block: a tag header
    // may claim more than the file has, and growth handles the rest.
    if (end > start)
        bytes.reserve(bytes.size() + (end - start < kFirstReserve ? end - start : kFirstReserve));

    for (;;) {
        std::int32_t at = in->getPosition();
        std::int32_t left = end - at;
        if (left < 1)
            break;
        std::uint8_t code = in->readU8();
        // Codes below 0x80 are a single byte. Higher ones carry a 16-bit length and that many
        // bytes, so a record with length 5 takes 8 bytes in all.
        if (code < 0x80) {
            bytes.push_back(code);
            if (code == 0)
                return true;
            continue;
        }
        if (left < 3)
            break;
        std::uint16_t length = in->readU16();
        // left still counts the code and length bytes: with 10 left, at most 7 may follow.
        // Checking before anything is stored keeps half a record out of the buffer.
        if (length > left - 3)
            break;
        std::int32_t size = bytes.size();
        bytes.resize(size + 3 + length);
        bytes[size] = code;
        // The length is stored low byte first whatever the host's byte order, matching how
        // processDeclDict reads its count.
        bytes[size + 1] = std::uint8_t(length & 0xFF);
        bytes[size + 2] = std::uint8_t(length >> 8);
        for (std::int32_t i = 0; i < length; ++i)
            bytes[size + 3 + i] = in->readU8();
    }
    // No end action within the tag: what the tag holds of whole records
    // stays, ended as if the end action were there.
    logError("error: actions at %d run past their tag end at %d\n", int(start), int(end));
    bytes.push_back(0);
    return false;
}

void ActionBuffer::processDeclDict(std::int32_t start, std::int32_t stop, Player* player) const
{
    // Running the same record again, as in a loop, costs nothing; a different record in the same
    // buffer is refused below.
    if (m_processedAt == start)
        return;
    if (m_processedAt != -1) {
        logError("error: process_decl_dict(%d, %d): decl_dict was already processed at %d\n", int(start), int(stop),
            int(m_processedAt));
        return;
    }
    const array<std::uint8_t>& bytes = m_data->bytes;
    // The count needs the record's header and two bytes inside the buffer.
    if (start < 0 || stop < start + 5 || stop > bytes.size() || !player) {
        logError("error: action buffer dict length exceeded\n");
        return;
    }
    m_processedAt = start;
    array<const String*>& dictionary = m_data->dictionary;
    // Another copy has already filled the shared dictionary from this record, so only this copy's
    // own mark needed setting.
    if (m_data->filledAt == start)
        return;
    m_data->filledAt = start;
    // The count follows the three header bytes, low byte first: bytes 2 and 1 give 258.
    std::int32_t count = bytes[start + 3] | (bytes[start + 4] << 8);
    dictionary.resize(count);
    const char* text = reinterpret_cast<const char*>(bytes.data());
    std::int32_t at = start + 5;
    for (std::int32_t i = 0; i < count; ++i) {
        // The search stops at stop, so a text without its closing zero is never read beyond the
        // record.
        const void* zero = at < stop ? std::memchr(text + at, 0, std::size_t(stop - at)) : nullptr;
        if (!zero) {
            logError("error: action buffer dict length exceeded\n");
            const String* invalid = player->getPermanentString(String("<invalid>"));
            // Every index below count gets a usable String: if the third of four texts is cut off,
            // entries 2 and 3 both become "<invalid>".
            for (; i < count; ++i)
                dictionary[i] = invalid;
            return;
        }
        dictionary[i] = player->getPermanentString(String(text + at));
        at = std::int32_t(static_cast<const char*>(zero) - text) + 1;
    }
}

void ActionBuffer::execute(ASEnvironment* env) const
{
    // Top-level actions start with no enclosing with-blocks, and their result is discarded.
    array<WithStackEntry> withStack;
    execute(env, 0, getLength(), nullptr, withStack, false);
}

void ActionBuffer::execute(ASEnvironment* env, std::int32_t start, std::int32_t length, ASValue* result,
    const array<WithStackEntry>& withStack, bool isFunction2) const
{
    if (s_runner)
        s_runner(*this, env, start, length, result, withStack, isFunction2);
}

void ActionBuffer::setRunner(Runner runner)
{
    s_runner = runner;
}

ActionBuffer::Runner ActionBuffer::getRunner()
{
    return s_runner;
}

} // namespace vantle
