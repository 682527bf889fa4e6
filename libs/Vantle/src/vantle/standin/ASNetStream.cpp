#include "vantle/standin/ASNetStream.h"

namespace vantle {

void ASNetStream::ctor(const FunctionCall&)
{
}

} // namespace vantle
