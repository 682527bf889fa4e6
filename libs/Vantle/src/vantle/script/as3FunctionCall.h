#pragma once

#include "vantle/core/weak_ptr.h"
#include "vantle/script/FunctionCall.h"

namespace vantle {

class ASObject;
class String;

// The script method "call" of version-3 functions: argument 0 is the
// receiver (null when it is no object), the rest are the arguments.
void as3FunctionCall(const FunctionCall& fn);

// The host's call of a named method of a script object (typically a class
// found through the host's class lookup); undefined when the object is gone.
ASValue invokeMethod(weak_ptr<ASObject>& object, const String& name, const ASValue* args, std::int32_t nargs);

} // namespace vantle
