/*
 * Keeps a tree of GUI rectangles laid out, drawn, hit-tested and searched. Layout runs downwards:
 * a change to DesiredRect leads to updateAbsolutePosition, which derives RelativeRect,
 * AbsoluteRect and the clipping rectangle from the parent's finished ones and then visits the
 * children. Events run upwards through OnEvent, while drawing, the time call and point or tab
 * searches run down the Children list. LastParentRect ties layouts together: it remembers the
 * parent as last seen, so each layout applies only the size change since then. Adding and removing
 * keep Children and Parent in step, and local references hold elements alive while the tree
 * changes under them.
 */
#include "zanith/gui/IGUIElement.h"

#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/saturate.h"
#include "zanith/io/IAttributes.h"
#include "zanith/io/truncateToInt.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace zanith {
namespace gui {

namespace {

// The subtraction runs in 64 bits because corners far apart overflow 32: from -2000000000 to
// 2000000000 is 4000000000. The result is negative when the corners are swapped.
std::int32_t elementWidthOf(const core::recti& r) { return saturate(std::int64_t(r.LowerRightCorner.X) - r.UpperLeftCorner.X); }

std::int32_t heightOf(const core::recti& r)
{
    return saturate(std::int64_t(r.LowerRightCorner.Y) - r.UpperLeftCorner.Y);
}

core::recti moved(const core::recti& r, const core::vector2di& by)
{
    return core::recti(saturate(std::int64_t(r.UpperLeftCorner.X) + by.X),
                       saturate(std::int64_t(r.UpperLeftCorner.Y) + by.Y),
                       saturate(std::int64_t(r.LowerRightCorner.X) + by.X),
                       saturate(std::int64_t(r.LowerRightCorner.Y) + by.Y));
}

// A coordinate over an extent of 0 has no fraction: 0 instead of infinity.
float fractionOf(std::int32_t coordinate, std::int32_t extent)
{
    return extent != 0 ? float(coordinate) / float(extent) : 0.0f;
}

// The edge's new desired coordinate under its alignment.
std::int32_t alignedEdge(std::int32_t edge, std::int32_t alignment, std::int32_t change, float extent, float fraction)
{
    // With a parent growing from 200 to 260, change is 60: a lower-right edge at 190 goes to 250,
    // a centred one at 100 to 130, and a scaled one with fraction 0.5 to 130 whatever its old
    // value. Halving drops the odd pixel, so a change of 5 moves a centred edge by 2.
    switch (alignment) {
    case EGUIA_LOWERRIGHT:
        return saturate(std::int64_t(edge) + change);
    case EGUIA_CENTER:
        return saturate(std::int64_t(edge) + change / 2);
    case EGUIA_SCALE:
        return io::truncateToInt(extent * fraction);
    default:
        return edge;
    }
}

// Rounds down on both sides of zero: -0.5 becomes -1, where truncation alone would give 0.
std::int32_t floorToInt(float value) { return io::truncateToInt(std::floor(value)); }

} // namespace

IGUIElement::IGUIElement(EGUI_ELEMENT_TYPE type, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                         const core::recti& rectangle)
    : RelativeRect(rectangle), AbsoluteRect(rectangle), AbsoluteClippingRect(rectangle), DesiredRect(rectangle),
      ID(id), Environment(environment), Type(type)
{
    if (!parent)
        return;
    // The temporary reference must not destroy the element when it goes,
    // whatever the parent did with it.
    grab();
    parent->addChild(IGUIElementPtr(this));
    releaseReference();

    // The first layout is done by hand, without alignment or size limits: a rectangle at (10, 5)
    // in a parent at (100, 50) lands at (110, 55). Recording the parent's present rectangle makes
    // the next updateAbsolutePosition see no size change, so aligned edges stay where the creator
    // put them.
    LastParentRect = parent->AbsoluteRect;
    AbsoluteRect = moved(RelativeRect, parent->AbsoluteRect.UpperLeftCorner);
    AbsoluteClippingRect = AbsoluteRect;
    AbsoluteClippingRect.clipAgainst(parent->AbsoluteClippingRect);
}

IGUIElement::~IGUIElement()
{
    // Children held elsewhere outlive this element, and their Parent is a plain pointer that would
    // be left dangling.
    for (const IGUIElementPtr& child : Children)
        child->Parent = nullptr;
    Children.clear();
}

bool IGUIElement::sendToParent(std::int32_t kind)
{
    if (!Parent)
        return false;
    // The event goes straight to the parent's OnEvent, so this element's own handler does not see
    // its own notice.
    CGUIEvent event;
    event.Caller = this;
    event.Element = nullptr;
    event.EventType = kind;
    return Parent->OnEvent(event);
}

bool IGUIElement::OnEvent(const brum::CoreEvent& event)
{
    if (!Environment)
        return false;
    // The parent may remove this element while it handles the event.
    const IGUIElementPtr self(this);
    IGUIElement* parent = Parent;
    return parent ? parent->OnEvent(event) : false;
}

void IGUIElement::updateAbsolutePosition()
{
    core::recti parentRect(0, 0, 0, 0);
    core::recti clip;
    if (Parent) {
        parentRect = Parent->AbsoluteRect;
        // An unclipped element is still bounded by the clipping rectangle of the topmost ancestor;
        // only the ancestors in between stop cutting it off.
        if (NoClip) {
            const IGUIElement* top = Parent;
            while (top->Parent)
                top = top->Parent;
            clip = top->AbsoluteClippingRect;
        } else {
            clip = Parent->AbsoluteClippingRect;
        }
    }

    const std::int32_t parentWidth = elementWidthOf(parentRect);
    const std::int32_t parentHeight = heightOf(parentRect);
    // Only a change of the parent's size counts here. A parent that merely moved gives 0, and its
    // new position enters later through AbsoluteRect.
    const std::int32_t dx = saturate(std::int64_t(parentWidth) - elementWidthOf(LastParentRect));
    const std::int32_t dy = saturate(std::int64_t(parentHeight) - heightOf(LastParentRect));
    // The extent is read only for scaled edges, so 0 stands in when neither edge of the axis is
    // scaled.
    const float fw = (AlignLeft == EGUIA_SCALE || AlignRight == EGUIA_SCALE) ? float(parentWidth) : 0.0f;
    const float fh = (AlignTop == EGUIA_SCALE || AlignBottom == EGUIA_SCALE) ? float(parentHeight) : 0.0f;

    DesiredRect.UpperLeftCorner.X =
        alignedEdge(DesiredRect.UpperLeftCorner.X, AlignLeft, dx, fw, ScaleRect.UpperLeftCorner.X);
    DesiredRect.LowerRightCorner.X =
        alignedEdge(DesiredRect.LowerRightCorner.X, AlignRight, dx, fw, ScaleRect.LowerRightCorner.X);
    DesiredRect.UpperLeftCorner.Y =
        alignedEdge(DesiredRect.UpperLeftCorner.Y, AlignTop, dy, fh, ScaleRect.UpperLeftCorner.Y);
    DesiredRect.LowerRightCorner.Y =
        alignedEdge(DesiredRect.LowerRightCorner.Y, AlignBottom, dy, fh, ScaleRect.LowerRightCorner.Y);

    // The size limits act on this copy and leave DesiredRect alone. An element held at its minimum
    // in a small parent therefore gets its wanted size back when the parent grows again.
    RelativeRect = DesiredRect;
    // Both limits are tested against the wanted size measured here, and they move the lower right
    // corner while the upper left stays. A width of 30 at X 10 with a minimum of 50 ends at X 60.
    // A maximum of 0 means no limit.
    const std::int32_t w = elementWidthOf(RelativeRect);
    const std::int32_t h = heightOf(RelativeRect);
    core::vector2di& ul = RelativeRect.UpperLeftCorner;
    core::vector2di& lr = RelativeRect.LowerRightCorner;
    if (w < MinSize.Width)
        lr.X = saturate(std::int64_t(ul.X) + MinSize.Width);
    if (h < MinSize.Height)
        lr.Y = saturate(std::int64_t(ul.Y) + MinSize.Height);
    if (MaxSize.Width != 0 && w > MaxSize.Width)
        lr.X = saturate(std::int64_t(ul.X) + MaxSize.Width);
    if (MaxSize.Height != 0 && h > MaxSize.Height)
        lr.Y = saturate(std::int64_t(ul.Y) + MaxSize.Height);
    RelativeRect.repair();

    AbsoluteRect = moved(RelativeRect, parentRect.UpperLeftCorner);
    // Without a parent the element is its own clipping area, so clipping takes nothing away.
    if (!Parent)
        clip = AbsoluteRect;
    AbsoluteClippingRect = AbsoluteRect;
    if (!IgnoreAllClipping)
        AbsoluteClippingRect.clipAgainst(clip);
    // Without this the same size change would be applied again at the next layout, and aligned
    // edges would drift.
    LastParentRect = parentRect;

    // This comes last because each child reads this element's absolute and clipping rectangles.
    // The index and the local reference keep the walk valid if an overridden update changes the
    // list.
    for (std::size_t i = 0; i < Children.size(); ++i) {
        const IGUIElementPtr child = Children[i];
        child->updateAbsolutePosition();
    }
}

// Tests the clipped rectangle, so a part cut off by an ancestor cannot be hit.
bool IGUIElement::isPointInside(const core::vector2di& point) const { return AbsoluteClippingRect.isPointInside(point); }

void IGUIElement::addChild(const IGUIElementPtr& child)
{
    // Adopting itself or an ancestor would close a loop that every walk of
    // the tree would follow for ever.
    if (!child || child->isMyChild(this))
        return;
    // The old parent's list may hold the last reference, and child may even be an entry of that
    // list, so a separate reference must exist before remove runs.
    const IGUIElementPtr held(child);
    held->remove();
    // The position is taken as relative to the new parent at its present size, so the next layout
    // does not shift edges by the difference between the old and new parents. No layout happens
    // here. Adding a present child again moves it to the end of the list, on top of its siblings.
    held->LastParentRect = AbsoluteRect;
    held->Parent = this;
    Children.push_back(held);
}

void IGUIElement::removeChild(const IGUIElementPtr& child)
{
    const auto entry = std::find(Children.begin(), Children.end(), child);
    if (entry == Children.end())
        return;
    (*entry)->Parent = nullptr;
    // The entry may hold the last reference: the list no longer names the
    // child when it goes.
    const IGUIElementPtr last = std::move(*entry);
    Children.erase(entry);
}

void IGUIElement::remove()
{
    if (!Parent)
        return;
    // Keeps the element alive until removeChild has returned, even when the parent held the only
    // other reference.
    const IGUIElementPtr self(this);
    Parent->removeChild(self);
}

void IGUIElement::draw()
{
    if (!IsVisible || !Environment)
        return;
    // A child's draw may add or remove siblings, which would invalidate an iterator. The size is
    // read afresh on each pass and the reference keeps the current child alive through its call.
    for (std::size_t i = 0; i < Children.size(); ++i) {
        const IGUIElementPtr child = Children[i];
        child->draw();
    }
}

void IGUIElement::onPostRender(std::uint32_t time)
{
    if (!IsVisible)
        return;
    for (std::size_t i = 0; i < Children.size(); ++i) {
        const IGUIElementPtr child = Children[i];
        child->onPostRender(time);
    }
}

// Offsets the wanted rectangle rather than RelativeRect, so a size forced by the limits does not
// become the wanted size.
void IGUIElement::move(const core::vector2di& offset) { setRelativePosition(moved(DesiredRect, offset)); }

void IGUIElement::setText(const wchar_t* text) { Text = text ? text : L""; }

void IGUIElement::setText(const std::string& text)
{
    Text.clear();
    Text.reserve(text.size());
    // Bytes up to 127 keep their value; byte 0xE9 is widened from -23, not from 233.
    for (const char c : text)
        Text.push_back(static_cast<wchar_t>(static_cast<signed char>(c)));
}

void IGUIElement::setToolTipText(const wchar_t* text) { ToolTipText = text ? text : L""; }

void IGUIElement::setName(const char* name) { Name = name ? name : ""; }

bool IGUIElement::bringToFront(const IGUIElementPtr& child)
{
    const auto entry = std::find(Children.begin(), Children.end(), child);
    if (entry == Children.end())
        return false;
    // Holds the child while it is out of the list. Parent needs no change, as the child returns to
    // the same list.
    const IGUIElementPtr held = std::move(*entry);
    Children.erase(entry);
    Children.push_back(held);
    return true;
}

IGUIElementPtr IGUIElement::getElementFromId(std::int32_t id, bool searchChildren) const
{
    // Each child's whole subtree is searched before the next sibling, so a deep match under the
    // first child wins over the second child itself. With duplicate ids the list order decides,
    // and bringToFront can change the answer.
    for (const IGUIElementPtr& child : Children) {
        if (child->getID() == id)
            return child;
        if (searchChildren) {
            if (IGUIElementPtr found = child->getElementFromId(id, true))
                return found;
        }
    }
    return nullptr;
}

void IGUIElement::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions*) const
{
    if (!out)
        return;
    out->addInt("Id", ID, false);
    out->addString("Name", Name.c_str(), false);
    out->addStringW("Caption", getText(), false);
    // The wanted rectangle is stored, not the one after size limits, so reading it back restores
    // the same wish.
    out->addRect("Rect", DesiredRect, false);
    out->addVector2DI("MinSize", core::vector2di(MinSize.Width, MinSize.Height), false);
    out->addVector2DI("MaxSize", core::vector2di(MaxSize.Width, MaxSize.Height), false);
    out->addBool("NoClip", NoClip, false);
    out->addBool("IgnoreAllClipping", IgnoreAllClipping, false);
    const char* const* names = getAlignmentNames();
    out->addEnumByIndex("LeftAlign", AlignLeft, names, false);
    out->addEnumByIndex("RightAlign", AlignRight, names, false);
    out->addEnumByIndex("TopAlign", AlignTop, names, false);
    out->addEnumByIndex("BottomAlign", AlignBottom, names, false);
    out->addBool("Visible", IsVisible, false);
    out->addBool("Enabled", IsEnabled, false);
    out->addBool("TabStop", IsTabStop, false);
    out->addBool("TabGroup", IsTabGroup, false);
    out->addInt("TabOrder", TabOrder, false);
}

