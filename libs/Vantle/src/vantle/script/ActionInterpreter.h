#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/script/ActionBuffer.h"
#include "vantle/script/ActionProgram.h"
#include "vantle/script/WithStackEntry.h"

#include <cstdint>

namespace vantle {

class ASEnvironment;
class ASObject;
class ASValue;
class Character;
class String;

// The version-2 action interpreter: one run over the records of a buffer
// between a start and a stop position, on the value stack, registers and
// target of an environment. Records come from movie files: every length,
// operand, register, dictionary index and branch target is checked before
// use, a record that breaks its bounds ends the run with one line, and every
// action counts against the run budget.
class ActionInterpreter
{
public:
    // The runner of ActionBuffer::execute. The run holds the buffer's shared
    // record; buffer itself must outlive the run (its constant pool is
    // recorded on it).
    static void run(const ActionBuffer& buffer, ASEnvironment* env, std::int32_t start, std::int32_t length,
        ASValue* result, const array<WithStackEntry>& withStack, bool isFunction2);

private:
    enum class Next { Continue, End, Stop };

    ActionInterpreter(const ActionBuffer& buffer, ASEnvironment* env, const array<WithStackEntry>& withStack,
        bool isFunction2);
    ~ActionInterpreter();
    ActionInterpreter(const ActionInterpreter&) = delete;
    ActionInterpreter& operator=(const ActionInterpreter&) = delete;

    void loop(std::int32_t start, std::int32_t stop, ASValue* result);
    // Runs decoded records from op (at pc, its step already counted) for as
    // long as they follow one another; pc is left at the first record it
    // does not run, its step not counted. localRegisters: the registers are
    // the function's own (the environment's local registers). Stop and End
    // as dispatch answers them.
    template <bool localRegisters>
    Next runDecoded(const ActionProgram::Op* op, std::int32_t& pc, std::int32_t stop, ASValue* result);
    // runDecoded's general cases, out of line: its frame stays small on a
    // native stack that calls go down through. The value at from, else
    // register r (missing: a line and undefined); the top value dropped; the
    // top value taken as a condition.
    [[gnu::noinline]] void pushItem(const ASValue* from, std::int32_t r);
    [[gnu::noinline]] void popValue();
    [[gnu::noinline]] bool popCondition();
    // Runs the record at pc; nextPc is where the loop goes on. Stop ends the
    // run like reaching its stop, End as the End action does.
    Next dispatch(std::int32_t pc, std::int32_t& nextPc, ASValue* result);
    // A branch that leaves the run's range: one line, then the normal end.
    Next branchOutside(std::int32_t target);
    Next invalid(std::int32_t pc);

    Next push(std::int32_t pc, std::int32_t payload, std::int32_t end);
    bool pushString(std::int32_t at, std::int32_t end, std::int32_t& next);
    bool pushRewritten(std::int32_t at, std::int32_t end, std::int32_t& next);
    // The dictionary entry that the rewritten item whose index starts at at
    // names, or null; next as pushRewritten sets it.
    const String* rewrittenEntry(std::int32_t at, std::int32_t end, std::int32_t& next) const;
    // The string a decoded text item pushes while its entry holds, or null.
    const ASValue* textItemValue(const ActionProgram::Item& item) const;
    // Keeps the entry that a text item's bytes name now, if any.
    void findTextEntry(const ActionProgram::Item& item, std::int32_t end) const;
    void pushDictionary(std::int32_t index);
    // The register r of this run, or null when there is none.
    ASValue* registerSlot(std::int32_t r);
    void pushRegister(std::int32_t r);
    void storeRegister(std::int32_t r);

    Next binary(std::uint8_t code);
    Next compare(std::uint8_t code);
    Next unary(std::uint8_t code);
    void gotoFrame2(const ASValue& frame, bool play);
    void getUrl(const char* url, const ASValue& target);
    void startDrag();
    void cloneSprite();
    void removeSprite();
    void trace();

    // Variables, members, calls and construction.
    Next objects(std::uint8_t code);
    Next defineFunction(std::int32_t pc, std::int32_t payload, std::int32_t end, bool second, std::int32_t& nextPc);
    void with(const ASValue& object, std::int32_t end);
    Next enumerate(ASObject* object);
    // GetMember and SetMember on the values on top; out of line, as
    // pushItem is.
    [[gnu::noinline]] void getMember();
    [[gnu::noinline]] void setMember();
    // The object and the permanent name at depth + 1 and depth from the
    // top, with their attribute bits; false (nothing taken) for any other
    // values, which the general path pops.
    bool takeObjectAndName(std::int32_t depth, SmartPtr<ASObject>& object, const String*& name,
        std::uint8_t& objectFlags, std::uint8_t& nameFlags);
    // A missing member through the object's __resolve function, if it has
    // one; object and key are the values popped.
    void resolveMember(const SmartPtr<ASObject>& hold, const ASValue& object, const ASValue& key, ASValue* out);
    void callFunction();
    void callMethod();
    void newObject();
    void newMethod();
    void initObject();
    void extends();
    // The argument count of a call whose count value was just popped: never
    // more than the values left on the stack.
    std::int32_t argumentCount(const ASValue& count) const;
    // Pops a call's arguments and pushes its result, unless the run ended
    // inside the call.
    void finishCall(std::int32_t nargs, const ASValue& result);

    // A string value of the text, refused past the string cap.
    bool pushText(const char* a, std::int32_t aLength, const char* b, std::int32_t bLength);
    // The text at [at, end) up to its zero byte, or null when the zero byte
    // is missing; next is the byte after it. The text lies in the running
    // bytes: it is copied before anything that may run a host function.
    const char* textAt(std::int32_t at, std::int32_t end, std::int32_t& next) const;

    // The bytes as they are now: a host function that the run calls may
    // read another tag into the buffer, which moves them.
    std::uint8_t* bytes() const { return m_hold.m_data->bytes.data(); }
    std::int32_t byteCount() const { return m_hold.m_data->bytes.size(); }

    ActionBuffer m_hold;
    const ActionBuffer& m_buffer;
    // The decoded records (held), or null: then every record is read from
    // the bytes.
    ActionProgram* m_program;
    ASEnvironment* m_env;
    std::int32_t m_start = 0;
    std::int32_t m_stop = 0;
    array<WithStackEntry> m_withStack;
    // Held: the run may drop the last other reference to it.
    SmartPtr<Character> m_startTarget;
    bool m_isFunction2;
};

} // namespace vantle
