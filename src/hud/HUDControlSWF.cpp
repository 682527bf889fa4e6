/*
 * Ties a control to a clip of the HUD movie and writes its state, frame, opacity, scale and
 * position through to it. BindClip has to find the clip first; until then the writers skip the
 * clip, and opacity, size and name are taken to or from the children instead. The setters compare
 * with the value they last stored and return when it is the same, so code that needs a write
 * repeated must reset that value or write the member directly. Positions stay in HUD design pixels
 * and are converted only when the clip is moved.
 */
#include "hud/HUDControlSWF.h"

#include <algorithm>

#include "automat/StateAutomat.h"
#include "hud/HUDControlPureSWF.h"
#include "hud/Hud.h"
#include "hud/StructsHUDControlState.h"
#include "level/CustomSceneManager.h"
#include "menus/MenuManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "vantle/render/RenderFX.h"
#include "zanith/scene/ISceneNode.h"

namespace {

// The clip's "_alpha" in percent: a share of the HUD opacity option unless
// the record ignores it. Both products in 32-bit floating point, in this
// order, truncated toward zero.
std::int32_t ClipAlpha(std::int32_t alpha, bool ignoreHudOpacity)
{
    if (ignoreHudOpacity)
        return static_cast<std::int32_t>(static_cast<float>(alpha) * 0.39215687f);
    const GameSettings* settings = GameSettings::GetInstance();
    // Without settings the option counts as 100. An option of 50 and an opacity of 128 give 25
    // percent.
    const float option = static_cast<float>(settings ? settings->controlOpacity : 100u);
    const float share = option * 0.0039215684f;
    return static_cast<std::int32_t>(share * static_cast<float>(alpha));
}

// The factors between HUD design pixels and the HUD movie, asked at every
// conversion so that a resized window takes effect at once (the HUD's
// own factors 1 without a Hud).
HUDControl::Vector MovieFactors(const HUDControl& control)
{
    const HUDControl::Vector display = HUDControl::DisplayFactor();
    const HUDControl::Vector scale = control.GetHudScale();
    const HUDControl::Vector toDesign = control.GetScreenToDesign();
    // Both conversions below take their factors from here, which keeps them inverse to each other.
    return HUDControl::Vector(display.X * scale.X / toDesign.X, display.Y * scale.Y / toDesign.Y);
}

HUDControl::Vector MovieOrigin(const Hud* hud)
{
    return hud ? hud->GetHudMovieOrigin() : HUDControl::Vector(0.0f, 0.0f);
}

} // namespace

HUDControlSWF::HUDControlSWF(std::int32_t type, Structs::HUDControlBase* descriptor, HUDEngine* engine,
                             HUDControl* parent)
    : HUDControl(type, descriptor, engine, parent)
{
}

HUDControlSWF::~HUDControlSWF()
{
    // The control holds only a handle to the clip, which would otherwise stay drawn in the movie
    // after the control is gone.
    if (m_clip.isValid())
        m_clip.setVisible(false);
}

Structs::HUDControlPureSWF* HUDControlSWF::GetRecord() const
{
    // The cast is unchecked: whoever builds the control must pass a record of this class or one
    // derived from it.
    return static_cast<Structs::HUDControlPureSWF*>(m_descriptor);
}

std::int32_t HUDControlSWF::GetConditionValue(StateAutomat::State* state, std::int32_t id)
{
    if (id != 22)
        return HUDControl::GetConditionValue(state, id);
    const auto* record = state ? dynamic_cast<const Structs::HUDControlState*>(state->m_record) : nullptr;
    // Condition 22 asks whether the clip's animation is over. A state that sets no animation, or a
    // control with no clip, counts as over, so an automaton waiting on it moves on. The base class
    // sends condition -1 here too.
    return (record && record->clipState < 0) || !m_clipBound || !m_clip.isPlaying();
}

void HUDControlSWF::Init() { InitFromDescriptor(); }

void HUDControlSWF::CallClip(const char* method, double value)
{
    const vantle::ASValue argument(value);
    m_clip.invokeMethod(vantle::String(method), &argument, 1);
}

void HUDControlSWF::WriteClipScale()
{
    m_clip.setMember(vantle::String("_xscale"), vantle::ASValue(m_scale.X * m_screenScale.X));
    m_clip.setMember(vantle::String("_yscale"), vantle::ASValue(m_scale.Y * m_screenScale.Y));
}

