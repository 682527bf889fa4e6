/*
 * Converts script values to numbers and numbers to text for the script's Number constructor, its
 * global functions and its built-in methods. A call's arguments come in through fn and its answer
 * goes out through fn.result, so nothing passes from one call to the next. toString and valueOf
 * take their number from the this-value by way of thisNumber, the others from argument 0.
 */
#include "vantle/script/ASNumber.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/core/number.h"
#include "vantle/script/ASString.h"
#include "vantle/script/ASValue.h"

#include <cmath>
#include <cstdint>

namespace vantle {

namespace {

double thisNumber(const FunctionCall& fn)
{
    return fn.thisValue ? fn.thisValue->toNumber() : getNaN();
}

} // namespace

void ASNumber::ctor(const FunctionCall& fn)
{
    init(fn);
}

void ASNumber::init(const FunctionCall& fn)
{
    fn.result->setNumber(fn.nargs == 1 ? fn.arg(0).toNumber() : 0.0);
}

void ASNumber::isNaN(const FunctionCall& fn)
{
    fn.result->setBool(fn.nargs != 1 || std::isnan(fn.arg(0).toNumber()));
}

void ASNumber::parseFloat(const FunctionCall& fn)
{
    double value = getNaN();
    // With no argument or more than one, the NaN set above stands.
    if (fn.nargs == 1 && !parseNumberStrict(fn.arg(0).toCStr(), &value))
        value = getNaN();
    fn.result->setNumber(value);
}

void ASNumber::parseInt(const FunctionCall& fn)
{
    // The radix is only reported: the text is parsed as if it had not been given.
    if (fn.nargs == 2)
        logError("parseInt: radix is not yet supported\n");
    std::int32_t value = 0;
    if (fn.nargs == 0 || !parseIntStrict(fn.arg(0).toCStr(), &value)) {
        fn.result->setNumber(getNaN());
        return;
    }
    fn.result->setNumber(value);
}

void ASNumber::toString(const FunctionCall& fn)
{
    ASValue number(thisNumber(fn));
    if (fn.nargs < 1) {
        String buffer;
        fn.result->setString(number.convertToString(buffer));
        return;
    }
    std::int32_t radix = fn.arg(0).toInt();
    if (radix < 2 || radix > 36) {
        fn.result->setString("");
        return;
    }
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::int64_t whole = number.toInt();
    // In 64 bits: the magnitude of the smallest 32-bit integer needs 32.
    std::uint64_t magnitude = std::uint64_t(whole < 0 ? -whole : whole);
    // Radix 2 is the longest case: 32 digits, a sign and the terminator take 34 of the 40.
    char digits[40];
    int at = sizeof digits - 1;
    digits[at] = '\0';
    // Digits are written from the end backwards: 255 in radix 16 gives F, then F, so "FF". The
    // test comes last so that 0 still gives "0".
    do {
        digits[--at] = kDigits[magnitude % std::uint64_t(radix)];
        magnitude /= std::uint64_t(radix);
    } while (magnitude != 0);
    if (whole < 0)
        digits[--at] = '-';
    fn.result->setString(digits + at);
}

void ASNumber::valueOf(const FunctionCall& fn)
{
    fn.result->setNumber(thisNumber(fn));
}

} // namespace vantle
