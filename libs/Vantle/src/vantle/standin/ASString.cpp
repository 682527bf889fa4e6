/*
 * Defines the String natives as separate empty functions, each with its own address to be
 * recognised by. None reads its arguments or produces a string or number, so a call that reaches
 * one has no effect.
 */
#include "vantle/standin/ASString.h"

namespace vantle {

void ASString::ctor(const FunctionCall&)
{
}

void ASString::init(const FunctionCall&)
{
}

void ASString::toString(const FunctionCall&)
{
}

void ASString::fromCharCode(const FunctionCall&)
{
}

void ASString::charCodeAt(const FunctionCall&)
{
}

void ASString::concat(const FunctionCall&)
{
}

void ASString::indexOf(const FunctionCall&)
{
}

void ASString::lastIndexOf(const FunctionCall&)
{
}

void ASString::slice(const FunctionCall&)
{
}

void ASString::split(const FunctionCall&)
{
}

void ASString::substring(const FunctionCall&)
{
}

void ASString::substr(const FunctionCall&)
{
}

void ASString::toLowerCase(const FunctionCall&)
{
}

void ASString::toUpperCase(const FunctionCall&)
{
}

void ASString::charAt(const FunctionCall&)
{
}

void ASString::length(const FunctionCall&)
{
}

} // namespace vantle
