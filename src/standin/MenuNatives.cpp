#include "standin/MenuNatives.h"

#include "standin/CallLog.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#include <string>

namespace {

std::string FirstArgument(const vantle::FunctionCall& fn)
{
    const char* text = fn.nargs > 0 ? fn.arg(0).toCStr() : nullptr;
    return text != nullptr ? text : "";
}

} // namespace

void NativeGetVideoPath(const vantle::FunctionCall& fn)
{
    const std::string name = FirstArgument(fn);
    CallLog::Record("NativeGetVideoPath " + name);
    if (fn.result != nullptr)
        fn.result->setString(name.c_str());
}

void NativeGetVideoSubtitle(const vantle::FunctionCall& fn)
{
    CallLog::Record("NativeGetVideoSubtitle " + FirstArgument(fn));
    if (fn.result != nullptr)
        fn.result->setString("");
}
