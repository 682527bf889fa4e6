/*
 * Runs the stack of HUD layouts and decides which control owns which finger. A layout is built
 * from its resource by the layout reader, which calls back into the type factory, and is then
 * pushed as the new top. Each frame the top gets its origin, the fingers are sorted into the touch
 * slots, and then the tree updates, so controls see the current owners. The slots hold plain
 * pointers into the trees and must therefore be emptied before a tree is deleted.
 */
#include "hud/HUDEngine.h"

#include "hud/Hud.h"
#include "hud/ClickableObject.h"
#include "hud/DraggableSWF.h"
#include "hud/HUDControl.h"
#include "hud/HUDControlBase.h"
#include "hud/HUDControlSWF.h"
#include "hud/HUDLayoutReader.h"
#include "hud/HudRandomIconsSWF.h"
#include "hud/ReticleTargetter.h"
#include "hud/Thumbstick.h"
#include "hud/ThumbstickBase.h"
#include "hud/ThumbstickTip.h"
#include "hud/TouchPad.h"
#include "menus/MenuManager.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "shell/Application.h"
#include "shell/TouchScreenAndroid.h"
#include "vantle/render/RenderFX.h"

namespace {

// The movie has four pointer controllers; fingers of a higher index drive none.
constexpr std::int32_t kMovieControllers = 4;

} // namespace

HUDEngine::HUDEngine(Hud* hud)
    : m_hud(hud)
{
}

// The fallback is looked up at each call, so an engine without its own Hud follows the game's
// current one.
Hud* HUDEngine::GetHud() const { return m_hud ? m_hud : Gameplay::CurrentHud(); }

HUDEngine::~HUDEngine() { PopAllLayouts(); }

// True only while the tracker holds a touch with id 1 that is down; having a tracker is not
// enough.
bool HUDEngine::HasTouchScreen() const
{
    const TouchScreenBase* tracker = HUDControl::AppTouchScreen();
    const TouchScreenBase::Touch* touch = tracker ? tracker->GetTouch(1) : nullptr;
    return touch && touch->down;
}

// Ownership passes in with the call, even on refusal, so the caller must not use or delete the
// root after false.
bool HUDEngine::PushLayout(HUDControl* root)
{
    if (!root)
        return false;
    if (m_layoutCount >= kMaxLayouts) {
        AKLogger::Log(AKLP_HUD, 3, "ERROR: HUD layout refused: the stack already holds %d layouts\n", kMaxLayouts);
        delete root;
        return false;
    }
    m_layouts[m_layoutCount++] = root;
    root->Reset();
    Application* app = Application::s_instance;
    HUDControl::Vector factors = app ? app->m_hudScaleFactors : HUDControl::Vector(1.0f, 1.0f);
    // Factors of exactly 1 on both axes need no pass over the tree.
    if (factors.X != 1.0f || factors.Y != 1.0f)
        root->SetScreenScale(factors, true);
    // A count above 0 gets Hud::ApplyHudScale past its early return; each full pass there lowers
    // it by one, so the new top is scaled again with the corrected proportions.
    if (app)
        app->m_pendingRescale = 3;
    return true;
}

void HUDEngine::PopLayout()
{
    if (m_layoutCount == 0)
        return;
    // Must come before the delete: freeing a slot calls ClearTouch on its control, which has to be
    // alive still. The picked control may also belong to this tree, so its pointer is dropped too.
    ClearTouchSlots();
    m_pickedControl = nullptr;
    HUDControl* root = m_layouts[--m_layoutCount];
    // The entry leaves the stack before its tree is destroyed, so GetTop no longer returns the
    // root while it is being deleted.
    m_layouts[m_layoutCount] = nullptr;
    delete root;
    // The frame count restarts only when the last layout goes; popping down to a lower layout
    // keeps it.
    if (m_layoutCount == 0)
        m_frameCounter = 0;
}

void HUDEngine::PopAllLayouts()
{
    while (m_layoutCount > 0)
        PopLayout();
}

// Resets the covered layouts as well, not just the top.
void HUDEngine::ResetAll()
{
    for (std::int32_t i = 0; i < m_layoutCount; ++i)
        m_layouts[i]->Reset();
}

// Takes the record in every case. Types 1, 3 and 4 share one class and are told apart by the type
// passed on.
HUDControl* HUDEngine::CreateControl(Structs::HUDControlBase* record, HUDEngine* engine, HUDControl* parent)
{
    HUDControl* control = nullptr;
    const std::int32_t type = record->type;
    switch (type) {
    case 1:
    case 3:
    case 4: control = new HUDControlSWF(type, record, engine, parent); break;
    case 2: control = new HudRandomIconsSWF(type, record, engine, parent); break;
    case 5: control = new Thumbstick(type, record, engine, parent); break;
    case 6: control = new ThumbstickBase(type, record, engine, parent); break;
    case 7: control = new ThumbstickTip(type, record, engine, parent); break;
    case 8: control = new TouchPad(type, record, engine, parent); break;
    case 9: control = new ClickableObject(type, record, engine, parent); break;
    case 10: control = new ReticleTargetter(type, record, engine, parent); break;
    case 11: control = new DraggableSWF(type, record, engine, parent); break;
    // No control takes over the record here, so it is deleted; ReadTree turns the null into a
    // damaged layout.
    default: delete record; return nullptr;
    }
    // When the layout reader calls this, the children have not been read yet, so Init runs on a
    // control without any.
    control->Init();
    return control;
}

