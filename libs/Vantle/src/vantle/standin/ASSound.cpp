/*
 * Gives the Sound constructor native an empty body, which leaves its call untouched.
 */
#include "vantle/standin/ASSound.h"

namespace vantle {

void ASSound::ctor(const FunctionCall&)
{
}

} // namespace vantle
