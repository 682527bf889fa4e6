/*
 * Defines the text field natives as separate empty functions; a call to one changes no field and
 * returns no format, bounds or text.
 */
#include "vantle/standin/ASTextField.h"

namespace vantle {

void ASTextField::ctor(const FunctionCall&)
{
}

void ASTextField::setTextFormat(const FunctionCall&)
{
}

void ASTextField::getTextFormat(const FunctionCall&)
{
}

void ASTextField::appendText(const FunctionCall&)
{
}

void ASTextField::getCharBoundaries(const FunctionCall&)
{
}

void ASTextField::getLineText(const FunctionCall&)
{
}

} // namespace vantle