void HUDControlSWF::BindClip()
{
    const char* path = GetRecord()->clipPath;
    if (!path)
        return;
    // The flag keeps a repeated bind from logging the same warning again.
    if (!m_parent && !m_rootClipLogged) {
        AKLogger::Log(AKLP_HUD, 2, "WARNING: the HUD layout's root names clip %s: it is moved at screen scale 1\n",
                      path);
        m_rootClipLogged = true;
    }
    const Hud* hud = GetHud();
    vantle::RenderFX* fx = hud ? hud->GetHudMovie() : nullptr;
    if (fx) {
        m_clip = fx->find(path);
        if (!m_clip.isValid())
            m_clip = fx->find(path);
    }
    if (!m_clip.isValid())
        return;
    m_clip.setResolveByPath(true);
    // Set before the calls below, because SetClipState, RefreshVisibility and SetImageForm return
    // at once while no clip is bound.
    m_clipBound = true;
    m_clip.setVisible(true);
    // Only the control's own scale is written here; the screen scale joins it in WriteClipScale.
    m_clip.setMember(vantle::String("_xscale"), vantle::ASValue(m_scale.X));
    m_clip.setMember(vantle::String("_yscale"), vantle::ASValue(m_scale.Y));
    SetClipState(m_clipState < 0 ? m_descriptor->startClipState : m_clipState, 0);
    RefreshVisibility();
    SetImageForm(true);
    if (m_descriptor->keepScaleRatio) {
        vantle::ASValue on;
        on.setBool(true);
        m_clip.setMember(vantle::String("keepScaleRatio"), on);
    }
}

void HUDControlSWF::GetClipSize(float& width, float& height) const
{
    // The value -1 stays when there is neither a clip nor a child to measure, and UpdateSizes then
    // asks again at its next call.
    width = height = -1.0f;
    if (m_clipBound) {
        vantle::Rect bounds;
        m_clip.getBounds(&bounds);
        width = bounds.xMax - bounds.xMin;
        height = bounds.yMax - bounds.yMin;
        return;
    }
    if (m_childCount == 0)
        return;
    // Child positions share this control's origin, so it drops out of the difference: children at
    // x 10 with width 30 and at x 50 with width 20 give 70 - 10 = 60.
    Vector low = m_children[0]->m_position;
    Vector high = low + m_children[0]->m_size;
    for (std::int32_t i = 1; i < m_childCount; ++i) {
        const HUDControl* child = m_children[i];
        low = Vector(std::min(low.X, child->m_position.X), std::min(low.Y, child->m_position.Y));
        high = Vector(std::max(high.X, child->m_position.X + child->m_size.X),
                      std::max(high.Y, child->m_position.Y + child->m_size.Y));
    }
    width = high.X - low.X;
    height = high.Y - low.Y;
}

void HUDControlSWF::UpdateSizes()
{
    // A size of -1 on either axis means it has to be measured, and both axes are then replaced.
    // The result also becomes the layout size, so RestoreLayout returns to it.
    if (m_size.X == -1.0f || m_size.Y == -1.0f) {
        GetClipSize(m_size.X, m_size.Y);
        m_layoutSize = m_size;
    }
    // Comes after the visual size, which it copies.
    if (m_hitSize.X == -1.0f || m_hitSize.Y == -1.0f)
        m_layoutHitSize = m_hitSize = m_size;
}

void HUDControlSWF::UpdateVisual()
{
    // The layout editor shows every control of the game kind being played,
    // a hidden one in its "Up" look.
    if (!m_visible && m_editMode && BelongsToCurrentGameKind() && m_clipState == 5)
        SetClipState(1, 0);
    HUDControl::UpdateVisual();
}

void HUDControlSWF::UpdateClipPosition()
{
    if (!m_clipBound)
        return;
    const Vector p = GetAbsolutePosition();
    MoveClipTo(p.X, p.Y);
}

void HUDControlSWF::SetClipState(std::int32_t index, std::int32_t flag)
{
    if (!m_clipBound || index == m_clipState)
        return;
    switch (index) {
    case 1: PlayClipAnim(1, "Up", flag); break;
    case 2: PlayClipAnim(2, "Down", flag); break;
    // State 3 has no animation: the clip and the stored index stay as they are.
    case 3: break;
    case 4:
    case 5:
        // Conditions 418 and 419 report these requests; starting either animation answers both.
        m_appearRequested = false;
        m_disappearRequested = false;
        PlayClipAnim(index, index == 4 ? "Appearing" : "Disappearing", flag);
        break;
    case 6: PlayClipAnim(6, "Special1", flag); break;
    case 7: PlayClipAnim(7, "Special2", flag); break;
    default:
        // A negative index starts no animation and is not stored. Index 0 and those above 7 all
        // play "Inactive" as index 0.
        if (index < 0)
            PlayClipAnim(-1, "", flag);
        else
            PlayClipAnim(0, "Inactive", flag);
        break;
    }
}

