/*
 * Expands both name lists through one macro, giving each listed name a body that logs that name.
 */
#include "standin/MenuNatives.h"

#include "standin/CallLog.h"

#include "vantle/script/FunctionCall.h"

#define ARKWARDEN_DEFINE_MENU_NATIVE(name) \
    void name(const vantle::FunctionCall&) { CallLog::Record(#name); }
ARKWARDEN_STANDIN_MENU_NATIVES(ARKWARDEN_DEFINE_MENU_NATIVE)
ARKWARDEN_STANDIN_COMPONENT_NATIVES(ARKWARDEN_DEFINE_MENU_NATIVE)
#undef ARKWARDEN_DEFINE_MENU_NATIVE
