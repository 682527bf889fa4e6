#include "orrel/AsyncRequest.h"

#include "SecretText.h"

namespace orrel {

AsyncRequest::~AsyncRequest()
{
    WipeStrings(params);
}

} // namespace orrel
