/*
 * Lets the armory movie's script drive the 3D weapon viewer that belongs to the main menu. Each
 * call looks the viewer up afresh, converts the script's arguments and forwards them, so no state
 * is kept here between calls. When there is no viewer the call has no effect, though the free mode
 * call still answers false. Results go back through the call's result slot, which is checked for
 * null before it is written.
 */
#include "shell/ArmoryNatives.h"

#include <cstdint>
#include <map>

#include "progression/Armory3D.h"
#include "shell/FlashMenu.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"
#include "zanith/video/IVideoDriver.h"

namespace {

// The menu keeps ownership. Use the pointer within the current call only, since the viewer can go
// away with the menu.
Armory3D* Viewer() { return FlashMenu::s_instance ? FlashMenu::s_instance->m_armory.get() : nullptr; }

void SetNumber(vantle::ASObject& object, const char* name, double value)
{
    vantle::ASValue number;
    number.setNumber(value);
    object.setMember(vantle::String(name), number);
}

} // namespace

void NativeCreateArmory3DScene(const vantle::FunctionCall&)
{
    if (Armory3D* viewer = Viewer())
        viewer->CreateScene();
}

void NativeClearArmory3DScene(const vantle::FunctionCall&)
{
    if (Armory3D* viewer = Viewer())
        viewer->ClearScene();
}

void NativeSetArmory3DWeapon(const vantle::FunctionCall& fn)
{
    Armory3D* viewer = Viewer();
    // The lookup is static, so it works before the viewer is checked. A negative slot marks an
    // unknown name. The script passes name then id, while the viewer takes id then slot.
    const std::int32_t slot = Armory3D::SlotFromName(fn.arg(0).toCStr());
    if (viewer && slot >= 0)
        viewer->ShowItem(fn.arg(1).toInt(), slot);
}

void NativeEquipArmory3DWeapon(const vantle::FunctionCall& fn)
{
    Armory3D* viewer = Viewer();
    const std::int32_t slot = Armory3D::SlotFromName(fn.arg(0).toCStr());
    if (viewer && slot >= 0)
        viewer->EquipItem(fn.arg(1).toInt(), slot);
}

void NativeRemoveArmory3DWeapon(const vantle::FunctionCall&)
{
    if (Armory3D* viewer = Viewer())
        viewer->RemoveItem();
}

void NativeRotateArmory3DWeapon(const vantle::FunctionCall& fn)
{
    Armory3D* viewer = Viewer();
    // One null test below covers both a missing viewer and a viewer without a driver.
    zanith::video::IVideoDriver* driver = viewer ? viewer->GetVideoDriver() : nullptr;
    if (!driver)
        return;
    const float width = static_cast<float>(driver->getScreenWidth());
    const float height = static_cast<float>(driver->getScreenHeight());
    const float dx = static_cast<float>(fn.arg(0).toNumber());
    const float dy = static_cast<float>(fn.arg(1).toNumber());
    // Swipes scale with the viewport: 512 units across a width of 1024 turn the model by 100
    // degrees. The vertical factor is negative, so a positive dy gives a negative angle. The size
    // tests prevent a division by zero.
    viewer->RotateBy(width > 0.0f ? dx * 200.0f / width : 0.0f, height > 0.0f ? dy * -200.0f / height : 0.0f);
}

void NativeZoomArmory3DWeapon(const vantle::FunctionCall& fn)
{
    // Maps the script's number linearly to a zoom factor: 0 gives 0.5, 1 gives 1 and 3 gives 2.
    if (Armory3D* viewer = Viewer())
        viewer->Zoom(0.5f * static_cast<float>(fn.arg(0).toNumber()) + 0.5f);
}

void NativeArmory3DAddAttachment(const vantle::FunctionCall& fn)
{
    if (Armory3D* viewer = Viewer())
        viewer->AddAttachment(fn.arg(0).toInt());
}

void NativeArmory3DRemoveAttachment(const vantle::FunctionCall& fn)
{
    if (Armory3D* viewer = Viewer())
        viewer->RemoveAttachment(fn.arg(0).toInt());
}

void NativeArmory3DZoomToAttachment(const vantle::FunctionCall& fn)
{
    if (Armory3D* viewer = Viewer())
        viewer->ZoomToAttachment(fn.arg(0).toInt());
}

void NativeArmory3DResetZoomToAttachment(const vantle::FunctionCall&)
{
    if (Armory3D* viewer = Viewer())
        viewer->ResetZoomToAttachment();
}

void NativeArmory3DEnableFreeMode(const vantle::FunctionCall& fn)
{
    Armory3D* viewer = Viewer();
    // The mode is switched even when the script takes no result; only the answer is optional.
    const bool changed = viewer && viewer->EnableFreeMode(fn.arg(0).toBool());
    if (fn.result)
        fn.result->setBool(changed);
}

void NativeArmory3DGetAttachmentPositions(const vantle::FunctionCall& fn)
{
    Armory3D* viewer = Viewer();
    // The environment supplies the player that the new script objects are created with. On this
    // early return the result is left as it was, not set to an empty array.
    if (!viewer || !fn.result || !fn.env)
        return;
    // The map iterates in ascending key order, which is what puts the array in category order.
    std::map<std::int32_t, Armory3D::ScreenPosition> marks;
    viewer->GetAttachmentScreenPositions(marks);
    vantle::Player* player = fn.env->getPlayer();
    vantle::ASArray* array = vantle::ASArray::create(player);
    // The array is attached to the result first and filled afterwards through the same pointer, so
    // the value must refer to the object, not copy it. The entries below rely on this too.
    fn.result->setObject(array);
    std::int32_t at = 0;
    for (const auto& [category, mark] : marks) {
        auto* entry = new vantle::ASObject(player);
        vantle::ASValue value;
        value.setObject(entry);
        SetNumber(*entry, "id", category);
        SetNumber(*entry, "x", mark.x);
        SetNumber(*entry, "y", mark.y);
        // Indices are packed and do not match categories: marks for categories 2 and 5 land at 0
        // and 1, so the script must read "id" to tell them apart.
        array->setAt(at++, value);
    }
}