HUDControl* HUDEngine::LoadLayout(std::int32_t resourceId)
{
    return HUDLayoutReader::Load(resourceId, this, &HUDEngine::CreateControl);
}

bool HUDEngine::PushLayoutFromResource(std::int32_t resourceId)
{
    // The layout's clips are bound in the HUD movie; the in-game menu movie
    // is current again afterwards.
    const Hud* hud = GetHud();
    MenuManager* menus = MenuManager::GetInstance();
    if (hud && menus)
        menus->SetCurrentMovie(hud->m_hudMovieIndex);
    // A failed load gives null. The menu movie is still made current again, and PushLayout then
    // answers false.
    HUDControl* root = LoadLayout(resourceId);
    if (hud && menus)
        menus->SetCurrentMovie(hud->m_inGameMenuMovieIndex);
    return PushLayout(root);
}

bool HUDEngine::ReplaceLayouts(std::int32_t resourceId)
{
    // The old layouts go before the new one is read, so a failed load leaves the stack empty.
    PopAllLayouts();
    return PushLayoutFromResource(resourceId);
}

void HUDEngine::UpdateVisual()
{
    if (HUDControl* top = GetTop())
        top->UpdateVisual();
}

// Takes design units, not pixels; UpdateTouches converts before it calls.
HUDControl* HUDEngine::HitTest(float x, float y, bool tracked) const
{
    HUDControl* top = GetTop();
    return top ? top->HitTest(zanith::core::vector2df(x, y), tracked, -1) : nullptr;
}

HUDControl* HUDEngine::FindControl(const char* name) const
{
    HUDControl* top = GetTop();
    return top ? top->FindByName(name) : nullptr;
}

HUDControl* HUDEngine::FindControlByType(std::int32_t type) const
{
    HUDControl* top = GetTop();
    return top ? top->FindByType(type) : nullptr;
}

bool HUDEngine::IsTouchTracked(std::int32_t id) const
{
    // -1 marks a free slot, so without this check any free slot would pass for a tracked touch.
    if (id == -1)
        return false;
    for (const HUDTouchSlot& slot : m_touchSlots)
        if (slot.touchId == id)
            return true;
    return false;
}

// Takes the first free slot and does not look for the id in the others, so callers check
// IsTouchTracked first. False when all four slots are taken.
bool HUDEngine::AddTouch(std::int32_t id, HUDControl* control)
{
    for (HUDTouchSlot& slot : m_touchSlots) {
        if (slot.touchId == -1) {
            slot.touchId = id;
            slot.control = control;
            return true;
        }
    }
    return false;
}

bool HUDEngine::HandOverTouch(std::int32_t id, HUDControl* control)
{
    if (id == -1)
        return false;
    for (HUDTouchSlot& slot : m_touchSlots) {
        if (slot.touchId != id)
            continue;
        HUDControl* previous = slot.control;
        // The slot changes hands before the old owner's touch update, so that its lookup no longer
        // finds this finger.
        slot.control = control;
        // The owner that keeps its finger runs its touch update once, in its
        // own update; a second run would end its just-pressed frame early.
        if (previous && previous != control)
            previous->UpdateTouch();
        return true;
    }
    return false;
}

// Moves the first slot that belongs to the old owner; further slots it may hold stay with it.
bool HUDEngine::HandOverControlTouch(HUDControl* from, HUDControl* to)
{
    // Free slots have a null control, so a null owner would match one of them.
    if (!from)
        return false;
    for (HUDTouchSlot& slot : m_touchSlots) {
        if (slot.control != from)
            continue;
        slot.control = to;
        from->UpdateTouch();
        return true;
    }
    return false;
}

// Null means either that no slot holds the id or that the slot has no control.
HUDControl* HUDEngine::GetTouchOwner(std::int32_t id) const
{
    if (id == -1)
        return nullptr;
    for (const HUDTouchSlot& slot : m_touchSlots)
        if (slot.touchId == id)
            return slot.control;
    return nullptr;
}

void HUDEngine::FreeSlot(HUDTouchSlot& slot)
{
    // The id goes first, so a GetControlTouch made from within ClearTouch already skips this slot.
    slot.touchId = -1;
    if (slot.control)
        slot.control->ClearTouch();
    slot.control = nullptr;
}

// Looks the touch up in the tracker anew at each call, so a finger that has vanished there is
// noticed here and its slot freed.
const TouchScreenBase::Touch* HUDEngine::GetControlTouch(HUDControl* control)
{
    const TouchScreenBase* tracker = HUDControl::AppTouchScreen();
    if (!tracker || !control)
        return nullptr;
    for (HUDTouchSlot& slot : m_touchSlots) {
        if (slot.control != control || slot.touchId == -1)
            continue;
        if (const TouchScreenBase::Touch* touch = tracker->GetTouch(slot.touchId))
            return touch;
        FreeSlot(slot);
        return nullptr;
    }
    return nullptr;
}

