/*
 * Connects the menu movie's script calls to the 3D armory viewer. The viewer natives fetch the
 * viewer through GetMenuArmory on every call, convert the script arguments and forward them;
 * without a viewer they leave it at that. Attachment marks reach the movie in two ways, as a
 * native's return value or as an event, and both build their array with AttachmentMarks. Hiding
 * the armory bypasses the viewer: it either pops one menu state or starts closing the armory, with
 * Gameplay's m_armoryHiding guarding against a second start.
 */
#include "menus/Armory3DNatives.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

#include "characters/Character.h"
#include "characters/FPArms.h"
#include "hud/Hud.h"
#include "menus/AnswerValues.h"
#include "menus/EventAnswer.h"
#include "menus/MenuManager.h"
#include "multiplayer/WorldSynchronizer.h"
#include "menus/Armory3D.h"
#include "settings/GameSettings.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "vantle/core/String.h"
#include "vantle/render/MenuFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"
#include "world/World.h"
#include "zanith/video/IVideoDriver.h"

namespace {

// Passed alike to GetMovie, FindState and PopState, so that the depth test, the state lookup and
// the pop all concern the same movie.
constexpr std::int32_t kCurrentMovie = -1;
// The in-game menu the armory opens from during a match.
constexpr const char* kInGameMenuState = "menu_pause";

// The number of menu states on the movie's stack; 0 without a movie.
std::int32_t StackDepth(const MenuManager::Movie* movie)
{
    // A depth of 0 counts as "not the last state" in NativeHideArmory, which then takes the pop
    // branch.
    if (movie == nullptr || movie->menuMovie == nullptr)
        return 0;
    return movie->menuMovie->getStackSize();
}

// Takes a reference, so the caller must rule out a null movie first. NativeHideArmory does so by
// testing for depth 2, which a null movie cannot have.
bool HoldsInGameMenu(MenuManager& menus, const MenuManager::Movie& movie)
{
    if (movie.menuMovie == nullptr)
        return false;
    const MenuBase* state = menus.FindState(kInGameMenuState, kCurrentMovie);
    return state != nullptr && movie.menuMovie->isInStack(state);
}

Character* PlayerCharacter(const Gameplay& gameplay)
{
    // The cast also yields null when the main character is of another type, so callers need only
    // one null test.
    return gameplay.m_world != nullptr ? dynamic_cast<Character*>(gameplay.m_world->m_mainCharacter) : nullptr;
}


// The viewer's marks, one object per marked zone in zone order, made in the
// player that asks; none during a close-up.
vantle::ASArray* AttachmentMarks(vantle::Player* player, Armory3D& viewer)
{
    std::map<std::int32_t, Armory3D::ScreenPosition> marks;
    // During a close-up the map stays empty and the script receives an empty array, not null.
    if (!viewer.IsAttachmentZoomActive())
        viewer.GetAttachmentScreenPositions(marks);
    vantle::ASArray* array = vantle::ASArray::create(player);
    // Array positions are dense even where categories have gaps: marks for categories 2 and 5 land
    // at indexes 0 and 1, and only "id" tells the zone.
    std::int32_t at = 0;
    for (const auto& [category, mark] : marks) {
        auto* entry = new vantle::ASObject(player);
        vantle::ASValue value;
        value.setObject(entry);
        menuanswer::Set(*entry, "id", menuanswer::Number(category));
        menuanswer::Set(*entry, "x", menuanswer::Number(mark.x));
        menuanswer::Set(*entry, "y", menuanswer::Number(mark.y));
        array->setAt(at++, value);
    }
    return array;
}
} // namespace

// The menu keeps ownership and the result is null until it exists, so use the pointer within the
// call and don't store it.
Armory3D* GetMenuArmory() { return FlashMenu::s_instance ? FlashMenu::s_instance->m_armory.get() : nullptr; }

void NativeCreateArmory3DScene(const vantle::FunctionCall&)
{
    if (Armory3D* viewer = GetMenuArmory())
        viewer->CreateScene();
}

void NativeClearArmory3DScene(const vantle::FunctionCall&)
{
    if (Armory3D* viewer = GetMenuArmory())
        viewer->ClearScene();
}

void NativeSetArmory3DWeapon(const vantle::FunctionCall& fn)
{
    Armory3D* viewer = GetMenuArmory();
    // An unknown slot name gives -1, and the call is then ignored.
    const std::int32_t slot = Armory3D::SlotFromName(fn.arg(0).toCStr());
    if (viewer && slot >= 0)
        viewer->ShowItem(fn.arg(1).toInt(), slot);
}

void NativeEquipArmory3DWeapon(const vantle::FunctionCall& fn)
{
    Armory3D* viewer = GetMenuArmory();
    const std::int32_t slot = Armory3D::SlotFromName(fn.arg(0).toCStr());
    if (viewer && slot >= 0)
        viewer->EquipItem(fn.arg(1).toInt(), slot);
}

void NativeRemoveArmory3DWeapon(const vantle::FunctionCall&)
{
    if (Armory3D* viewer = GetMenuArmory())
        viewer->RemoveItem();
}

