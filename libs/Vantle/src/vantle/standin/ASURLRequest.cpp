/*
 * Stores the URL text from a script's constructor call in the request object.
 */
#include "vantle/standin/ASURLRequest.h"

#include "vantle/script/ASValue.h"

namespace vantle {

void ASURLRequest::init(const FunctionCall& fn)
{
    // The kind is checked before the cast below and the count before argument 0 is read; otherwise
    // url stays unchanged.
    if (!fn.thisPtr || !fn.thisPtr->is(CLASS_URL_REQUEST) || fn.nargs < 1 || !fn.arg(0).isString())
        return;
    static_cast<ASURLRequest*>(fn.thisPtr)->url = fn.arg(0).toString();
}

} // namespace vantle
