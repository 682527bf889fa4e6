/*
 * Declares the natives behind the script String class as static functions of one signature, so the
 * same kind of function pointer can refer to any of them. The class has no text of its own: a
 * native can learn which string it works on only from the FunctionCall.
 */
#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// Host functions of String, known by identity; they do nothing yet.
class ASString
{
public:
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
    static void length(const FunctionCall& fn);
};

} // namespace vantle