void IGUIElement::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions*)
{
    if (!in)
        return;
    setID(in->getInt("Id"));
    setName(in->getString("Name").c_str());
    setText(in->getStringW("Caption").c_str());
    setVisible(in->getBool("Visible"));
    setEnabled(in->getBool("Enabled"));
    IsTabStop = in->getBool("TabStop");
    IsTabGroup = in->getBool("TabGroup");
    TabOrder = in->getInt("TabOrder");

    const core::vector2di maxSize = in->getVector2DI("MaxSize");
    MaxSize = core::dimension2di(maxSize.X, maxSize.Y);
    updateAbsolutePosition();
    const core::vector2di minSize = in->getVector2DI("MinSize");
    // A minimum below 1 is raised to 1 on each axis: a stored (0, -4) becomes (1, 1).
    MinSize = core::dimension2di(std::max(minSize.X, 1), std::max(minSize.Y, 1));
    updateAbsolutePosition();

    NoClip = in->getBool("NoClip");
    IgnoreAllClipping = in->getBool("IgnoreAllClipping");
    const char* const* names = getAlignmentNames();
    setAlignment(in->getEnumIndex("LeftAlign", names), in->getEnumIndex("RightAlign", names),
                 in->getEnumIndex("TopAlign", names), in->getEnumIndex("BottomAlign", names));
    // The rectangle comes last because setRelativePosition derives the scale fractions under the
    // alignments just read. It also overwrites whatever the layouts above did to DesiredRect.
    setRelativePosition(in->getRect("Rect"));
}

