/*
 * An empty constructor function; calling it changes nothing in the call.
 */
#include "vantle/standin/ASNetConnection.h"

namespace vantle {

void ASNetConnection::ctor(const FunctionCall&)
{
}

} // namespace vantle
