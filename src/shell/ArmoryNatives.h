#pragma once

namespace vantle {
struct FunctionCall;
}

// The armory movie's natives that drive the main menu's 3D weapon viewer.
// Arguments are the movie's numbers, names and flags; slot names other than
// "primary", "secondary" and "grenade" do nothing, and the viewer range-checks
// ids, metatypes and categories itself. Without the main menu nothing
// happens. Main thread only.
void NativeCreateArmory3DScene(const vantle::FunctionCall& fn);
void NativeClearArmory3DScene(const vantle::FunctionCall& fn);
// (slot name, id): shows the item.
void NativeSetArmory3DWeapon(const vantle::FunctionCall& fn);
// The same, recording the item as the equipped one of its slot first.
void NativeEquipArmory3DWeapon(const vantle::FunctionCall& fn);
void NativeRemoveArmory3DWeapon(const vantle::FunctionCall& fn);
// (dx, dy) in screen units: a swipe across the whole viewport turns the
// model by 200 degrees; a viewport of no size turns nothing.
void NativeRotateArmory3DWeapon(const vantle::FunctionCall& fn);
// (n): 1 keeps the view, 3 halves the field of view, 0 doubles it.
void NativeZoomArmory3DWeapon(const vantle::FunctionCall& fn);
// (metatype)
void NativeArmory3DAddAttachment(const vantle::FunctionCall& fn);
void NativeArmory3DRemoveAttachment(const vantle::FunctionCall& fn);
// (category)
void NativeArmory3DZoomToAttachment(const vantle::FunctionCall& fn);
void NativeArmory3DResetZoomToAttachment(const vantle::FunctionCall& fn);
// (flag): answers whether the mode changed.
void NativeArmory3DEnableFreeMode(const vantle::FunctionCall& fn);
// Answers an array of one object per marked slot, in category order, with
// "id" (the category), "x" and "y" (0 to 1 across the viewport).
void NativeArmory3DGetAttachmentPositions(const vantle::FunctionCall& fn);
