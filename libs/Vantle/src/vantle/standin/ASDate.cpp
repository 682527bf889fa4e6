/*
 * An empty constructor function; calling it changes nothing in the call.
 */
#include "vantle/standin/ASDate.h"

namespace vantle {

void ASDate::ctor(const FunctionCall&)
{
}

} // namespace vantle