// An edge at 50 in a parent 200 wide gets the fraction 0.25, which puts it at 75 once the parent
// is 300 wide. Edges with other alignments keep their old fraction, which layout does not read.
void IGUIElement::updateScaleFractions(const core::recti& r)
{
    if (!Parent)
        return;
    const std::int32_t w = elementWidthOf(Parent->AbsoluteRect);
    const std::int32_t h = heightOf(Parent->AbsoluteRect);
    if (AlignLeft == EGUIA_SCALE)
        ScaleRect.UpperLeftCorner.X = fractionOf(r.UpperLeftCorner.X, w);
    if (AlignRight == EGUIA_SCALE)
        ScaleRect.LowerRightCorner.X = fractionOf(r.LowerRightCorner.X, w);
    if (AlignTop == EGUIA_SCALE)
        ScaleRect.UpperLeftCorner.Y = fractionOf(r.UpperLeftCorner.Y, h);
    if (AlignBottom == EGUIA_SCALE)
        ScaleRect.LowerRightCorner.Y = fractionOf(r.LowerRightCorner.Y, h);
}

void IGUIElement::setRelativePosition(const core::recti& rectangle)
{
    // The fractions must be renewed before the layout, which would otherwise pull scaled edges
    // back to their old place.
    updateScaleFractions(rectangle);
    DesiredRect = rectangle;
    updateAbsolutePosition();
}

