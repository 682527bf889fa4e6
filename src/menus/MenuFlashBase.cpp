/*
 * Connects the script classes of a menu movie to the game's host functions as each class finishes
 * initialising. Two constant tables pair script method names with functions, and
 * onClassInitialized picks a table by the class's name and hands it to BindAll. Two extension
 * classes get a single binding each, and the stage listeners are attached again on each call. No
 * state is kept in the object here: what is bound depends only on the class passed in and its
 * package.
 */
#include "menus/MenuFlashBase.h"

#include "menus/ASEvents.h"
#include "menus/DebugNatives.h"
#include "menus/InputNatives.h"
#include "menus/MainMenuEntryNatives.h"
#include "menus/MatchLobbyNatives.h"
#include "menus/MilitarySupportNatives.h"
#include "menus/MultiplayerHubNatives.h"
#include "menus/NativesWithoutEffect.h"
#include "menus/PlayerStatisticsNatives.h"
#include "menus/PromotionNatives.h"
#include "menus/PurchaseNatives.h"
#include "menus/RoomBrowserNatives.h"
#include "menus/PresetNatives.h"
#include "menus/SinglePlayerShopNatives.h"
#include "menus/SoundNatives.h"
#include "menus/SpecNatives.h"
#include "menus/SystemNatives.h"
#include "menus/TextNatives.h"
#include "menus/VeteranNatives.h"
#include "menus/Armory3DNatives.h"
#include "menus/ArmoryAttachmentNatives.h"
#include "menus/ArmoryWeaponNatives.h"
#include "menus/HudLayoutNatives.h"
#include "menus/LinkNatives.h"
#include "menus/MenuNavigationNatives.h"
#include "menus/OnlineStatusNatives.h"
#include "vantle/core/String.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASPackage.h"
#include "vantle/script/FunctionCall.h"

#include <cstring>

// The game's natives are global functions; the player has functions of the
// same names in its own namespace, hence the qualified names.
const MenuFlashBase::NativeEntry MenuFlashBase::kNatives[26] = {
    {"NativeIsLanguageSet", &::NativeIsLanguageSet},
    {"NativeIsAndroid", &::NativeIsAndroid},
    {"NativeIsFlashHD", &::NativeIsFlashHD},
    {"NativeIsSuperWidescreen", &::NativeIsSuperWidescreen},
    {"NativeIsDebug", &::NativeIsDebug},
    {"NativeGetVersionText", &::NativeGetVersionText},
    {"NativePlaySound", &::NativePlaySound},
    {"NativeFlushText", &::NativeFlushText},
    {"NativeOpenOrbnet", &::NativeOpenOrbnet},
    {"NativeOpenGooglePlus", &::NativeOpenGooglePlus},
    {"NativeOpenGooglePlusLeaderboard", &::NativeOpenGooglePlusLeaderboard},
    {"NativeStartXPR", &::NativeStartXPR},
    {"NativeStartGameCircle", &::NativeStartGameCircle},
    {"NativeSetCreditMusic", &::NativeSetCreditMusic},
    {"NativeSetDefaultMusic", &::NativeSetDefaultMusic},
    {"NativeIsSPShopEnabled", &::NativeIsSPShopEnabled},
    {"NativeGetSPShopItems", &::NativeGetSPShopItems},
    {"NativeUseSPShopItem", &::NativeUseSPShopItem},
    {"NativeIsFirstTimeInMainMenu", &::NativeIsFirstTimeInMainMenu},
    {"NativeResumeGame", &::NativeResumeGame},
    {"NativeTestWifi", &::NativeTestWiFi},
    {"NativeWSOption", &::NativeWSOption},
    {"NativeReleaseUnusedTexture", &::NativeReleaseUnusedTexture},
    {"NativeSupportGyro", &::NativeSupportGyro},
    {"NativeIsKorean", &::NativeIsKorean},
    {"NativeNotEnoughFunds", &::NativeNotEnoughFunds},
};

