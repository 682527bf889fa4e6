/*
 * Makes C++ functions callable from menu scripts: a constant table pairs each script name with its
 * handler, and a single loop hands the pairs to the movie player's registration call. The handlers
 * are declared in the sound, text, debug, shop and other headers included here, so this code
 * decides only which of them scripts can reach and under which name. A new native needs a
 * declaration and a row in the table, and the loop then picks it up.
 */
#include "menus/MenuBaseNatives.h"

#include "menus/DebugNatives.h"
#include "menus/HudMessageNatives.h"
#include "menus/InputNatives.h"
#include "menus/MainMenuEntryNatives.h"
#include "menus/MenuFlashBase.h"
#include "menus/MenuSounds.h"
#include "menus/NativesWithoutEffect.h"
#include "menus/SinglePlayerShopNatives.h"
#include "menus/SoundNatives.h"
#include "menus/SystemNatives.h"
#include "menus/TextNatives.h"
#include "menus/HudLayoutNatives.h"
#include "menus/LinkNatives.h"
#include "menus/MenuNavigationNatives.h"
#include "menus/OnlineStatusNatives.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/FunctionCall.h"

namespace {

struct NamedNative
{
    const char* name;
    vantle::NativeFunction function;
};

// The names are literals: the table keeps its own copies of them.
constexpr NamedNative kNatives[] = {
    {"NativePlaySound", NativePlaySound},
    {"NativeStopSound", NativeStopSound},
    {"NativePlaySong", NativePlaySong},
    {"NativePauseSong", NativePauseSong},
    {"NativeGoToNextPlayList", NativeGoToNextPlayList},
    {"NativeGoToPreviousPlayList", NativeGoToPreviousPlayList},
    {"NativeGoToNextSong", NativeGoToNextSong},
    {"NativeGoToPreviousSong", NativeGoToPreviousSong},
    {"NativeGetString", NativeGetString},
    {"NativeGetGyro", NativeGetGyro},
    {"NativeSetDebug", NativeSetDebug},
    {"NativeIsActiveDebug", NativeIsActiveDebug},
    {"NativeReleaseUnusedTexture", NativeReleaseUnusedTexture},
    {"NativeGetViewPort", NativeGetViewPort},
    {"NativeCloseHints", NativeCloseHints},
    {"NativeTestWiFi", NativeTestWiFi},
    {"NativeWSOption", NativeWSOption},
    {"NativeShouldShowAskReview", NativeShouldShowAskReview},
    {"NativeNoMoreAskingForReview", NativeNoMoreAskingForReview},
    {"NativeUseSPShopItem", NativeUseSPShopItem},
    {"NativeIntroScreenIsFading", NativeIntroScreenIsFading},
    {"NativeSetCreditMusic", NativeSetCreditMusic},
    {"NativeSetDefaultMusic", NativeSetDefaultMusic},
    {"NativeIsKorean", NativeIsKorean},
    {"NativeNotEnoughFunds", NativeNotEnoughFunds},
};

} // namespace

void RegisterMenuBaseNatives()
{
    // No check is made for an earlier registration, so a repeated call hands over the same pairs
    // again in the same order.
    for (const NamedNative& native : kNatives)
        vantle::registerNativeFunction(native.name, native.function);
}
