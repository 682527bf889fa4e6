#pragma once

#include "vantle/core/HeapAllocated.h"
#include "vantle/core/array.h"

#include <cstdint>

namespace vantle {

class ASEnvironment;
class ASValue;
class ActionProgram;
class Player;
class Stream;
class String;
struct WithStackEntry;

// The version-2 action records of one tag, function body or event, as read:
// copies share one counted record of the bytes and of the constant
// dictionary.
class ActionBuffer
{
public:
    // How a buffer's actions are run: the interpreter unless another runner
    // is installed (tests); a null runner runs nothing.
    using Runner = void (*)(const ActionBuffer& buffer, ASEnvironment* env, std::int32_t start,
        std::int32_t length, ASValue* result, const array<WithStackEntry>& withStack, bool isFunction2);

    ActionBuffer();
    ActionBuffer(const ActionBuffer& other);
    ActionBuffer& operator=(const ActionBuffer& other);
    ~ActionBuffer();

    // Appends the action records of the current tag, up to and with the end
    // action. Reading stops at the tag's end: a record cut there is dropped,
    // an end action takes its place and one error line is logged. False when
    // the tag was cut.
    bool read(Stream* in);

    const std::uint8_t* getBytes() const { return m_data->bytes.data(); }
    std::int32_t getLength() const { return m_data->bytes.size(); }
    // Where the actions began in the movie file.
    std::int32_t getSourcePosition() const { return m_sourcePosition; }
    // The position of the constant pool that filled the dictionary, or -1.
    std::int32_t getDeclDictProcessedAt() const { return m_processedAt; }
    array<const String*>& getDictionary() { return m_data->dictionary; }
    // Whether two buffers share their records.
    bool sharesDataWith(const ActionBuffer& other) const { return m_data == other.m_data; }

    // Fills the dictionary from the constant pool record whose code byte is
    // at start and whose payload ends at stop, interning its strings in
    // player. Once per copy: the same record again does nothing, another
    // one logs and keeps the first pool. Another copy that meets the record
    // that filled the shared dictionary keeps it as it is, with the entries
    // that string pushes appended since.
    void processDeclDict(std::int32_t start, std::int32_t stop, Player* player) const;

    // Runs the whole buffer, then a part of it.
    void execute(ASEnvironment* env) const;
    void execute(ASEnvironment* env, std::int32_t start, std::int32_t length, ASValue* result,
        const array<WithStackEntry>& withStack, bool isFunction2) const;

    static void setRunner(Runner runner);
    static Runner getRunner();

private:
    // Rewrites string pushes in place and appends their strings.
    friend class ActionInterpreter;

    struct Data : HeapAllocated
    {
        ~Data();
        array<std::uint8_t> bytes;
        std::uint32_t refCount = 1;
        array<const String*> dictionary;
        // The pool record that last filled the dictionary, or -1.
        std::int32_t filledAt = -1;
        // The decoded records, made at the first run; null before it and for
        // buffers too long to decode.
        ActionProgram* program = nullptr;
    };

    // The decoded records of the current bytes, held for the caller (who
    // releases it), or null.
    ActionProgram* holdProgram() const;

    void release();

    Data* m_data;
    // Set by the run of a const copy when it meets its pool.
    mutable std::int32_t m_processedAt = -1;
    std::int32_t m_sourcePosition = 0;
};

} // namespace vantle
