/*
 * Tests the behaviour shared by all elements, using GuiTestElement children in a tree under an 800
 * by 600 root. The tests cover placement against a parent (alignment, proportions, size limits,
 * clipping), the tree itself (adoption, removal, hit testing, searches, tab order) and the
 * attributes an element writes and reads back. Most expected rectangles follow from the parent's
 * rectangle by simple arithmetic, so changing a parent's numbers means working out the child's
 * again. Elements are created with plain pointers that stay valid only while the tree, or a
 * counted pointer in the test, holds them.
 */
#include "GuiRig.h"
#include "GuiTestElement.h"

#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

#include <climits>

using namespace zanith;
using zanith::test::GuiTestElement;

namespace {

struct GUIElementTest : ::testing::Test
{
    // A child of the root with a parent of its own, so that the parent can be resized.
    GuiTestElement* add(gui::IGUIElement* parent, const core::recti& r, std::int32_t id = -1)
    {
        // The new element enters the parent's list during construction and that list keeps it
        // alive; the returned pointer owns nothing.
        return new GuiTestElement(rig.environment.get(), parent, r, id);
    }

    test::GuiRig rig{800, 600};
};

TEST_F(GUIElementTest, EdgesFollowAParentThatGrows)
{
    // The parent grows by 10, from 200 to 210. An edge tied to the upper left stays at 150, one
    // tied to the lower right moves by the full 10 to 160, and a centred one moves by half, to
    // 155.
    const struct
    {
        std::int32_t alignment;
        std::int32_t expectedRight;
    } cases[] = {
        {gui::EGUIA_UPPERLEFT, 150},
        {gui::EGUIA_LOWERRIGHT, 160},
        {gui::EGUIA_CENTER, 155},
    };
    for (const auto& c : cases) {
        GuiTestElement* parent = add(rig.root(), core::recti(0, 0, 200, 100));
        GuiTestElement* child = add(parent, core::recti(50, 10, 150, 20));
        // The arguments are left, right, top, bottom. Only the right edge varies, so the other
        // three must keep their numbers in every case.
        child->setAlignment(gui::EGUIA_UPPERLEFT, c.alignment, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
        parent->setRelativePosition(core::recti(0, 0, 210, 100));
        EXPECT_EQ(child->getRelativePosition(), core::recti(50, 10, c.expectedRight, 20)) << c.alignment;
        // The parent sits at the origin, so absolute and relative rectangles are the same.
        EXPECT_EQ(child->getAbsolutePosition(), core::recti(50, 10, c.expectedRight, 20));
    }

    GuiTestElement* parent = add(rig.root(), core::recti(0, 0, 400, 100));
    GuiTestElement* scaled = add(parent, core::recti(0, 0, 10, 10));
    scaled->setAlignment(gui::EGUIA_UPPERLEFT, gui::EGUIA_SCALE, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
    // Fractions of the parent: 0.25 of 400 gives 100 and 0.5 of 100 gives 50.
    scaled->setRelativePositionProportional(core::rectf(0.0f, 0.0f, 0.25f, 0.5f));
    EXPECT_EQ(scaled->getRelativePosition(), core::recti(0, 0, 100, 50));
    parent->setRelativePosition(core::recti(0, 0, 800, 100));
    // The right edge keeps its fraction when the parent widens: 0.25 of 800 is 200.
    EXPECT_EQ(scaled->getRelativePosition().LowerRightCorner.X, 200);
}

TEST_F(GUIElementTest, SizeLimits)
{
    // 5 wide, below the minimum of 20 set next. The upper left corner stays and the right edge
    // moves out from 15 to 10 + 20 = 30.
    GuiTestElement* e = add(rig.root(), core::recti(10, 10, 15, 20));
    e->setMinSize(20, 1);
    e->updateAbsolutePosition();
    EXPECT_EQ(e->getRelativePosition(), core::recti(10, 10, 30, 20));
    // The desired rectangle keeps the size asked for.
    EXPECT_EQ(e->desired(), core::recti(10, 10, 15, 20));

    e->setMinSize(1, 1);
    // A maximum of 0 on an axis switches that limit off; it does not shrink the element to
    // nothing.
    e->setMaxSize(0, 0); // no limit
    e->setRelativePosition(core::recti(0, 0, 700, 500));
    EXPECT_EQ(e->getRelativePosition(), core::recti(0, 0, 700, 500));

    // Both limits on one axis: the maximum wins.
    e->setMinSize(50, 1);
    e->setMaxSize(30, 0);
    // 40 wide is raised to 50 by the minimum and then cut to 30 by the maximum, so the result
    // shows which limit is applied last.
    e->setRelativePosition(core::recti(0, 0, 40, 10));
    EXPECT_EQ(e->getRelativePosition(), core::recti(0, 0, 30, 10));

    // A limit that turns the rectangle over is repaired.
    e->setMinSize(1, 1);
    e->setMaxSize(-5, 0);
    // The width is limited to -5, which puts the right edge at 20 - 5 = 15, left of the left edge
    // at 20. The two are swapped, giving 15 to 20.
    e->setRelativePosition(core::recti(20, 0, 40, 10));
    EXPECT_EQ(e->getRelativePosition(), core::recti(15, 0, 20, 10));
}

TEST_F(GUIElementTest, Clipping)
{
    GuiTestElement* parent = add(rig.root(), core::recti(100, 100, 200, 200));
    // Reaches 50 past the parent's right and bottom edges: absolute 150 to 250, cut to 200 by the
    // parent.
    GuiTestElement* partly = add(parent, core::recti(50, 50, 150, 150));
    partly->updateAbsolutePosition();
    EXPECT_EQ(partly->getAbsolutePosition(), core::recti(150, 150, 250, 250));
    EXPECT_EQ(partly->getAbsoluteClippingRect(), core::recti(150, 150, 200, 200));

    partly->setNoClip(true);
    // The absolute right and bottom edges are now 100 + 800 = 900. Without the parent's clipping
    // only the root's 800 by 600 cuts them.
    partly->setRelativePosition(core::recti(50, 50, 800, 800));
    EXPECT_EQ(partly->getAbsoluteClippingRect(), core::recti(150, 150, 800, 600)); // the root's only

    // Drops the root's limit too, so the clipping rectangle equals the absolute one.
    partly->setIgnoreAllClipping(true);
    partly->updateAbsolutePosition();
    EXPECT_EQ(partly->getAbsoluteClippingRect(), core::recti(150, 150, 900, 900));

    // Starts at 100 + 150 = 250, wholly right of the parent's edge at 200. Clipping collapses it
    // to a rectangle of no width on that edge and must not leave a reversed one.
    GuiTestElement* outside = add(parent, core::recti(150, 20, 180, 40));
    outside->updateAbsolutePosition();
    EXPECT_EQ(outside->getAbsoluteClippingRect(), core::recti(200, 120, 200, 140));
    // The hit test uses the clipped rectangle and counts its edges as inside, so even a width of 0
    // catches points at x = 200.
    EXPECT_TRUE(outside->isPointInside(core::vector2di(200, 130)));
    EXPECT_FALSE(outside->isPointInside(core::vector2di(201, 130)));
}

TEST_F(GUIElementTest, HostilePositionsSaturate)
{
    // A parent without width makes no fraction; huge and non-finite values
    // never overflow or reach an integer conversion unchecked.
    GuiTestElement* flat = add(rig.root(), core::recti(0, 0, 0, 0));
    GuiTestElement* child = add(flat, core::recti(5, 5, 10, 10));
    child->setAlignment(gui::EGUIA_SCALE, gui::EGUIA_SCALE, gui::EGUIA_SCALE, gui::EGUIA_SCALE);
    // With nothing to divide by, each edge takes fraction 0 and lands at 0; the minimum size then
    // makes the result 1 by 1.
    child->setRelativePosition(core::recti(5, 5, 10, 10));
    EXPECT_EQ(child->getRelativePosition(), core::recti(0, 0, 1, 1));

    // The width of this rectangle, INT_MAX - INT_MIN, does not fit in an int.
    GuiTestElement* wide = add(rig.root(), core::recti(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    wide->updateAbsolutePosition();
    GuiTestElement* inner = add(wide, core::recti(INT_MAX - 1, 0, INT_MAX, 1));
    // Fractions far beyond the int range and a NaN, followed by a move by the largest offset. Only
    // the validity of the result is checked, since the exact numbers are not part of the rule.
    inner->setRelativePositionProportional(core::rectf(-1e30f, 0.0f, 1e30f, __builtin_nanf("")));
    inner->move(core::vector2di(INT_MAX, INT_MAX));
    EXPECT_TRUE(inner->getRelativePosition().isValid());
}

TEST_F(GUIElementTest, ChildrenAndCycles)
{
    // The chain is a, then b inside a, then c inside b, so a is an ancestor of c and adopting it
    // would close a loop.
    GuiTestElement* a = add(rig.root(), core::recti(0, 0, 100, 100));
    GuiTestElement* b = add(a, core::recti(0, 0, 50, 50));
    GuiTestElement* c = add(b, core::recti(0, 0, 10, 10));
    // Adopting itself or an ancestor is refused.
    c->addChild(a);
    // Refusal changes nothing: the parents and the empty child list stay as they were.
    c->addChild(c);
    EXPECT_EQ(a->getParent(), rig.root());
    EXPECT_EQ(c->getParent(), b);
    EXPECT_TRUE(c->getChildren().empty());

    // Moving takes the child from its old parent.
    a->addChild(c);
    EXPECT_EQ(c->getParent(), a);
    EXPECT_TRUE(b->getChildren().empty());
    // b and c are now siblings under a.
    ASSERT_EQ(a->getChildren().size(), 2u);

    // A child held elsewhere survives its parent as a detached element.
    const gui::IGUIElementPtr kept(c);
    // The tree held the last reference to a. As a goes, c loses its parent pointer and its share
    // of the count, leaving the 1 held by kept.
    a->remove();
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_EQ(c->getReferenceCount(), 1);
    c->draw(); // still has its environment here: draws nothing below it
}

TEST_F(GUIElementTest, HitTestingAndSearches)
{
    // first and second overlap between 50 and 100, and second and deep share id 2, so a search has
    // to show by its result where it started.
    GuiTestElement* first = add(rig.root(), core::recti(0, 0, 100, 100), 1);
    GuiTestElement* second = add(rig.root(), core::recti(50, 50, 150, 150), 2);
    GuiTestElement* deep = add(first, core::recti(0, 0, 10, 10), 2);
    GuiTestElement* deeper = add(deep, core::recti(0, 0, 5, 5), 3);
    const core::vector2di overlap(75, 75);
    // Children added later lie in front, so second wins at a point inside both.
    EXPECT_EQ(rig.root()->getElementFromPoint(overlap).get(), second);
    EXPECT_TRUE(rig.root()->bringToFront(first));
    EXPECT_EQ(rig.root()->getElementFromPoint(overlap).get(), first);
    // deep is a child of first, not of the root, so the root refuses to reorder it.
    EXPECT_FALSE(rig.root()->bringToFront(deep));
    // No child covers this point, and the root answers with itself.
    EXPECT_EQ(rig.root()->getElementFromPoint(core::vector2di(700, 500)).get(), rig.root());

    first->setVisible(false);
    // The point lies in first, deep and deeper. Hiding first takes its whole subtree out of hit
    // testing, although the id searches below still find the hidden elements.
    EXPECT_EQ(rig.root()->getElementFromPoint(core::vector2di(2, 2)).get(), rig.root());

    // Pre-order, the start excluded; only children unless asked.
    EXPECT_EQ(first->getElementFromId(2, true).get(), deep);
    // deeper is a grandchild of first, so the search reaches it only when told to descend.
    EXPECT_EQ(first->getElementFromId(3, false).get(), nullptr);
    EXPECT_EQ(first->getElementFromId(3, true).get(), deeper);
    EXPECT_EQ(first->getElementFromId(1, true).get(), nullptr);
    // The environment's searches include the start.
    EXPECT_EQ(rig.environment->getElementById(1, first).get(), first);
    // Without a start element the search begins at the root, whose own id is 0.
    EXPECT_EQ(rig.environment->getElementById(0).get(), rig.root());
    second->setName("second");
    EXPECT_EQ(rig.environment->getElementByName("second").get(), second);
    // Names are compared with case.
    EXPECT_EQ(rig.environment->getElementByName("Second").get(), nullptr);
}

TEST_F(GUIElementTest, TabOrderSearch)
{
    GuiTestElement* group = add(rig.root(), core::recti(0, 0, 100, 100));
    group->makeTabGroup();
    GuiTestElement* one = add(group, core::recti(0, 0, 10, 10));
    GuiTestElement* two = add(group, core::recti(0, 0, 10, 10));
    GuiTestElement* five = add(group, core::recti(0, 0, 10, 10));
    one->makeTabStop(1);
    two->makeTabStop(2);
    five->makeTabStop(5);

    gui::IGUIElementPtr first, closest;
    // From order 2 going forward, 3 would be the direct successor. There is none, so the answer is
    // false while closest still carries the nearest higher stop, 5, and first carries the lowest,
    // used for wrapping.
    EXPECT_FALSE(group->getNextElement(2, false, false, first, closest));
    EXPECT_EQ(closest.get(), five);
    EXPECT_EQ(first.get(), one);
    // The search compares against what these two already hold, so they must be emptied before each
    // new one.
    first.reset();
    closest.reset();
    // Backward from 5 the direct neighbour would be 4, so again false, with 2 as closest. Going
    // backward, first is the highest stop.
    EXPECT_FALSE(group->getNextElement(5, true, false, first, closest));
    EXPECT_EQ(closest.get(), two);
    EXPECT_EQ(first.get(), five);
    first.reset();
    closest.reset();
    // 2 directly follows 1, so the search is finished and answers true.
    EXPECT_TRUE(group->getNextElement(1, false, false, first, closest));
    EXPECT_EQ(closest.get(), two);

    GuiTestElement* added = add(group, core::recti(0, 0, 10, 10));
    // -1 asks for the next free order: the highest in the group is 5, so this one becomes 6.
    added->makeTabStop(-1);
    EXPECT_EQ(added->getTabOrder(), 6);

    // A tab group with no other group stop in the tree starts at 0.
    GuiTestElement* lone = add(group, core::recti(0, 0, 10, 10));
    lone->makeTabGroup();
    lone->setTabOrder(-1);
    // Group stops are numbered apart from plain ones, so the 6 above has no influence.
    EXPECT_EQ(lone->getTabOrder(), 0);
}

TEST_F(GUIElementTest, AttributesRoundTrip)
{
    GuiTestElement* parent = add(rig.root(), core::recti(0, 0, 400, 300));
    // 100 by 50, inside the limits set below, so the limits do not alter the rectangle that is
    // saved.
    GuiTestElement* e = add(parent, core::recti(10, 75, 110, 125), 7);
    e->setName("panel");
    e->setText(L"Caption \u00e9");
    e->setMinSize(5, 6);
    e->setMaxSize(300, 200);
    e->setNoClip(true);
    e->makeTabStop(4);
    e->setAlignment(gui::EGUIA_LOWERRIGHT, gui::EGUIA_CENTER, gui::EGUIA_SCALE, gui::EGUIA_UPPERLEFT);
    e->setEnabled(false);

    io::IAttributesPtr out = new io::CAttributes(nullptr);
    e->serializeAttributes(out.get(), nullptr);
    // The keys are checked by position as well as by name, so reordering the writes in
    // serializeAttributes breaks this test.
    const char* const keys[] = {"Id",        "Name",       "Caption",  "Rect",        "MinSize",  "MaxSize",
                                "NoClip",    "IgnoreAllClipping", "LeftAlign", "RightAlign", "TopAlign", "BottomAlign",
                                "Visible",   "Enabled",    "TabStop",  "TabGroup",    "TabOrder"};
    // Stops the test on a different count, since both loops read 17 entries by index.
    ASSERT_EQ(out->getAttributeCount(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_STREQ(out->getAttributeName(i), keys[i]);

    // Built with other values but under the same parent, so that the scaled top edge, 75 of 300,
    // comes out the same after reading.
    GuiTestElement* copy = add(parent, core::recti(0, 0, 1, 1));
    copy->deserializeAttributes(out.get(), nullptr);
    io::IAttributesPtr again = new io::CAttributes(nullptr);
    copy->serializeAttributes(again.get(), nullptr);
    for (int i = 0; i < 17; ++i) {
        SCOPED_TRACE(keys[i]);
        // Both sides are compared as wide strings, by content and not by pointer.
        EXPECT_EQ(again->getAttributeTypeString(i), std::wstring(out->getAttributeTypeString(i)));
    }
    EXPECT_EQ(copy->getID(), 7);
    EXPECT_STREQ(copy->getName(), "panel");
    EXPECT_EQ(std::wstring(copy->getText()), L"Caption \u00e9");
    EXPECT_EQ(again->getRect("Rect"), core::recti(10, 75, 110, 125));
    EXPECT_EQ(again->getVector2DI("MinSize"), core::vector2di(5, 6));
    EXPECT_EQ(again->getVector2DI("MaxSize"), core::vector2di(300, 200));
    EXPECT_TRUE(again->getBool("NoClip"));
    EXPECT_STREQ(again->getEnum("LeftAlign"), "lowerRight");
    EXPECT_STREQ(again->getEnum("RightAlign"), "center");
    EXPECT_STREQ(again->getEnum("TopAlign"), "scale");
    EXPECT_STREQ(again->getEnum("BottomAlign"), "upperLeft");
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(copy->isVisible());
    EXPECT_EQ(copy->getTabOrder(), 4);
    EXPECT_EQ(copy->getRelativePosition(), e->getRelativePosition());

    // Sizes below 1 are raised; missing alignments read as -1 and place like "upperLeft".
    io::IAttributesPtr sparse = new io::CAttributes(nullptr);
    // Both axes are below the least size: 0 and -3 each become 1.
    sparse->addVector2DI("MinSize", core::vector2di(0, -3), false);
    sparse->addRect("Rect", core::recti(30, 40, 60, 80), false);
    GuiTestElement* plain = add(parent, core::recti(0, 0, 1, 1));
    plain->deserializeAttributes(sparse.get(), nullptr);
    io::IAttributesPtr written = new io::CAttributes(nullptr);
    plain->serializeAttributes(written.get(), nullptr);
    EXPECT_EQ(written->getVector2DI("MinSize"), core::vector2di(1, 1));
    // Growing the parent by 100 each way shows that edges without a saved alignment stay put.
    parent->setRelativePosition(core::recti(0, 0, 500, 400));
    EXPECT_EQ(plain->getRelativePosition(), core::recti(30, 40, 60, 80));
}

TEST_F(GUIElementTest, TypeNames)
{
    // The root has no entry in the name table, and neither has the test element. Valid entries run
    // from 0 to 21, and 22 is the first past the end.
    EXPECT_STREQ(rig.root()->getTypeName(), "unknown");
    EXPECT_STREQ(add(rig.root(), core::recti())->getTypeName(), "unknown");
    EXPECT_STREQ(gui::getElementTypeName(0), "button");
    EXPECT_STREQ(gui::getElementTypeName(21), "window");
    EXPECT_STREQ(gui::getElementTypeName(22), "unknown");
}

TEST_F(GUIElementTest, NarrowTextWidensEachByte)
{
    GuiTestElement* e = add(rig.root(), core::recti());
    e->setText(std::string("a\xe9"));
    // The byte 0xe9 is 233, which as a signed char is 233 - 256 = -23. The sign is kept when the
    // byte is widened, so the result is not the letter with code 233.
    EXPECT_EQ(std::wstring(e->getText()), (std::wstring{L'a', static_cast<wchar_t>(-23)}));
}

} // namespace
