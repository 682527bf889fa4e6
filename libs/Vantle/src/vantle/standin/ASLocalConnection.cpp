/*
 * An empty constructor function; calling it changes nothing in the call.
 */
#include "vantle/standin/ASLocalConnection.h"

namespace vantle {

void ASLocalConnection::ctor(const FunctionCall&)
{
}

} // namespace vantle
