#pragma once

namespace vantle {
struct FunctionCall;
}

// Stand-in for the menus' native functions until the menu natives are
// built: each body records its own name in the call log and answers
// nothing. The video natives and the armory viewer's are the game's own
// (shell/VideoNatives, menus/Armory3DNatives).
#define ARKWARDEN_STANDIN_MENU_NATIVES(X)

#define ARKWARDEN_DECLARE_MENU_NATIVE(name) void name(const vantle::FunctionCall& fn);
ARKWARDEN_STANDIN_MENU_NATIVES(ARKWARDEN_DECLARE_MENU_NATIVE)

// Stand-in for the natives the component movies' classes "Natives" and
// "NativesMultiplayer" take: each body records its own name and answers
// nothing, until the menu natives are built.
#define ARKWARDEN_STANDIN_COMPONENT_NATIVES(X)

ARKWARDEN_STANDIN_COMPONENT_NATIVES(ARKWARDEN_DECLARE_MENU_NATIVE)

#undef ARKWARDEN_DECLARE_MENU_NATIVE
