#include "vantle/script/ASKey.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/EventId.h"

namespace vantle {

namespace {

ASKey* keyThis(const FunctionCall& fn)
{
    return fn.thisPtr && fn.thisPtr->is(CLASS_KEY) ? static_cast<ASKey*>(fn.thisPtr) : nullptr;
}

} // namespace

ASKey::ASKey(Player* player)
    : ASObject(player)
{
}

bool ASKey::is(int classId) const
{
    return classId == CLASS_KEY || ASObject::is(classId);
}

void ASKey::setKey(std::int32_t code, bool down)
{
    if (code < 0 || code > kMaxKeyCode)
        return;
    m_lastKeyCode = code;
    const std::uint8_t bit = std::uint8_t(1u << (code % 8));
    if (down)
        m_keys[code / 8] = std::uint8_t(m_keys[code / 8] | bit);
    else
        m_keys[code / 8] = std::uint8_t(m_keys[code / 8] & ~bit);
    EventId event;
    event.id = down ? EventId::KEY_DOWN : EventId::KEY_UP;
    m_listeners.notify(event);
}

void ASKey::setKeyDown(std::int32_t code)
{
    setKey(code, true);
}

void ASKey::setKeyUp(std::int32_t code)
{
    setKey(code, false);
}

bool ASKey::isKeyDown(std::int32_t code) const
{
    if (std::uint32_t(code) > std::uint32_t(kMaxKeyCode))
        return false;
    return (m_keys[code / 8] >> (code % 8)) & 1;
}

void ASKey::addListener(const FunctionCall& fn)
{
    if (fn.nargs < 1) {
        logError("key_add_listener needs one argument (the listener object)\n");
        return;
    }
    ASObject* listener = fn.arg(0).toObject();
    if (!listener) {
        logError("key_add_listener passed a NULL object; ignored\n");
        return;
    }
    if (ASKey* key = keyThis(fn))
        key->m_listeners.add(listener);
}

void ASKey::getAscii(const FunctionCall& fn)
{
    ASKey* key = keyThis(fn);
    if (!key || key->m_lastKeyCode <= 0)
        return;
    // One character of that code, as UTF-8: a code above 127 taken as one
    // byte would not be valid text.
    String text;
    text.appendUtf8Char(std::uint32_t(key->m_lastKeyCode));
    fn.result->setString(text);
}

void ASKey::getCode(const FunctionCall& fn)
{
    ASKey* key = keyThis(fn);
    fn.result->setNumber(key ? key->m_lastKeyCode : 0);
}

void ASKey::isDown(const FunctionCall& fn)
{
    if (fn.nargs < 1) {
        logError("key_is_down needs one argument (the key code)\n");
        return;
    }
    ASKey* key = keyThis(fn);
    fn.result->setBool(key && key->isKeyDown(fn.arg(0).toInt()));
}

void ASKey::isToggled(const FunctionCall& fn)
{
    fn.result->setBool(false);
}

void ASKey::removeListener(const FunctionCall& fn)
{
    if (fn.nargs < 1) {
        logError("key_remove_listener needs one argument (the listener object)\n");
        return;
    }
    ASObject* listener = fn.arg(0).toObject();
    ASKey* key = keyThis(fn);
    if (key && listener)
        key->m_listeners.remove(listener);
}

ASObject* createKeyObject(Player* player)
{
    static const struct
    {
        const char* name;
        int code;
    } kCodes[] = {
        {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40}, {"END", 35},
        {"ENTER", 13}, {"ESCAPE", 27}, {"HOME", 36}, {"INSERT", 45}, {"LEFT", 37}, {"PGDN", 34}, {"PGUP", 33},
        {"RIGHT", 39}, {"SHIFT", 16}, {"SPACE", 32}, {"TAB", 9}, {"UP", 38},
    };
    static const struct
    {
        const char* name;
        NativeFunction func;
    } kMethods[] = {
        {"addListener", ASKey::addListener}, {"getAscii", ASKey::getAscii}, {"getCode", ASKey::getCode},
        {"isDown", ASKey::isDown}, {"isToggled", ASKey::isToggled}, {"removeListener", ASKey::removeListener},
    };
    auto* key = new ASKey(player);
    key->reserveMembers(std::int32_t(sizeof(kCodes) / sizeof(kCodes[0]) + sizeof(kMethods) / sizeof(kMethods[0])));
    for (const auto& constant : kCodes)
        key->setMember(String(constant.name), ASValue(constant.code));
    for (const auto& method : kMethods) {
        ASValue value;
        value.setObject(new ASCppFunction(player, method.func));
        key->builtinMember(String(method.name), value);
    }
    return key;
}

} // namespace vantle
