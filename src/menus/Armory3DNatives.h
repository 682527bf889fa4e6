#pragma once

class Armory3D;
namespace vantle {
struct FunctionCall;
}

// The armory movie's natives that drive the main menu's 3D weapon viewer,
// and the in-game armory's close. Arguments are the movie's numbers, names
// and flags; slot names other than "primary", "secondary" and "grenade" do
// nothing, and the viewer range-checks ids, metatypes and zones itself.
// Without the main menu nothing happens. Main thread only.

// The main menu's armory viewer; null without the main menu.
Armory3D* GetMenuArmory();

void NativeCreateArmory3DScene(const vantle::FunctionCall& fn);
void NativeClearArmory3DScene(const vantle::FunctionCall& fn);
// (slot name, id): shows the item.
void NativeSetArmory3DWeapon(const vantle::FunctionCall& fn);
// The same, recording the item as the equipped one of its slot first.
void NativeEquipArmory3DWeapon(const vantle::FunctionCall& fn);
void NativeRemoveArmory3DWeapon(const vantle::FunctionCall& fn);
// (dx, dy) in screen units: a swipe across the whole viewport turns the
// model by 200 degrees; a viewport of no size, or a delta that is no number
// (a missing argument), turns nothing.
void NativeRotateArmory3DWeapon(const vantle::FunctionCall& fn);
// (n): the factor 0.5 n + 0.5, so 1 keeps the view, 3 halves the field of
// view and 0 doubles it; a factor of 0 or less or no number at all (a
// missing argument) changes nothing.
void NativeZoomArmory3DWeapon(const vantle::FunctionCall& fn);
// (metatype)
void NativeArmory3DAddAttachment(const vantle::FunctionCall& fn);
void NativeArmory3DRemoveAttachment(const vantle::FunctionCall& fn);
// (zone)
void NativeArmory3DZoomToAttachment(const vantle::FunctionCall& fn);
void NativeArmory3DResetZoomToAttachment(const vantle::FunctionCall& fn);
// (flag): answers whether the mode changed.
void NativeArmory3DEnableFreeMode(const vantle::FunctionCall& fn);
// Answers an array of one object per marked zone, in zone order, with "id"
// (the zone), "x" and "y" (0 to 1 across the viewport); empty while the
// camera flies, or rests on a zone's close-up.
void NativeArmory3DGetAttachmentPositions(const vantle::FunctionCall& fn);
// The same marks pushed as "ATTACHMENTS_POSITION_READY" ("data" the array,
// "success" true) on the current menu movie's stage; nothing without one.
void SendAttachmentPositions(Armory3D& viewer);

// The in-game armory's close button. After the match, and over a deeper
// menu, the top menu of the current movie is popped. When the armory is the
// last menu (alone on the stack, or over the pause menu) it closes only
// once its movie has announced that it hides (the level's armory-hiding
// marker, which is cleared): the settings are saved, then the player's
// character is reset while its arms hold the inspection pose, else every
// in-game menu is closed. Outside a level, or without its HUD, nothing
// happens.
void NativeHideArmory(const vantle::FunctionCall& fn);