void IGUIElement::setRelativePositionProportional(const core::rectf& fractions)
{
    if (!Parent)
        return;
    const float w = float(elementWidthOf(Parent->AbsoluteRect));
    const float h = float(heightOf(Parent->AbsoluteRect));
    DesiredRect = core::recti(floorToInt(w * fractions.UpperLeftCorner.X), floorToInt(h * fractions.UpperLeftCorner.Y),
                              floorToInt(w * fractions.LowerRightCorner.X), floorToInt(h * fractions.LowerRightCorner.Y));
    // The given fractions are kept as they are instead of being derived from the rounded pixels:
    // 0.5 of a width of 201 is pixel 100, and 100 / 201 would come back as slightly less than 0.5.
    ScaleRect = fractions;
    updateAbsolutePosition();
}

void IGUIElement::setAlignment(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom)
{
    AlignLeft = left;
    AlignRight = right;
    AlignTop = top;
    AlignBottom = bottom;
    // Taking the fractions from the current wanted rectangle lets an edge switched to scaling stay
    // in place. The new rules apply from the next layout on.
    updateScaleFractions(DesiredRect);
}

// Children are asked from the last to the first, so the one drawn on top wins, and before the
// element's own rectangle is tested. A child reaching outside its parent can thus still be hit.
IGUIElementPtr IGUIElement::getElementFromPoint(const core::vector2di& point)
{
    if (!IsVisible)
        return nullptr;
    // Hit testing calls nothing that changes the tree: no reference is taken
    // on the way down.
    for (std::size_t i = Children.size(); i-- > 0;) {
        if (IGUIElementPtr target = Children[i]->getElementFromPoint(point))
            return target;
    }
    return isPointInside(point) ? IGUIElementPtr(this) : nullptr;
}

