#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASValue.h"

#include <cstdint>
#include <new>
#include <utility>

namespace vantle {

class ASObject;
class Character;
class Player;
struct WithStackEntry;

// A named local of a running script function; an empty name is a frame
// barrier, one of which opens each function's frame.
struct FrameSlot
{
    String name;
    ASValue value;
};

// The execution context of version-2 code and the argument carrier of every
// call: a value stack, registers, locals and the current target. Owned by
// whoever makes it.
class ASEnvironment
{
public:
    // Stack hints of at most this many values use the storage inside the
    // environment: no allocation until it is full.
    static constexpr std::int32_t kInlineStack = 8;
    // The hint of callers that make general calls.
    static constexpr std::int32_t kGeneralCallHint = 1000;

    explicit ASEnvironment(Player* player);
    ASEnvironment(Player* player, std::int32_t stackHint);
    ~ASEnvironment();
    ASEnvironment(const ASEnvironment&) = delete;
    ASEnvironment& operator=(const ASEnvironment&) = delete;

    // The value stack. A full stack grows to n + n/2 values, n being the new
    // size; the inline storage moves to the heap when it fills up.
    void push(const ASValue& value)
    {
        if (m_stackSize + 1 > m_stackCapacity) {
            pushGrowing(value);
            return;
        }
        new (m_stack + m_stackSize) ASValue(value);
        ++m_stackSize;
    }
    ASValue pop()
    {
        if (m_stackSize == 0)
            return ASValue();
        --m_stackSize;
        ASValue value(std::move(m_stack[m_stackSize]));
        m_stack[m_stackSize].~ASValue();
        return value;
    }
    // The value dist places below the top (0 is the top).
    ASValue& top(std::int32_t dist) { return m_stack[m_stackSize - 1 - dist]; }
    ASValue& bottom(std::int32_t index);
    void drop(std::int32_t count)
    {
        if (count < 0 || count > m_stackSize) {
            setStackSize(count >= m_stackSize ? 0 : m_stackSize - count);
            return;
        }
        for (; count > 0; --count) {
            --m_stackSize;
            m_stack[m_stackSize].~ASValue();
        }
    }
    // The interpreter's own access while it runs no other code: the
    // storage, in which it makes and destroys values in place, then the
    // count of values it left there (at most the capacity).
    ASValue* stackData() { return m_stack; }
    void setStackSizeInPlace(std::int32_t size) { m_stackSize = size; }
    std::int32_t getStackSize() const { return m_stackSize; }
    std::int32_t getStackCapacity() const { return m_stackCapacity; }
    // Whether the stack still sits in the inline storage.
    bool isStackInline() const { return m_stack == inlineStack(); }
    void setStackSize(std::int32_t size);
    std::int32_t getTopIndex() const { return m_stackSize - 1; }

    ASValue& globalRegister(std::int32_t r) { return m_globalRegisters[r & 3]; }
    array<ASValue>& localRegisters() { return m_localRegisters; }
    ASValue& pendingException() { return m_pendingException; }

    // The target when it is a character, else null.
    Character* getTarget() const;
    ASObject* getTargetObject() const { return m_target.get(); }
    void setTarget(ASObject* target);
    // The owning player, null when it is gone.
    Player* getPlayer() const;

    // Resolves a path (or takes the object of an object value) from the
    // target; null without a target.
    ASObject* findTarget(const char* path) const;
    ASObject* findTarget(const ASValue& path) const;
    // The set-target actions: an empty text selects defaultTarget; another
    // text or an object value selects the character it resolves to, and
    // leaves the target as it is when it resolves to none.
    void setTargetFromValue(const ASValue& target, ASObject* defaultTarget);
    // Loads a movie or image file into the target (an empty URL unloads it):
    // no movie reader yet, so nothing is loaded.
    void loadMovie(const char* url, const ASValue& target);

    // The index of the topmost local named exactly name, searching down from
    // the top and stopping at the nearest barrier unless allFrames; -1 when
    // there is none.
    std::int32_t findLocal(const String& name, bool allFrames) const;
    void addLocal(const String& name, const ASValue& value);
    // An undefined local unless the current frame has the name.
    void declareLocal(const String& name);
    // Assigns the current frame's local of that name, or adds one.
    void setLocal(const String& name, const ASValue& value);
    void addFrameBarrier();
    array<FrameSlot>& localFrames() { return m_localFrames; }

    // The value of a variable given as a name or as a path ("a.b.c",
    // "/a/b:c"): a path's target is resolved from the target, else from the
    // global object, and its member read; a name is getVariableRaw.
    // Undefined when nothing has it. withIndex, when given, receives the
    // with-stack index of the object that answered (left alone otherwise).
    ASValue getVariable(const String& path, const array<WithStackEntry>& withStack,
        std::int32_t* withIndex = nullptr) const;
    // Assigns a variable given as a name or as a path; a path writes only to
    // a character.
    void setVariable(const String& path, const ASValue& value, const array<WithStackEntry>& withStack);

    // Splits a variable path into its target path and variable name: after
    // the last ":" (a "/" right before it dropped unless it is the first
    // character), else after the last "."; false, outputs untouched, for a
    // plain name.
    static bool parsePath(const String& path, String* target, String* variable);
    // A name read in order: the with-stack from the innermost entry out,
    // the locals of all frames, the target's member, "this", "_root",
    // "_level0", "_global" and "stage", then the global object's member.
    ASValue getVariableRaw(const String& name, const array<WithStackEntry>& withStack,
        std::int32_t* withIndex = nullptr) const;
    // A name written to the innermost with-stack object that has it, else a
    // local of any frame, else the target, else a new local.
    void setVariableRaw(const String& name, const ASValue& value, const array<WithStackEntry>& withStack);
    // The target's member, standard member first; false without a target.
    bool getTargetMember(const String& name, ASValue* out) const;
    bool setTargetMember(const String& name, const ASValue& value);
    // The collector's hooks: marks the target and every object on the stack,
    // in the registers and in the locals; lets go of those whose mark is
    // below generation (their values become undefined).
    void markAlive() const;
    void clearDeadRefs(std::int32_t generation);


private:
    ASValue* inlineStack() { return reinterpret_cast<ASValue*>(m_inlineStorage); }
    const ASValue* inlineStack() const { return reinterpret_cast<const ASValue*>(m_inlineStorage); }
    void growStack(std::int32_t size);
    // push onto a full stack.
    void pushGrowing(const ASValue& value);

    ASValue* m_stack = nullptr;
    std::int32_t m_stackSize = 0;
    std::int32_t m_stackCapacity = 0;
    alignas(ASValue) unsigned char m_inlineStorage[kInlineStack * sizeof(ASValue)];
    ASValue m_globalRegisters[4];
    array<ASValue> m_localRegisters;
    SmartPtr<ASObject> m_target;
    ASValue m_pendingException;
    array<FrameSlot> m_localFrames;
    // Every named slot of m_localFrames lies below this (slots are named
    // only by addLocal): a search of all frames starts there.
    mutable std::int32_t m_namedLocalsEnd = 0;
    weak_ptr<Player> m_player;
};

} // namespace vantle
