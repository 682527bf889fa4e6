#pragma once

#include "vantle/script/FunctionCall.h"

#include <cstdint>

namespace vantle {

// The methods of script strings (the built-in table of the string kind) and
// the String constructor. Strings stay values: every method reads the call's
// this-value as its text (any other value acts as the empty text) and never
// changes it. Positions count UTF-8 characters, except the byte offset that
// starts indexOf and lastIndexOf.
class ASString
{
public:
    // Both give a string value: argument 0 as text when there is exactly one
    // argument, else the empty string.
    static void ctor(const FunctionCall& fn);
    static void init(const FunctionCall& fn);
    static void toString(const FunctionCall& fn);
    static void fromCharCode(const FunctionCall& fn);
    static void charCodeAt(const FunctionCall& fn);
    static void concat(const FunctionCall& fn);
    static void indexOf(const FunctionCall& fn);
    static void lastIndexOf(const FunctionCall& fn);
    static void slice(const FunctionCall& fn);
    static void split(const FunctionCall& fn);
    static void substring(const FunctionCall& fn);
    static void substr(const FunctionCall& fn);
    static void toLowerCase(const FunctionCall& fn);
    static void toUpperCase(const FunctionCall& fn);
    static void charAt(const FunctionCall& fn);
    // The getter of "length": the character count.
    static void length(const FunctionCall& fn);
};

// Whole-text number readers in the C locale, whatever the process locale:
// out is written in every case; true only when at least one character was
// read and nothing follows the number (trailing blanks fail too). Null
// reads as the empty text.
bool parseNumberStrict(const char* text, double* out);
// Base 10 into 32 bits, saturating at the range's ends.
bool parseIntStrict(const char* text, std::int32_t* out);

} // namespace vantle