void HUDControlSWF::PlayClipAnim(std::int32_t index, const char* label, std::int32_t flag)
{
    // Tested again because SetClipState maps several indexes to 0: while 0 is playing, index 9
    // passes the test there and stops here.
    if (index == m_clipState || !m_clipBound)
        return;
    if (index >= 0) {
        m_clip.setVisible(ShowsOnThisScreen());
        m_clipArg = flag;
        const vantle::ASValue argument(label);
        m_clip.invokeMethod(vantle::String("setAnim"), &argument, 1);
        m_clipState = index;
        // The new animation starts from its first frame: show the frame
        // that was shown before again.
        const std::int32_t frame = m_frame;
        // Without this, SetFrame would find the frame unchanged and send nothing.
        m_frame = -1;
        SetFrame(frame);
    } else {
        m_clipArg = 0;
    }
    // Needs the new index and opacity in place, since it decides from m_clipState and m_alpha.
    RefreshVisibility();
}

void HUDControlSWF::SetFrame(std::int32_t frame)
{
    if (frame != m_frame && m_clipBound)
        CallClip("setFrame", frame);
    // Remembered without a clip as well; GetFrame then reports it only for layout index 2 and
    // otherwise answers 0.
    m_frame = frame;
}

std::int32_t HUDControlSWF::GetFrame() const
{
    if (m_clipBound)
        return m_frame;
    const Hud* hud = GetHud();
    return hud && hud->GetLayoutIndex() == 2 ? m_frame : 0;
}

std::int32_t HUDControlSWF::GetClipState() const { return m_clipBound ? m_clipState : 0; }

void HUDControlSWF::MoveClipTo(float x, float y)
{
    const Vector at(x, y);
    if (at == m_clipPosition)
        return;
    m_clipPosition = at;
    if (m_clipBound) {
        Vector p = HudToMovie(at);
        const vantle::Point parentAt = m_clip.getParent().getWorldPosition();
        // The clip is placed within its parent clip, so the parent's world position is taken off
        // and its scale divided out: 300 in the movie, with a parent at 100 and scale 2, gives
        // 100.
        p -= Vector(parentAt.x, parentAt.y);
        // A root has no parent control: it is moved at screen scale 1.
        const Vector scale = m_parent ? m_parent->m_screenScale : Vector(1.0f, 1.0f);
        m_clip.setPosition(p.X / scale.X, p.Y / scale.Y);
    }
    // Keeps the control in step with the clip when the move came from a caller other than
    // UpdateClipPosition, which passes the position the control already has.
    m_position = at - m_parentOrigin - m_swayOffset;
}

void HUDControlSWF::SetImageForm(bool atHome)
{
    if (!m_descriptor->showsImageForm || !m_clipBound)
        return;
    const MenuManager* menus = MenuManager::GetInstance();
    // The argument is 1 for the away look. With the second screen on it is 1 even at home.
    CallClip("setImageForm", (menus && menus->m_secondScreen) || !atHome ? 1 : 0);
}

HUDControl::Rect HUDControlSWF::GetRect() const
{
    if (!m_clipBound)
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    vantle::Rect bounds;
    m_clip.getBounds(&bounds);
    const vantle::Point at = m_clip.getPosition();
    // Relative to the clip's own position, unlike the base class: bounds from 90 to 150 with the
    // clip at 100 give -10 to 50.
    return Rect(bounds.xMin - at.x, bounds.yMin - at.y, bounds.xMax - at.x, bounds.yMax - at.y);
}

const char* HUDControlSWF::GetClipName() const
{
    if (m_clipBound && m_clip.getName().length() > 0)
        return m_clip.getName().c_str();
    const char* name = "";
    // The loop runs to the end, so the last child with a name decides. The answer is an empty
    // string, not null, when there is none.
    for (std::int32_t i = 0; i < m_childCount; ++i) {
        const char* answer = m_children[i]->GetClipName();
        if (answer && answer[0])
            name = answer;
    }
    return name;
}

void HUDControlSWF::SetScreenScale(Vector& scale, bool apply)
{
    // Forgetting the last position makes the next MoveClipTo write again, for any position other
    // than (0, 0), so the clip is placed under the new scale.
    m_clipPosition = Vector(0.0f, 0.0f);
    // Only a top-level HUD clip takes the screen scale: clips below another
    // clip are scaled with their parent clip.
    const Hud* hud = GetHud();
    if (apply && m_clipBound && hud && hud->IsTopLevelHudClip(m_clip.getParent())) {
        if (m_descriptor->keepScaleRatio)
            scale.X = scale.Y = std::min(scale.X, scale.Y);
        m_screenScale = scale;
        WriteClipScale();
    }
    for (std::int32_t i = 0; i < m_childCount; ++i)
        m_children[i]->SetScreenScale(scale, apply);
}

