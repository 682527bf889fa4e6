/*
 * Boolean conversion for scripts: ctor and init judge by the argument count and argument 0,
 * toString by the this-value, where a missing one reads "false".
 */
#include "vantle/script/ASBoolean.h"

#include "vantle/script/ASValue.h"

namespace vantle {

void ASBoolean::ctor(const FunctionCall& fn)
{
    init(fn);
}

void ASBoolean::init(const FunctionCall& fn)
{
    fn.result->setBool(fn.nargs == 1 && fn.arg(0).toBool());
}

void ASBoolean::toString(const FunctionCall& fn)
{
    fn.result->setString(fn.thisValue && fn.thisValue->toBool() ? "true" : "false");
}

void ASBoolean::valueOf(const FunctionCall&)
{
}

} // namespace vantle
