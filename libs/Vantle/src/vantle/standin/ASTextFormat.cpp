/*
 * Gives the TextFormat constructor native an empty body, which ignores its arguments.
 */
#include "vantle/standin/ASTextFormat.h"

namespace vantle {

void ASTextFormat::ctor(const FunctionCall&)
{
}

} // namespace vantle