// The names are what the movie's scripts declare, so their spelling has to stay even where it
// looks odd or differs from the host function, as in "NativeTestWifi" and NativeTestWiFi. That
// entry and "NativeWSOption" stand in both tables, since a class is bound from one table only. The
// size is repeated in the class declaration and must equal the number of entries: one too many
// does not compile, and one too few leaves an entry with a null name for BindAll to pass on.
const MenuFlashBase::NativeEntry MenuFlashBase::kNativesMultiplayer[65] = {
    {"NativeIsOnline", &::NativeIsOnline},
    {"NativeGetGameMode", &::NativeGetGameMode},
    {"NativeFindGame", &::NativeFindGame},
    {"NativeGetUserLoginInfos", &::NativeGetUserLoginInfos},
    {"NativeGoBackToMM", &::NativeGoBackToMM},
    {"NativeCustumerCare", &::NativeCustumerCare},
    {"NativeCommunitySite", &::NativeCommunitySite},
    {"NativeOpenFacebook", &::NativeOpenFacebook},
    {"NativeOpenTwitter", &::NativeOpenTwitter},
    {"NativeOpenGooglePlusMulti", &::NativeOpenGooglePlusMulti},
    {"NativeOpenGooglePlusLeaderboardMulti", &::NativeOpenGooglePlusLeaderboardMulti},
    {"NativeOpenLeaderboards", &::NativeOpenLeaderboards},
    {"NativeGetGameConstants", &::NativeGetGameConstants},
    {"NativeGetPlayerInfos", &::NativeGetPlayerInfos},
    {"NativeGetPlayerStats", &::NativeGetPlayerStats},
    {"NativeGetNumOnlinePlayers", &::NativeGetNumOnlinePlayers},
    {"NativeGetNumFriendsOnlinePlayers", &::NativeGetNumFriendsOnlinePlayers},
    {"NativeGetAllGameModes", &::NativeGetAllGameModes},
    {"NativeGetPartyInfos", &::NativeGetPartyInfos},
    {"NativeGetWeeklyChallenges", &::NativeGetWeeklyChallenges},
    {"NativeMuteSelf", &::NativeMuteSelf},
    {"NativeCreateArmory3DScene", &::NativeCreateArmory3DScene},
    {"NativeClearArmory3DScene", &::NativeClearArmory3DScene},
    {"NativeListGetWeaponsCategory", &::NativeListGetWeaponsCategory},
    {"NativeGetWeaponsForCategory", &::NativeGetWeaponsForCategory},
    {"NativeGetWeaponsPerSlot", &::NativeGetWeaponsPerSlot},
    {"NativeSetArmory3DWeapon", &::NativeSetArmory3DWeapon},
    {"NativeRemoveArmory3DWeapon", &::NativeRemoveArmory3DWeapon},
    {"NativeEquipArmory3DWeapon", &::NativeEquipArmory3DWeapon},
    {"NativeRotateArmory3DWeapon", &::NativeRotateArmory3DWeapon},
    {"NativeZoomArmory3DWeapon", &::NativeZoomArmory3DWeapon},
    {"NativeArmory3DGetListAttachments", &::NativeArmory3DGetListAttachments},
    {"NativeArmory3DGetListAttachmentsForZone", &::NativeArmory3DGetListAttachmentsForZone},
    {"NativeArmory3DAddAttachment", &::NativeArmory3DAddAttachment},
    {"NativeArmory3DRemoveAttachment", &::NativeArmory3DRemoveAttachment},
    {"NativeArmory3DGetAttachmentPositions", &::NativeArmory3DGetAttachmentPositions},
    {"NativeArmory3DZoomToAttachment", &::NativeArmory3DZoomToAttachment},
    {"NativeArmory3DResetZoomToAttachment", &::NativeArmory3DResetZoomToAttachment},
    {"NativeArmory3DEnableFreeMode", &::NativeArmory3DEnableFreeMode},
    {"NativePlayerHasVoted", &::NativePlayerHasVoted},
    {"NativeGooglePlus_Pressed", &::NativeGooglePlus_Pressed},
    {"NativeGetPresetInfos", &::NativeGetPresetInfos},
    {"NativeGetMilitarySupportInfos", &::NativeGetMilitarySupportInfos},
    {"NativeSetLoadout", &::NativeSetLoadout},
    {"NativeGetSpecClass", &::NativeGetSpecClass},
    {"NativeGetSpecClassInfos", &::NativeGetSpecClassInfos},
    {"NativeGetSpecInfos", &::NativeGetSpecInfos},
    {"NativeHasFundForItem", &::NativeHasFundForItem},
    {"NativeEnterCustomizeHud", &::NativeEnterCustomizeHud},
    {"NativeExitCustomizeHud", &::NativeExitCustomizeHud},
    {"NativeResetCustomizeHud", &::NativeResetCustomizeHud},
    {"NativeStartNow", &::NativeStartNow},
    {"NativeTestWifi", &::NativeTestWiFi},
    {"NativeIsHost", &::NativeIsHost},
    {"NativeIsMatchmaking", &::NativeIsMatchmaking},
    {"NativeGetNumPlayersOnline", &::NativeGetNumPlayersOnline},
    {"NativeWSOption", &::NativeWSOption},
    {"NativeGetIsReward", &::NativeGetIsReward},
    {"NativeGetLotteryList", &::NativeGetLotteryList},
    {"NativeMutePlayer", &::NativeMutePlayer},
    {"NativeStartUpdatingLotteryTimer", &::NativeStartUpdatingLotteryTimer},
    {"NativeStopUpdatingLotteryTimer", &::NativeStopUpdatingLotteryTimer},
    {"NativeGetLisPromos", &::NativeGetLisPromos},
    {"NativeOpenURLFeed", &::NativeOpenURLFeed},
    {"NativeOpenUserFullProfile", &::NativeOpenUserFullProfile},
};