// Climbs from element through its parents, so the cost is the depth of the tree and not its size.
// Null gives false.
bool IGUIElement::isMyChild(const IGUIElement* element) const
{
    for (const IGUIElement* e = element; e; e = e->Parent) {
        if (e == this)
            return true;
    }
    return false;
}

IGUIElementPtr IGUIElement::getTabGroup()
{
    for (IGUIElement* e = this; e; e = e->Parent) {
        if (e->IsTabGroup)
            return e;
    }
    return nullptr;
}

bool IGUIElement::getNextElement(std::int32_t startOrder, bool reverse, bool group, IGUIElementPtr& first,
                                 IGUIElementPtr& closest, bool includeInvisible) const
{
    // A reverse search from -1 would want order -2, which is replaced by a very high one. Unless a
    // stop has exactly that order, the walk covers the tree and leaves the highest order in first.
    std::int32_t wanted = saturate(std::int64_t(startOrder) + (reverse ? -1 : 1));
    if (wanted == -2)
        wanted = 1073741824;

    for (std::size_t i = 0; i < Children.size(); ++i) {
        const IGUIElementPtr child = Children[i];
        // A skipped child takes its subtree with it. A search for ordinary stops therefore stays
        // out of nested tab groups, which number their stops separately.
        if ((!child->isVisible() && !includeInvisible) || (!group && child->IsTabGroup))
            continue;
        if (child->IsTabStop && child->IsTabGroup == group) {
            const std::int32_t order = child->TabOrder;
            if (order == wanted) {
                closest = child;
                return true;
            }
            // Going forward from 3 over the orders 1, 7, 5, 9, no stop has the wanted 4: closest
            // becomes 7 and then 5, while first stays at 1.
            if (closest) {
                const std::int32_t near = closest->TabOrder;
                if ((!reverse && startOrder < order && order < near) || (reverse && near < order && order < startOrder))
                    closest = child;
            } else if ((!reverse && order > startOrder) || (reverse && order < startOrder)) {
                closest = child;
            }
            if (!first || (!reverse && order < first->TabOrder) || (reverse && order > first->TabOrder))
                first = child;
        }
        // The same first and closest are handed down, so the candidates are compared across the
        // whole subtree and not per level.
        if (child->getNextElement(startOrder, reverse, group, first, closest, false))
            return true;
    }
    return false;
}

void IGUIElement::setTabOrder(std::int32_t index)
{
    if (index >= 0) {
        TabOrder = index;
        return;
    }
    // The old order is cleared before the search, as the element may be found by it and a high old
    // value would count as the highest.
    TabOrder = 0;
    IGUIElementPtr scope = getTabGroup();
    // A tab group is its own nearest group, so its order is sought among the groups of the whole
    // tree, starting at the top. An ordinary stop is ranked within its nearest group only.
    if (IsTabGroup && scope) {
        while (scope->Parent)
            scope = scope->Parent;
    }
    if (!scope)
        return;
    IGUIElementPtr first;
    IGUIElementPtr closest;
    scope->getNextElement(-1, true, IsTabGroup, first, closest, true);
    // With stops at 0 and 3 the new order is 4. When the search finds none, the order stays 0.
    if (first)
        TabOrder = saturate(std::int64_t(first->TabOrder) + 1);
}

void IGUIElement::forgetEnvironment()
{
    // From here on the base draw and OnEvent return early for this element. The whole subtree is
    // visited because each element keeps its own pointer.
    Environment = nullptr;
    for (const IGUIElementPtr& child : Children)
        child->forgetEnvironment();
}

} // namespace gui
} // namespace zanith
