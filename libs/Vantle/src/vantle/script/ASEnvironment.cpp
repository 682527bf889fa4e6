#include "vantle/script/ASEnvironment.h"

#include "vantle/core/unit_heap/heap.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/WithStackEntry.h"
#include "vantle/display/Character.h"

#include <new>
#include <utility>

namespace vantle {

ASEnvironment::ASEnvironment(Player* player)
    : m_player(player)
{
}

ASEnvironment::ASEnvironment(Player* player, std::int32_t stackHint)
    : m_player(player)
{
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
    setStackSize(0);
    if (!isStackInline())
        heapFree(m_stack, std::size_t(m_stackCapacity) * sizeof(ASValue));
}

void ASEnvironment::growStack(std::int32_t size)
{
    std::int32_t capacity = size + size / 2;
    ASValue* grown = static_cast<ASValue*>(heapAlloc(std::size_t(capacity) * sizeof(ASValue)));
    for (std::int32_t i = 0; i < m_stackSize; ++i) {
        new (grown + i) ASValue(std::move(m_stack[i]));
        m_stack[i].~ASValue();
    }
    if (m_stack && !isStackInline())
        heapFree(m_stack, std::size_t(m_stackCapacity) * sizeof(ASValue));
    m_stack = grown;
    m_stackCapacity = capacity;
}

void ASEnvironment::push(const ASValue& value)
{
    if (m_stackSize + 1 > m_stackCapacity) {
        // value may sit on this stack: copied before the stack moves.
        ASValue copy(value);
        growStack(m_stackSize + 1);
        new (m_stack + m_stackSize) ASValue(std::move(copy));
    } else {
        new (m_stack + m_stackSize) ASValue(value);
    }
    ++m_stackSize;
}

ASValue ASEnvironment::pop()
{
    if (m_stackSize == 0)
        return ASValue();
    --m_stackSize;
    ASValue value(std::move(m_stack[m_stackSize]));
    m_stack[m_stackSize].~ASValue();
    return value;
}

ASValue& ASEnvironment::top(std::int32_t dist)
{
    return m_stack[m_stackSize - 1 - dist];
}

ASValue& ASEnvironment::bottom(std::int32_t index)
{
    return m_stack[index];
}

void ASEnvironment::drop(std::int32_t count)
{
    setStackSize(count >= m_stackSize ? 0 : m_stackSize - count);
}

void ASEnvironment::setStackSize(std::int32_t size)
{
    if (size < 0)
        size = 0;
    while (m_stackSize > size) {
        --m_stackSize;
        m_stack[m_stackSize].~ASValue();
    }
    if (size > m_stackCapacity)
        growStack(size);
    while (m_stackSize < size) {
        new (m_stack + m_stackSize) ASValue();
        ++m_stackSize;
    }
}

Character* ASEnvironment::getTarget() const
{
    ASObject* target = m_target.get();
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

void ASEnvironment::setVariable(const String& name, const ASValue& value, const array<WithStackEntry>& withStack)
{
    ASValue found;
    for (std::int32_t i = withStack.size() - 1; i >= 0; --i) {
        ASObject* object = withStack[i].object.get();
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
    if (ASObject* target = m_target.get())
        target->setMember(name, value);
    else
        addLocal(name, value);
}

void ASEnvironment::loadMovie(const char*, const ASValue&)
{
}

std::int32_t ASEnvironment::findLocal(const String& name, bool allFrames) const
{
    for (std::int32_t i = m_localFrames.size() - 1; i >= 0; --i) {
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
}

void ASEnvironment::declareLocal(const String& name)
{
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

ASValue ASEnvironment::getVariable(const String& name, const array<WithStackEntry>& withStack,
    std::int32_t* withIndex) const
{
    ASValue value;
    if (withIndex)
        *withIndex = -1;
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
    if (ASObject* target = m_target.get()) {
        if (target->getMember(-1, name, &value))
            return value;
    }
    Player* player = getPlayer();
    if (ASObject* global = player ? player->getGlobal() : nullptr)
        global->getMember(-1, name, &value);
    return value;
}

bool ASEnvironment::getMember(const String& name, ASValue* out) const
{
    ASObject* target = m_target.get();
    return target && target->getMember(-1, name, out);
}

bool ASEnvironment::setMember(const String& name, const ASValue& value)
{
    ASObject* target = m_target.get();
    return target && target->setMember(name, value);
}

} // namespace vantle