// Nothing is bound at construction; the work waits until onClassInitialized receives a script
// class.
MenuFlashBase::MenuFlashBase() = default;

MenuFlashBase::~MenuFlashBase() = default;

// Neither argument is looked at, so a null table or key gives the same result as a real one.
const char* MenuFlashBase::getString(const char*, const char*)
{
    // A string literal lives as long as the program, so the caller has nothing to release and may
    // keep the pointer.
    return "test";
}

namespace {

// Binds each entry whose method the class declares as a function; the
// others are skipped (the binding refuses them) and the rest still bound.
template <std::size_t N>
void BindAll(vantle::weak_ptr<vantle::ASClass>& cls, const MenuFlashBase::NativeEntry (&entries)[N])
{
    // The table comes in as an array reference, so N is taken from its type and one template
    // serves both the 26 and the 65 entries without a separate count.
    for (const MenuFlashBase::NativeEntry& entry : entries) {
        // Asked before each entry and not just once, because a weak reference does not keep the
        // class alive. Once it reads null, the remaining entries have nothing to be bound to.
        if (cls.get() == nullptr)
            return;
        vantle::ASClass::setNativeMethod(cls, vantle::String(entry.method), entry.function);
    }
}

} // namespace

// Three independent steps: the player's own set-up, the bindings chosen by class name and package,
// and the listeners. For example, "Sound" in "quorin.extensions" matches neither table and gets
// just playSound, while a "Sound" in another package gets no game binding at all, only the
// listeners.
void MenuFlashBase::onClassInitialized(vantle::ASClass* cls)
{
    // The order matters: run after the game's bindings, the player's defaults would take their
    // place. The class is handed on before the null test, so the base sees a null class too.
    vantle::FlashFX::onClassInitialized(cls);
    // A null class skips the bindings only; the listeners at the end are still attached.
    if (cls != nullptr) {
        // A bare pointer, not a copy of the text. It is read again after a whole table has been
        // bound, so it relies on the class's name staying in place meanwhile.
        const char* name = cls->getName().c_str();
        // One weak reference serves both the table and the extension bindings below.
        vantle::weak_ptr<vantle::ASClass> ref(cls);
        // Whole names are compared, with case, so "NativesMultiplayer" can't match "Natives" and
        // the order of the two tests is free. A class with any other name gets no table.
        if (std::strcmp(name, "NativesMultiplayer") == 0)
            BindAll(ref, kNativesMultiplayer);
        else if (std::strcmp(name, "Natives") == 0)
            BindAll(ref, kNatives);
        // Looked at only for the extension classes; the tables above are bound without asking for
        // the package. A class without one skips this part.
        vantle::ASPackage* package = cls->getPackage();
        // "Text" and "Sound" are common names, so the package has to match as well before a method
        // is replaced. playSound is bound to the same host function as "NativePlaySound" in
        // kNatives, so both script calls end in one place.
        if (package != nullptr && std::strcmp(package->getName().c_str(), "quorin.extensions") == 0) {
            // Later bindings replace the player's defaults of step one.
            if (std::strcmp(name, "Text") == 0)
                vantle::ASClass::setNativeMethod(ref, vantle::String("getString"), &::NativeGetString);
            else if (std::strcmp(name, "Sound") == 0)
                vantle::ASClass::setNativeMethod(ref, vantle::String("playSound"), &::NativePlaySound);
        }
    }
    // Every class, whatever it is: the listeners again, one per event name.
    ASEvents::AddStageListeners(*this);
}
