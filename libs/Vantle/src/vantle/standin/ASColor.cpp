/*
 * An empty constructor function; calling it changes nothing in the call.
 */
#include "vantle/standin/ASColor.h"

namespace vantle {

void ASColor::ctor(const FunctionCall&)
{
}

} // namespace vantle
