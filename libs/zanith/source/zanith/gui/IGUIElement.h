#pragma once

#include "zanith/core/dimension2d.h"
#include "zanith/core/rect.h"
#include "zanith/gui/EGUIAlignment.h"
#include "zanith/gui/EGUIElementTypes.h"
#include "zanith/io/IAttributeExchangingObject.h"

#include "brum/EventReceiver.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace gui {

class CGUIEnvironment;
class IGUIEnvironment;
class IGUIElement;

using IGUIElementPtr = boost::intrusive_ptr<IGUIElement>;

// A rectangle in the GUI's tree: the parent, the children in drawing order
// (the last is drawn on top and hit first), the position relative to the
// parent with the rules by which each edge follows a parent that changes
// size, size limits, and the derived absolute and clipping rectangles.
// Drawing and the per-frame time call pass down to visible children; events
// an element does not handle climb to its parent and on to the environment.
// Elements are shared through one reference count: the parent's list holds
// each child, the parent pointer holds nothing. Main thread only.
class IGUIElement : public brum::EventReceiver, public virtual io::IAttributeExchangingObject
{
public:
    // Adopted by parent (when given), which then holds the one lasting
    // reference; without a parent the count stays 0 and the creator takes
    // the first reference.
    IGUIElement(EGUI_ELEMENT_TYPE type, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                const core::recti& rectangle);
    // Detaches the children (they survive when held elsewhere).
    ~IGUIElement() override;

    // Passes the event to the parent; false without one. An element without
    // an environment handles nothing.
    bool OnEvent(const brum::CoreEvent& event) override;

    // Recomputes the relative, absolute and clipping rectangles from the
    // parent and the alignment rules, then those of every child.
    virtual void updateAbsolutePosition();
    // Within the clipping rectangle, edges included.
    virtual bool isPointInside(const core::vector2di& point) const;
    // Adopts child, taking it from its old parent. A null child, the element
    // itself or one of its ancestors (which would make a cycle) is refused.
    virtual void addChild(const IGUIElementPtr& child);
    virtual void removeChild(const IGUIElementPtr& child);
    virtual void remove();
    virtual void draw();
    virtual void onPostRender(std::uint32_t time);
    virtual void move(const core::vector2di& offset);
    virtual bool isVisible() const { return IsVisible; }
    virtual void setVisible(bool visible) { IsVisible = visible; }
    virtual bool isSubElement() const { return IsSubElement; }
    virtual void setSubElement(bool subElement) { IsSubElement = subElement; }
    virtual bool isEnabled() const { return IsEnabled; }
    virtual void setEnabled(bool enabled) { IsEnabled = enabled; }
    virtual void setText(const wchar_t* text);
    // One wide character per byte, each byte widened as a signed 8-bit value.
    virtual void setText(const std::string& text);
    virtual const wchar_t* getText() const { return Text.c_str(); }
    virtual void setToolTipText(const wchar_t* text);
    virtual const std::wstring& getToolTipText() const { return ToolTipText; }
    virtual std::int32_t getID() const { return ID; }
    virtual void setID(std::int32_t id) { ID = id; }
    virtual const char* getName() const { return Name.c_str(); }
    virtual void setName(const char* name);
    // Moves child to the end of the list; false when it is not a child.
    virtual bool bringToFront(const IGUIElementPtr& child);
    virtual const std::vector<IGUIElementPtr>& getChildren() const { return Children; }
    // Depth-first pre-order over the descendants, the element itself excluded.
    virtual IGUIElementPtr getElementFromId(std::int32_t id, bool searchChildren = false) const;
    virtual const char* getTypeName() const { return getElementTypeName(Type); }
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    void setRelativePosition(const core::recti& rectangle);
    // Fractions of the parent's size; nothing without a parent.
    void setRelativePositionProportional(const core::rectf& fractions);
    void setAlignment(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom);
    // The topmost visible element under point, possibly this one; null when
    // none (an invisible element hides its whole subtree).
    IGUIElementPtr getElementFromPoint(const core::vector2di& point);
    // Whether element is this one or lies below it.
    bool isMyChild(const IGUIElement* element) const;
    // The nearest tab group at or above the element.
    IGUIElementPtr getTabGroup();
    // The tab-navigation search over the subtree: true at once when a stop of
    // the wanted order is found (in closest); otherwise first holds the lowest
    // order (the highest when reverse) and closest the nearest one after
    // startOrder in the direction of travel.
    bool getNextElement(std::int32_t startOrder, bool reverse, bool group, IGUIElementPtr& first,
                        IGUIElementPtr& closest, bool includeInvisible = false) const;
    // A negative index asks for the order after the highest of its kind in
    // the element's tab group.
    void setTabOrder(std::int32_t index);
    // Whether tab navigation stops at the element; the parts of composite
    // elements leave it.
    void setTabStop(bool tabStop) { IsTabStop = tabStop; }

    IGUIElement* getParent() const { return Parent; }
    EGUI_ELEMENT_TYPE getType() const { return Type; }
    const core::recti& getRelativePosition() const { return RelativeRect; }
    const core::recti& getAbsolutePosition() const { return AbsoluteRect; }
    const core::recti& getAbsoluteClippingRect() const { return AbsoluteClippingRect; }
    IGUIEnvironment* getEnvironment() const { return Environment; }

protected:
    // Tells the parent, when there is one, of a user action: a GUI event of
    // kind (EGUI_EVENT_TYPE) with this element as its caller and no other
    // element. The parent's answer; false without a parent.
    bool sendToParent(std::int32_t kind);

    std::vector<IGUIElementPtr> Children;
    std::string Name;
    IGUIElement* Parent = nullptr;
    core::recti RelativeRect;
    core::recti AbsoluteRect;
    core::recti AbsoluteClippingRect;
    core::recti DesiredRect;
    core::recti LastParentRect;
    core::rectf ScaleRect;
    core::dimension2di MaxSize{0, 0};
    core::dimension2di MinSize{1, 1};
    bool IsVisible = true;
    bool IsEnabled = true;
    bool IsSubElement = false;
    bool NoClip = false;
    bool IgnoreAllClipping = false;
    std::wstring Text;
    std::wstring ToolTipText;
    std::int32_t ID;
    bool IsTabStop = false;
    std::int32_t TabOrder = -1;
    bool IsTabGroup = false;
    std::int32_t AlignLeft = EGUIA_UPPERLEFT;
    std::int32_t AlignRight = EGUIA_UPPERLEFT;
    std::int32_t AlignTop = EGUIA_UPPERLEFT;
    std::int32_t AlignBottom = EGUIA_UPPERLEFT;
    IGUIEnvironment* Environment;
    EGUI_ELEMENT_TYPE Type;

private:
    friend class CGUIEnvironment;

    // The environment goes away before elements that others still hold:
    // they and their subtrees forget it.
    void forgetEnvironment();
    // Scale fractions of the edges aligned with "scale", from r over the
    // parent's size (0 for a parent without width or height).
    void updateScaleFractions(const core::recti& r);
};

} // namespace gui
} // namespace zanith
