/*
 * Reads a native's arguments and writes its result on behalf of the menu natives. The typed
 * readers go through Arg, so the bounds check in the call record covers them, and Array builds on
 * Object. New objects take the player of the calling environment, and an answer is dropped when
 * the record has no result slot.
 */
#include "menus/NativeCall.h"

#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/FunctionCall.h"

std::int32_t NativeCall::Count() const
{
    // A negative count in the record reads as no arguments.
    return m_fn.nargs > 0 ? m_fn.nargs : 0;
}

const vantle::ASValue& NativeCall::Arg(std::int32_t n) const
{
    // The record's accessor checks the count and the stack's bounds both.
    return m_fn.arg(n);
}

std::int32_t NativeCall::Int(std::int32_t n) const
{
    return Arg(n).toInt();
}

double NativeCall::Number(std::int32_t n) const
{
    return Arg(n).toNumber();
}

bool NativeCall::Bool(std::int32_t n) const
{
    return Arg(n).toBool();
}

const char* NativeCall::Text(std::int32_t n) const
{
    return Arg(n).toCStr();
}

vantle::ASObject* NativeCall::Object(std::int32_t n) const
{
    return Arg(n).toObject();
}

vantle::ASArray* NativeCall::Array(std::int32_t n) const
{
    vantle::ASObject* object = Object(n);
    // The kind is tested before the static_cast, which checks nothing itself; a plain object gives
    // null.
    return object != nullptr && object->is(vantle::CLASS_ARRAY) ? static_cast<vantle::ASArray*>(object) : nullptr;
}

vantle::Player* NativeCall::GetPlayer() const
{
    return m_fn.env != nullptr ? m_fn.env->getPlayer() : nullptr;
}

vantle::ASObject* NativeCall::NewObject() const
{
    // The object is made even without a player; GetPlayer then passes null.
    return new vantle::ASObject(GetPlayer());
}

vantle::ASArray* NativeCall::NewArray() const
{
    return new vantle::ASArray(GetPlayer());
}

void NativeCall::ReturnNumber(double number) const
{
    if (m_fn.result != nullptr)
        m_fn.result->setNumber(number);
}

void NativeCall::ReturnBool(bool flag) const
{
    if (m_fn.result != nullptr)
        m_fn.result->setBool(flag);
}

void NativeCall::ReturnText(const char* text) const
{
    if (m_fn.result != nullptr)
        m_fn.result->setString(text != nullptr ? text : "");
}

void NativeCall::ReturnObject(vantle::ASObject* object) const
{
    if (m_fn.result != nullptr)
        m_fn.result->setObject(object);
}
