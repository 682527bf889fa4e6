#include "standin/MenuStateNatives.h"

#include "standin/CallLog.h"
#include "vantle/script/FunctionCall.h"

void NativeCloseHints(const vantle::FunctionCall&) { CallLog::Record("NativeCloseHints"); }
