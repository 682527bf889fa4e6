/*
 * An empty constructor function; calling it changes nothing in the call.
 */
#include "vantle/standin/ASMovieClipLoader.h"

namespace vantle {

void ASMovieClipLoader::ctor(const FunctionCall&)
{
}

} // namespace vantle