void HUDEngine::ReleaseTouch(std::int32_t id)
{
    // An id of -1 releases nothing; otherwise it would match the free slots.
    for (HUDTouchSlot& slot : m_touchSlots)
        if (slot.touchId == id && id != -1)
            FreeSlot(slot);
}

void HUDEngine::ReleaseControlTouches(HUDControl* control)
{
    for (HUDTouchSlot& slot : m_touchSlots) {
        if (slot.control != control)
            continue;
        if (control)
            FreeSlot(slot);
        else
            slot.touchId = -1;
    }
}

void HUDEngine::ClearTouchSlots()
{
    for (HUDTouchSlot& slot : m_touchSlots)
        FreeSlot(slot);
}

// Settles each finger in turn: on the movie, owned by a control, or neither. The marks and the
// movie's controllers are set to match. Positions are scaled from pixels to design units for the
// hit test.
void HUDEngine::UpdateTouches(TouchScreenBase& tracker)
{
    // Asked every frame, so that a resized window takes effect at once.
    const Hud* hud = GetHud();
    const HUDControl::Vector factors = hud ? hud->GetScreenToDesign() : HUDControl::Vector(1.0f, 1.0f);
    const bool editorOpen = hud && hud->m_customizeMode;
    // With the editor open, fingers are given to controls only while there is a single touch; a
    // second one is there for scaling.
    const bool assign = !editorOpen || tracker.GetTouchCount() == 1;
    vantle::RenderFX* fx = hud ? hud->GetHudMovie() : nullptr;
    const MenuManager* menus = MenuManager::GetInstance();
    const bool secondController = menus && menus->m_secondController;

    std::int32_t counted = 0;
    const TouchScreenBase::Touch* firstTwo[2] = {};
    for (auto it = tracker.GetFirstTouch(); it != tracker.GetTouchesEnd(); ++it) {
        TouchScreenBase::Touch& t = *tracker.GetTouch(it->first);
        const bool hasController = t.index >= 0 && t.index < kMovieControllers;
        // Without the HUD movie no finger can be on it.
        const bool onMovie = fx && hasController && fx->isControllerEnabled(t.index) && fx->getFocus(t.index);
        t.marks[kMarkOnMovie] = onMovie;
        // A lifted finger, or one that has focus in the movie, gives up its slot.
        if (!t.down || onMovie) {
            t.marks[kMarkOwnedByHud] = 0;
            ReleaseTouch(t.id);
        } else {
            const bool tracked = IsTouchTracked(t.id);
            // Only the first two fingers that are down and off the movie are kept for the scaling;
            // the count goes on, so that a third one rules it out.
            if (counted < 2)
                firstTwo[counted] = &t;
            ++counted;
            HUDControl* hit = HitTest(factors.X * t.position.X, factors.Y * t.position.Y, tracked);
            if (!hit) {
                // A finger that slides off its control keeps its slot, so it still counts as
                // owned.
                t.marks[kMarkOwnedByHud] = tracked;
            } else if (assign) {
                // A tracked finger over another control is handed to it; one still over its owner
                // keeps its slot unchanged.
                t.marks[kMarkOwnedByHud] = 1;
                if (!tracked)
                    AddTouch(t.id, hit);
                else
                    HandOverTouch(t.id, hit);
            }
            // The first finger with a control under it, or else with an owner, picks the control,
            // and later fingers do not change it. The pick outlasts the frame only while exactly
            // two fingers are down in the editor.
            if (!m_pickedControl)
                m_pickedControl = hit ? hit : GetTouchOwner(t.id);
        }
        // An owned finger has its movie controller turned off, so that the movie does not react to
        // it too. Once it is free, controller 0 comes back, and controller 1 only if the menus use
        // a second one; 2 and 3 are not turned on here.
        if (fx && hasController) {
            if (t.marks[kMarkOwnedByHud])
                fx->setControllerEnabled(t.index, false);
            else if (t.index == 0 || (t.index == 1 && secondController))
                fx->setControllerEnabled(t.index, true);
        }
    }

    if (!editorOpen || !m_pickedControl || counted != 2) {
        m_pickedControl = nullptr;
        return;
    }
    // Compares the fingers' distance now with that of their previous positions, in pixels. A
    // spread from 100 to 120 gives 20 * 0.01 + 1 = 1.2; a pinch from 120 to 100 gives 0.8.
    const float now = (firstTwo[0]->position - firstTwo[1]->position).getLength();
    const float before = (firstTwo[0]->previous - firstTwo[1]->previous).getLength();
    float factor = (now - before) * 0.01f + 1.0f;
    m_pickedControl->ScaleBy(factor, true, true);
}

void HUDEngine::Update(std::int32_t ms)
{
    // With an empty stack the touches are not looked at, but the frame still counts.
    if (HUDControl* top = GetTop()) {
        top->SetParentOrigin(m_origin);
        if (TouchScreenBase* tracker = HUDControl::AppTouchScreen())
            UpdateTouches(*tracker);
        top->UpdateTree(ms);
    }
    ++m_frameCounter;
}
