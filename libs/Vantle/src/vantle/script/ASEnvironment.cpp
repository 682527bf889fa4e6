/*
 * Holds the state that running script code works on: a value stack, registers, a flat list of
 * local variables and a current target object. Access by path splits the text into a target and a
 * member name. Plain names are searched in the with stack, the locals and the target, and reads
 * then go on to a few fixed names and the global object. The stack lives in inline storage or on
 * the heap and moves its values when it grows. markAlive and clearDeadRefs visit the same sets of
 * references for the collector.
 */
#include "vantle/script/ASEnvironment.h"

#include "vantle/core/unit_heap/heap.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/player/loadIntoTarget.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/WithStackEntry.h"
#include "vantle/display/Character.h"

#include <cstring>
#include <new>
#include <utility>

namespace vantle {

namespace {

// Whether parsePath finds no target in the text: most names are plain, and
// they need no pieces.
bool isPlainName(const String& path)
{
    // These are the two separators that parsePath splits at, and both places must agree. A "/"
    // alone does not make a path.
    const std::size_t length = std::size_t(path.length());
    return !std::memchr(path.c_str(), ':', length) && !std::memchr(path.c_str(), '.', length);
}

} // namespace

ASEnvironment::ASEnvironment(Player* player)
    : m_player(player)
{
}

ASEnvironment::ASEnvironment(Player* player, std::int32_t stackHint)
    : m_player(player)
{
    // A larger hint takes no storage here; the heap block comes from growStack once values need
    // room.
    if (stackHint <= kInlineStack) {
        m_stack = inlineStack();
        m_stackCapacity = kInlineStack;
    }
}

ASEnvironment::~ASEnvironment()
{
    m_player = nullptr;
    m_localFrames.clear();
    m_pendingException.dropRefs();
    m_target = nullptr;
    m_localRegisters.clear();
    for (ASValue& r : m_globalRegisters)
        r.dropRefs();
    // Destroys the remaining values while their storage still exists, since heapFree releases only
    // the memory.
    setStackSize(0);
    if (!isStackInline())
        heapFree(m_stack, std::size_t(m_stackCapacity) * sizeof(ASValue));
}

void ASEnvironment::growStack(std::int32_t size)
{
    // Half again as much as needed, so that repeated pushes do not move the stack each time: a
    // request for 41 gives room for 61.
    std::int32_t capacity = size + size / 2;
    ASValue* grown = static_cast<ASValue*>(heapAlloc(std::size_t(capacity) * sizeof(ASValue)));
    for (std::int32_t i = 0; i < m_stackSize; ++i) {
        // Both blocks are raw memory, so each value is constructed in the new one and its
        // moved-from original destroyed by hand.
        new (grown + i) ASValue(std::move(m_stack[i]));
        m_stack[i].~ASValue();
    }
    // Inline storage is part of the environment and must not reach heapFree. The old pointer and
    // capacity are needed here, so the two members change only afterwards.
    if (m_stack && !isStackInline())
        heapFree(m_stack, std::size_t(m_stackCapacity) * sizeof(ASValue));
    m_stack = grown;
    m_stackCapacity = capacity;
}

void ASEnvironment::pushGrowing(const ASValue& value)
{
    // value may sit on this stack: copied before the stack moves.
    ASValue copy(value);
    growStack(m_stackSize + 1);
    new (m_stack + m_stackSize) ASValue(std::move(copy));
    ++m_stackSize;
}

ASValue& ASEnvironment::bottom(std::int32_t index)
{
    return m_stack[index];
}

void ASEnvironment::setStackSize(std::int32_t size)
{
    if (size < 0)
        size = 0;
    // Shrinks from the top, and the count drops before the destructor runs, so a value being
    // destroyed is already outside the stack.
    while (m_stackSize > size) {
        --m_stackSize;
        m_stack[m_stackSize].~ASValue();
    }
    if (size > m_stackCapacity)
        growStack(size);
    // Slots up to the new size must hold constructed values, because later code reads, assigns or
    // destroys them as such.
    while (m_stackSize < size) {
        new (m_stack + m_stackSize) ASValue();
        ++m_stackSize;
    }
}

Character* ASEnvironment::getTarget() const
{
    ASObject* target = m_target.get();
    // The target may be any script object. One that is no character gives null here, though
    // findTarget and the member lookups still use it.
    return target && target->is(CLASS_CHARACTER) ? static_cast<Character*>(target) : nullptr;
}

void ASEnvironment::setTarget(ASObject* target)
{
    m_target = target;
}

Player* ASEnvironment::getPlayer() const
{
    return m_player.get();
}

ASObject* ASEnvironment::findTarget(const char* path) const
{
    ASObject* target = m_target.get();
    return target ? target->findTarget(path) : nullptr;
}

ASObject* ASEnvironment::findTarget(const ASValue& path) const
{
    ASObject* target = m_target.get();
    return target ? target->findTarget(path) : nullptr;
}

void ASEnvironment::setTargetFromValue(const ASValue& target, ASObject* defaultTarget)
{
    // An empty string means the default target, so it is caught before the path lookup. Values
    // that are neither string nor object leave the target unchanged, as does a lookup that finds
    // no character.
    if (target.isString() && target.toString().length() == 0) {
        setTarget(defaultTarget);
        return;
    }
    if (!target.isString() && !target.isObject())
        return;
    ASObject* found = findTarget(target);
    if (found && found->is(CLASS_CHARACTER))
        setTarget(found);
}

void ASEnvironment::setVariable(const String& path, const ASValue& value, const array<WithStackEntry>& withStack)
{
    if (isPlainName(path)) {
        setVariableRaw(path, value, withStack);
        return;
    }
    String targetPath, variable;
    if (!parsePath(path, &targetPath, &variable)) {
        setVariableRaw(path, value, withStack);
        return;
    }
    ASObject* object = findTarget(targetPath.c_str());
    if (object && object->is(CLASS_CHARACTER)) {
        // Keeps the object alive through setMember, where a setter could drop the last other
        // reference.
        SmartPtr<ASObject> hold(object);
        object->setMember(variable, value);
    }
}

void ASEnvironment::loadMovie(const char* url, const ASValue& target)
{
    ASObject* found = findTarget(target);
    if (found && found->is(CLASS_CHARACTER))
        loadIntoTarget(m_player.get(), url, static_cast<Character*>(found));
}

// Scans from the newest slot down, so the latest of equal names wins. A slot with an empty name is
// a frame barrier: it ends the search unless allFrames is set. With the slots x, barrier, y, a
// search for x gives -1 in the current frame and 0 over all frames.
std::int32_t ASEnvironment::findLocal(const String& name, bool allFrames) const
{
    std::int32_t top = m_localFrames.size();
    if (allFrames) {
        // Barriers alone lie above the last named slot: every name is below
        // it (frames that closed since took their slots with them).
        if (m_namedLocalsEnd < top)
            top = m_namedLocalsEnd;
        m_namedLocalsEnd = top;
    }
    for (std::int32_t i = top - 1; i >= 0; --i) {
        const String& slotName = m_localFrames[i].name;
        if (slotName.length() == 0) {
            if (!allFrames)
                return -1;
            continue;
        }
        if (slotName == name)
            return i;
    }
    return -1;
}

void ASEnvironment::addLocal(const String& name, const ASValue& value)
{
    m_localFrames.push_back(FrameSlot{name, value});
    // Only named slots move this bound, to one past themselves. Barriers leave it alone, which
    // lets findLocal skip a run of them at the top.
    if (name.length() > 0)
        m_namedLocalsEnd = m_localFrames.size();
}

void ASEnvironment::declareLocal(const String& name)
{
    // A name already in the current frame keeps its value; one found only below a barrier gets a
    // new slot that hides the older one.
    if (findLocal(name, false) < 0)
        addLocal(name, ASValue());
}

void ASEnvironment::setLocal(const String& name, const ASValue& value)
{
    std::int32_t i = findLocal(name, false);
    if (i < 0)
        addLocal(name, value);
    else
        m_localFrames[i].value = value;
}

void ASEnvironment::addFrameBarrier()
{
    m_localFrames.push_back(FrameSlot{String(), ASValue()});
}

ASValue ASEnvironment::getVariable(const String& path, const array<WithStackEntry>& withStack,
    std::int32_t* withIndex) const
{
    if (isPlainName(path))
        return getVariableRaw(path, withStack, withIndex);
    String targetPath, variable;
    if (!parsePath(path, &targetPath, &variable))
        return getVariableRaw(path, withStack, withIndex);
    ASValue value;
    ASObject* object = findTarget(targetPath.c_str());
    // A target path unknown to the current target is tried from the global object. For "a.b.C"
    // that looks up "a.b" there and then reads "C". Writes have no such second try.
    if (!object) {
        Player* player = getPlayer();
        ASObject* global = player ? player->getGlobal() : nullptr;
        object = global ? global->findTarget(targetPath.c_str()) : nullptr;
    }
    if (object) {
        SmartPtr<ASObject> hold(object);
        object->getMember(-1, variable, &value);
    }
    return value;
}

// The last ":" decides the split, and only a text without one is split at its last ".". So
// "a.b:c.d" gives "a.b" and "c.d", while "a.b.c" gives "a.b" and "c". The outputs are left
// untouched when the result is false.
bool ASEnvironment::parsePath(const String& path, String* target, String* variable)
{
    const char* text = path.c_str();
    const std::int32_t length = path.length();
    std::int32_t split = -1;
    std::int32_t targetEnd = -1;
    for (std::int32_t i = length - 1; i >= 0 && split < 0; --i) {
        if (text[i] == ':')
            split = i;
    }
    if (split >= 0) {
        // A "/" directly before the ":" is dropped from the target, so "/clip/:x" gives "/clip"
        // and "x". In "/:x" it is the whole target and stays.
        targetEnd = split > 1 && text[split - 1] == '/' ? split - 1 : split;
    } else {
        for (std::int32_t i = length - 1; i >= 0 && split < 0; --i) {
            if (text[i] == '.')
                split = i;
        }
        if (split < 0)
            return false;
        targetEnd = split;
    }
    target->resize(targetEnd);
    std::memcpy(target->buffer(), text, std::size_t(targetEnd));
    variable->resize(length - split - 1);
    std::memcpy(variable->buffer(), text + split + 1, std::size_t(length - split - 1));
    return true;
}

ASValue ASEnvironment::getVariableRaw(const String& name, const array<WithStackEntry>& withStack,
    std::int32_t* withIndex) const
{
    ASValue value;
    if (withIndex)
        *withIndex = -1;
    // The innermost with object that has the member wins. Its index goes to withIndex, which stays
    // -1 when the value comes from anywhere else.
    for (std::int32_t i = withStack.size() - 1; i >= 0; --i) {
        ASObject* object = withStack[i].object.get();
        if (object && object->getMember(-1, name, &value)) {
            if (withIndex)
                *withIndex = i;
            return value;
        }
    }
    std::int32_t local = findLocal(name, true);
    if (local >= 0)
        return m_localFrames[local].value;
    // The target is asked before the fixed names below, so a member of its own called "stage" or
    // "_root" hides the built-in meaning.
    if (getTargetMember(name, &value))
        return value;
    Player* player = getPlayer();
    const char* text = name.c_str();
    if (std::strcmp(text, "this") == 0) {
        value.setObject(getTarget());
        return value;
    }
    if (std::strcmp(text, "_root") == 0 || std::strcmp(text, "_level0") == 0) {
        Root* root = player ? player->getRoot() : nullptr;
        value.setObject(root ? root->getRootMovie() : nullptr);
        return value;
    }
    if (std::strcmp(text, "_global") == 0) {
        value.setObject(player ? player->getGlobal() : nullptr);
        return value;
    }
    if (std::strcmp(text, "stage") == 0) {
        value.setObject(player ? player->getStageObject() : nullptr);
        return value;
    }
    // The result is not checked: a name found nowhere returns value as it stands.
    if (ASObject* global = player ? player->getGlobal() : nullptr)
        global->getMember(-1, name, &value);
    return value;
}

void ASEnvironment::setVariableRaw(const String& name, const ASValue& value, const array<WithStackEntry>& withStack)
{
    ASValue found;
    for (std::int32_t i = withStack.size() - 1; i >= 0; --i) {
        ASObject* object = withStack[i].object.get();
        // The read only tests whether the member exists, and its value is not used. A with object
        // thus receives writes to members it already has, while a new name passes on to the locals
        // and the target.
        if (object && object->getMember(-1, name, &found)) {
            object->setMember(name, value);
            return;
        }
    }
    std::int32_t local = findLocal(name, true);
    if (local >= 0) {
        m_localFrames[local].value = value;
        return;
    }
    // The target accepts new names too, so a local is created here only when there is no target
    // object at all.
    if (!setTargetMember(name, value))
        addLocal(name, value);
}

bool ASEnvironment::getTargetMember(const String& name, ASValue* out) const
{
    ASObject* target = m_target.get();
    return target && target->getMember(-1, name, out);
}

bool ASEnvironment::setTargetMember(const String& name, const ASValue& value)
{
    ASObject* target = m_target.get();
    if (!target)
        return false;
    target->setMember(name, value);
    return true;
}

// Reports each object this environment refers to from its target, locals, stack and registers. A
// kind of reference added here needs its counterpart in clearDeadRefs.
void ASEnvironment::markAlive() const
{
    ASObject::markReached(m_target.get());
    for (std::int32_t i = 0; i < m_localFrames.size(); ++i)
        ASObject::markReached(m_localFrames[i].value.toObject());
    for (std::int32_t i = 0; i < m_stackSize; ++i)
        ASObject::markReached(m_stack[i].toObject());
    for (const ASValue& r : m_globalRegisters)
        ASObject::markReached(r.toObject());
    for (std::int32_t i = 0; i < m_localRegisters.size(); ++i)
        ASObject::markReached(m_localRegisters[i].toObject());
}

void ASEnvironment::clearDeadRefs(std::int32_t generation)
{
    // An object counts as dead when its mark is below generation: with generation 5, mark 4 is
    // cleared and mark 5 kept. Only the value becomes undefined; the slot stays, so stack
    // positions, register numbers and local indexes do not shift.
    auto clear = [generation](ASValue& value) {
        ASObject* object = value.toObject();
        if (object && object->getMark() < generation)
            value.setUndefined();
    };
    if (m_target && m_target->getMark() < generation)
        m_target = nullptr;
    for (std::int32_t i = 0; i < m_localFrames.size(); ++i)
        clear(m_localFrames[i].value);
    for (std::int32_t i = 0; i < m_stackSize; ++i)
        clear(m_stack[i]);
    for (ASValue& r : m_globalRegisters)
        clear(r);
    for (std::int32_t i = 0; i < m_localRegisters.size(); ++i)
        clear(m_localRegisters[i]);
}

} // namespace vantle