void HUDControlSWF::ScaleBy(float& factor, bool apply, bool recurse)
{
    // The base is told not to recurse because the loop below reaches the children; doing both
    // would scale them twice.
    HUDControl::ScaleBy(factor, apply, false);
    if (m_clipBound && apply)
        WriteClipScale();
    for (std::int32_t i = 0; i < m_childCount; ++i)
        m_children[i]->ScaleBy(factor, apply, recurse);
}

void HUDControlSWF::RestoreLayout(bool recurse)
{
    // The base restores this control alone, so its clip scale is written before the children are
    // handled.
    HUDControl::RestoreLayout(false);
    if (m_clipBound)
        WriteClipScale();
    if (recurse)
        for (std::int32_t i = 0; i < m_childCount; ++i)
            m_children[i]->RestoreLayout(true);
}

void HUDControlSWF::SetVisible(bool visible)
{
    // An unchanged value also stops here, so children shown or hidden on their own keep their
    // state.
    if (!m_descriptor->visibilityEnabled || visible == m_visible)
        return;
    m_visible = visible;
    RefreshVisibility();
    for (std::int32_t i = 0; i < m_childCount; ++i)
        m_children[i]->SetVisible(visible);
}

bool HUDControlSWF::ShowsOnThisScreen() const
{
    return m_editMode || !IsTouchControl() || TouchScreenPresent();
}

void HUDControlSWF::RefreshVisibility()
{
    if (!m_clipBound)
        return;
    // Opacity 0 hides the clip altogether, and so does having no state yet. The layout editor
    // still shows controls of the current game kind.
    if (m_visible && m_alpha > 0 && m_clipState >= 0)
        m_clip.setVisible(ShowsOnThisScreen());
    else
        m_clip.setVisible(m_editMode && BelongsToCurrentGameKind());
}

void HUDControlSWF::SetAlpha(std::int32_t alpha)
{
    // UpdateFade passes values as far as -1 and 256, which end at 0 and 255 here.
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == m_alpha)
        return;
    if (!m_clipBound) {
        m_alpha = alpha;
        for (std::int32_t i = 0; i < m_childCount; ++i)
            m_children[i]->SetAlpha(alpha);
        return;
    }
    const std::int32_t before = m_alpha;
    m_alpha = alpha;
    m_clip.setMember(vantle::String("_alpha"), vantle::ASValue(ClipAlpha(alpha, m_descriptor->ignoreHudOpacity)));
    // Visibility depends only on the opacity being above 0, so other changes need no refresh.
    if ((before > 0 && alpha == 0) || (before == 0 && alpha > 0))
        RefreshVisibility();
}

// Writes the opacity again although the control's own value is the same, which SetAlpha would
// skip. This is how a changed HUD opacity option reaches the clips.
void HUDControlSWF::ReapplyAlpha()
{
    if (m_clipBound) {
        m_clip.setMember(vantle::String("_alpha"),
                         vantle::ASValue(ClipAlpha(m_alpha, m_descriptor->ignoreHudOpacity)));
        return;
    }
    for (std::int32_t i = 0; i < m_childCount; ++i)
        m_children[i]->ReapplyAlpha();
}

HUDControl::Vector HUDControlSWF::HudToMovie(const Vector& point) const
{
    const Hud* hud = GetHud();
    const Vector k = MovieFactors(*this);
    // With origin (100, 0) and factor 2, point (30, 10) becomes (160, 20); MovieToHud takes the
    // origin off before dividing and returns (30, 10).
    return MovieOrigin(hud) + Vector(k.X * point.X, k.Y * point.Y);
}

HUDControl::Vector HUDControlSWF::MovieToHud(const Vector& point) const
{
    const Hud* hud = GetHud();
    const Vector k = MovieFactors(*this);
    const Vector relative = point - MovieOrigin(hud);
    return Vector(relative.X / k.X, relative.Y / k.Y);
}

HUDControl::Vector HUDControlSWF::ProjectNode(const zanith::scene::ISceneNode* node)
{
    const CustomSceneManager* scene = CustomSceneManager::s_instance;
    float out[2] = {-1.0f, -1.0f};
    if (!node || !scene || !scene->ProjectToScreen(node->getAbsolutePosition(), out, true))
        return Vector(-1.0f, -1.0f);
    return Vector(out[0], out[1]);
}