void NativeRotateArmory3DWeapon(const vantle::FunctionCall& fn)
{
    Armory3D* viewer = GetMenuArmory();
    zanith::video::IVideoDriver* driver = viewer ? viewer->GetVideoDriver() : nullptr;
    if (!driver)
        return;
    const float width = static_cast<float>(driver->getScreenWidth());
    const float height = static_cast<float>(driver->getScreenHeight());
    const float dx = static_cast<float>(fn.arg(0).toNumber());
    const float dy = static_cast<float>(fn.arg(1).toNumber());
    // Scales the drag by screen size, so a full-width drag turns the item 200 degrees at any
    // resolution: 192 on a 1920-wide screen gives 20 degrees. The vertical sign is flipped, and a
    // zero dimension gives no turn instead of a division by zero.
    viewer->RotateBy(width > 0.0f ? dx * 200.0f / width : 0.0f, height > 0.0f ? dy * -200.0f / height : 0.0f);
}

void NativeZoomArmory3DWeapon(const vantle::FunctionCall& fn)
{
    Armory3D* viewer = GetMenuArmory();
    // Halves the distance from 1 to soften the zoom: 2 becomes 1.5, 0 becomes 0.5, and -1 or less
    // ends up at 0 or below and is dropped.
    const float factor = 0.5f * static_cast<float>(fn.arg(0).toNumber()) + 0.5f;
    // A factor of 0 or less would widen the view without end (or divide by
    // zero); one that is no number would poison it.
    if (viewer && std::isfinite(factor) && factor > 0.0f)
        viewer->Zoom(factor);
}

void NativeArmory3DAddAttachment(const vantle::FunctionCall& fn)
{
    if (Armory3D* viewer = GetMenuArmory())
        viewer->AddAttachment(fn.arg(0).toInt());
}

void NativeArmory3DRemoveAttachment(const vantle::FunctionCall& fn)
{
    if (Armory3D* viewer = GetMenuArmory())
        viewer->RemoveAttachment(fn.arg(0).toInt());
}

void NativeArmory3DZoomToAttachment(const vantle::FunctionCall& fn)
{
    if (Armory3D* viewer = GetMenuArmory())
        viewer->ZoomToAttachment(fn.arg(0).toInt());
}

void NativeArmory3DResetZoomToAttachment(const vantle::FunctionCall&)
{
    if (Armory3D* viewer = GetMenuArmory())
        viewer->ResetZoomToAttachment();
}

void NativeArmory3DEnableFreeMode(const vantle::FunctionCall& fn)
{
    Armory3D* viewer = GetMenuArmory();
    // The mode is switched even when the script wants no result; without a viewer the answer is
    // false.
    const bool changed = viewer && viewer->EnableFreeMode(fn.arg(0).toBool());
    if (fn.result)
        fn.result->setBool(changed);
}

void NativeArmory3DGetAttachmentPositions(const vantle::FunctionCall& fn)
{
    Armory3D* viewer = GetMenuArmory();
    // Here the result is left untouched, unlike the empty array given during a close-up.
    if (!viewer || !fn.result || !fn.env)
        return;
    fn.result->setObject(AttachmentMarks(fn.env->getPlayer(), *viewer));
}

// Runs outside a script call, so the player comes from the current movie instead of a calling
// environment. The signature fits Armory3D::PositionsAnswer.
void SendAttachmentPositions(Armory3D& viewer)
{
    vantle::RenderFX* movie = EventAnswer::CurrentMovie();
    if (movie == nullptr || movie->getPlayer() == nullptr)
        return;
    EventAnswer answer(movie);
    vantle::ASValue marks;
    marks.setObject(AttachmentMarks(movie->getPlayer(), viewer));
    answer.SetData(marks);
    answer.Succeed("ATTACHMENTS_POSITION_READY");
}

void NativeHideArmory(const vantle::FunctionCall&)
{
    Gameplay* gameplay = Gameplay::s_instance;
    Hud* hud = Gameplay::CurrentHud();
    MenuManager* menus = MenuManager::GetInstance();
    if (gameplay == nullptr || hud == nullptr || menus == nullptr)
        return;
    const MenuManager::Movie* movie = menus->GetMovie(kCurrentMovie);
    const std::int32_t depth = StackDepth(movie);
    const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    const bool ended = synchronizer != nullptr && synchronizer->IsMatchEnded();
    // True when nothing but the in-game menu would remain: depth 1, or depth 2 with that menu on
    // the stack. Depth 2 without it, or depth 3, pops instead.
    const bool last = depth == 1 || (depth == 2 && HoldsInGameMenu(*menus, *movie));
    // An ended match pops even the last state, and this branch leaves m_armoryHiding as it was.
    if (ended || !last) {
        menus->PopState(kCurrentMovie, true);
        hud->HideInGameMenuView();
        return;
    }
    // The armory closes once its movie has said that it hides.
    if (gameplay->m_armoryHiding >= 0)
        return;
    // Any value from 0 up marks a hide in progress, so repeated calls return above and the
    // settings are saved once per closing.
    gameplay->m_armoryHiding = 0;
    if (GameSettings* settings = GameSettings::GetInstance())
        settings->Save();
    Character* player = PlayerCharacter(*gameplay);
    // Resetting the player replaces CloseInGameMenus here; the menus are closed directly only when
    // the arms are not in their armory state.
    if (player != nullptr && player->fpArms != nullptr && player->fpArms->IsInArmoryState()) {
        player->Reset();
        return;
    }
    hud->CloseInGameMenus();
}
