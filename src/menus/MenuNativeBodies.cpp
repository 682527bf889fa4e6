#include "menus/MenuNativeBodies.h"

#include "menus/HudMessageNatives.h"
#include "menus/MainMenuEntryNatives.h"
#include "menus/NativesWithoutEffect.h"
#include "shell/ArmoryNatives.h"
#include "shell/VideoNatives.h"
#include "standin/MenuNatives.h"
#include "standin/MenuStateNatives.h"

#include <cstring>
#include <iterator>

namespace {

// The game's natives are global functions; the player has functions of some
// of the same names in its own namespace, hence the qualified names.
#define ARKWARDEN_BUILT_BODY(name) {#name, &::name, false},
#define ARKWARDEN_STANDIN_BODY(name) {#name, &::name, true},

const MenuNativeBodies::Body kBodies[] = {
    ARKWARDEN_MENU_NATIVES_WITHOUT_EFFECT(ARKWARDEN_BUILT_BODY)
    ARKWARDEN_BUILT_BODY(NativeMutePlayer)
    ARKWARDEN_BUILT_BODY(NativeSetMsgAvailable)
    ARKWARDEN_BUILT_BODY(NativeSetReadyState)
    ARKWARDEN_BUILT_BODY(NativeCloseHints)
    ARKWARDEN_BUILT_BODY(NativeWSOption)
    ARKWARDEN_BUILT_BODY(NativeShouldAutoLogin)
    ARKWARDEN_BUILT_BODY(NativeGetVideoPath)
    ARKWARDEN_BUILT_BODY(NativeGetVideoSubtitle)
    ARKWARDEN_BUILT_BODY(NativeCreateArmory3DScene)
    ARKWARDEN_BUILT_BODY(NativeClearArmory3DScene)
    ARKWARDEN_BUILT_BODY(NativeSetArmory3DWeapon)
    ARKWARDEN_BUILT_BODY(NativeEquipArmory3DWeapon)
    ARKWARDEN_BUILT_BODY(NativeRemoveArmory3DWeapon)
    ARKWARDEN_BUILT_BODY(NativeRotateArmory3DWeapon)
    ARKWARDEN_BUILT_BODY(NativeZoomArmory3DWeapon)
    ARKWARDEN_BUILT_BODY(NativeArmory3DAddAttachment)
    ARKWARDEN_BUILT_BODY(NativeArmory3DRemoveAttachment)
    ARKWARDEN_BUILT_BODY(NativeArmory3DZoomToAttachment)
    ARKWARDEN_BUILT_BODY(NativeArmory3DResetZoomToAttachment)
    ARKWARDEN_BUILT_BODY(NativeArmory3DEnableFreeMode)
    ARKWARDEN_BUILT_BODY(NativeArmory3DGetAttachmentPositions)
    ARKWARDEN_STANDIN_BODY(NativeTestWiFi)
    {"NativeTestWifi", &::NativeTestWiFi, true},
    ARKWARDEN_STANDIN_BODY(NativeGetString)
    {"getString", &::NativeGetString, true},
    ARKWARDEN_STANDIN_BODY(NativePlaySound)
    {"playSound", &::NativePlaySound, true},
    ARKWARDEN_STANDIN_MENU_NATIVES(ARKWARDEN_STANDIN_BODY)
    ARKWARDEN_STANDIN_COMPONENT_NATIVES(ARKWARDEN_STANDIN_BODY)
    ARKWARDEN_STANDIN_MENU_STATE_NATIVES(ARKWARDEN_STANDIN_BODY)
};

#undef ARKWARDEN_STANDIN_BODY
#undef ARKWARDEN_BUILT_BODY

} // namespace

const MenuNativeBodies::Body* MenuNativeBodies::begin()
{
    return std::begin(kBodies);
}

const MenuNativeBodies::Body* MenuNativeBodies::end()
{
    return std::end(kBodies);
}

std::size_t MenuNativeBodies::Count()
{
    return std::size(kBodies);
}

const MenuNativeBodies::Body* MenuNativeBodies::Find(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const Body& body : kBodies)
        if (std::strcmp(body.name, name) == 0)
            return &body;
    return nullptr;
}
