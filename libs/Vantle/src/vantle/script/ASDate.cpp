/*
 * Gives script a Date object that reads the clock once, in its constructor, and keeps that second.
 * The constructor also attaches the getters to the instance as built-in members. A getter hands a
 * conversion function to answer, which checks the this-object, applies the conversion to the
 * stored time and writes the number into the call's result. The clock is one pointer shared by the
 * whole file, so setClock affects only Dates made afterwards.
 */
#include "vantle/script/ASDate.h"

#include "vantle/core/String.h"
#include "vantle/core/clock.h"
#include "vantle/core/log.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ClassId.h"

#include <ctime>

namespace vantle {

namespace {

std::int64_t systemSeconds()
{
    return std::int64_t(std::time(nullptr));
}

// Never null, since setClock replaces null with systemSeconds; the constructor therefore calls it
// without a check.
ASDate::Clock s_clock = systemSeconds;

const ASDate* thisDate(const FunctionCall& fn)
{
    // The class check must come before the cast, because the this-object of a call need not be a
    // Date.
    return fn.thisPtr && fn.thisPtr->is(CLASS_DATE) ? static_cast<const ASDate*>(fn.thisPtr) : nullptr;
}

// Runs a calendar field of the this-Date into the result.
template <class Field> void answer(const FunctionCall& fn, Field field)
{
    if (const ASDate* date = thisDate(fn))
        fn.result->setNumber(double(field(date->getTimeSeconds())));
}

} // namespace

void ASDate::setClock(Clock clock)
{
    s_clock = clock ? clock : systemSeconds;
}

ASDate::ASDate(Player* player)
    : ASObject(player)
    , m_time(s_clock())
{
    // The table is static and shared, but the loop below adds its members to each new instance.
    static const struct
    {
        const char* name;
        NativeFunction func;
    } kMethods[] = {
        {"getDate", getDate},
        {"getDay", getDay},
        {"getFullYear", getFullYear},
        {"getHours", getHours},
        {"getMilliseconds", getMilliseconds},
        {"getMinutes", getMinutes},
        {"getMonth", getMonth},
        {"getSeconds", getSeconds},
        {"getTime", getTime},
        {"getYear", getYear},
    };
    for (const auto& method : kMethods) {
        ASValue value;
        value.setCppFunction(method.func);
        builtinMember(String(method.name), value);
    }
}

bool ASDate::is(int classId) const
{
    return classId == CLASS_DATE || ASObject::is(classId);
}

void ASDate::ctor(const FunctionCall& fn)
{
    if (fn.nargs > 0)
        logError("Additional parameters are not supported yet\n");
    fn.result->setObject(new ASDate(fn.env ? fn.env->getPlayer() : nullptr));
}

void ASDate::getDate(const FunctionCall& fn)
{
    answer(fn, getDateDay);
}

void ASDate::getDay(const FunctionCall& fn)
{
    answer(fn, getDateWeekday);
}

void ASDate::getFullYear(const FunctionCall& fn)
{
    answer(fn, getDateFullYear);
}

void ASDate::getHours(const FunctionCall& fn)
{
    answer(fn, getDateHours);
}

void ASDate::getMilliseconds(const FunctionCall& fn)
{
    // The stored time has no fraction of a second, so the lambda ignores it and only adapts the
    // call to the form that answer expects.
    answer(fn, [](std::int64_t) { return getDateMilliseconds(); });
}

void ASDate::getMinutes(const FunctionCall& fn)
{
    answer(fn, getDateMinutes);
}

void ASDate::getMonth(const FunctionCall& fn)
{
    answer(fn, getDateMonth);
}

void ASDate::getSeconds(const FunctionCall& fn)
{
    answer(fn, getDateSeconds);
}

void ASDate::getTime(const FunctionCall& fn)
{
    answer(fn, getDateTimeMs);
}

void ASDate::getYear(const FunctionCall& fn)
{
    answer(fn, getDateYear);
}

} // namespace vantle
