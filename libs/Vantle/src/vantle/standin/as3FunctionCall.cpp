/*
 * Returns at once, leaving the call's arguments and result untouched.
 */
#include "vantle/standin/as3FunctionCall.h"

namespace vantle {

void as3FunctionCall(const FunctionCall&)
{
}

} // namespace vantle
