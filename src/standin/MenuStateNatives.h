#pragma once

namespace vantle {
struct FunctionCall;
}

// Stand-in for the older menu movies' natives until the menu natives are
// built: each body records its own name in the call log. The natives the
// component movies take too (the shop and funds) are declared with theirs.
#define ARKWARDEN_STANDIN_MENU_STATE_NATIVES(X) \
    X(NativeCloseHints)

#define ARKWARDEN_DECLARE_MENU_STATE_NATIVE(name) void name(const vantle::FunctionCall& fn);
ARKWARDEN_STANDIN_MENU_STATE_NATIVES(ARKWARDEN_DECLARE_MENU_STATE_NATIVE)
#undef ARKWARDEN_DECLARE_MENU_STATE_NATIVE
