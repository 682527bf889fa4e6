/*
 * Drives the whole GUI environment with scripted mouse and keyboard input, a clock set by hand and
 * a recording video driver. Input enters through the environment's receiver, which updates the
 * hovered and focused elements, sends them the matching GUI events and then passes the record on.
 * Elements log what they get, so the tests compare whole sequences and often clear a log to
 * isolate the next step. Further tests cover drawing, factories, tooltips, and the lifetime of
 * elements that leave the tree or outlive the environment.
 */
#include "DejaVuFonts.h"
#include "GuiRig.h"
#include "GuiTestElement.h"
#include "InputScript.h"

#include "zanith/gui/CDefaultGUIElementFactory.h"
#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zanith;
using zanith::test::GuiTestElement;

namespace {

constexpr std::uint32_t TabKey = 53;
constexpr std::int32_t Control = 1;
constexpr std::int32_t Shift = 4;

// An application receiver of GUI events that can hand a record back to the
// environment while it is being dispatched.
struct GuiEventReceiver : brum::EventReceiver
{
    // The cast holds only for GUI events, so this receiver must be registered for CGUIEvent::EVENT
    // and nothing else.
    bool OnEvent(const brum::CoreEvent& event) override
    {
        const auto& e = static_cast<const gui::CGUIEvent&>(event);
        kinds.push_back(e.EventType);
        // Feeds the same record back while it is still being dispatched and keeps the answer,
        // which shows whether the environment would send it round again.
        if (echoTo)
            echoed.push_back(echoTo->OnEvent(event));
        return answer;
    }
    std::vector<std::int32_t> kinds;
    // Null switches the echo off.
    brum::EventReceiver* echoTo = nullptr;
    std::vector<bool> echoed;
    // What OnEvent returns, and so whether the application claims to have handled the event.
    bool answer = false;
};

struct GUIEnvironmentTest : ::testing::Test
{
    GuiTestElement* add(gui::IGUIElement* parent, const core::recti& r, std::int32_t id = -1)
    {
        return new GuiTestElement(rig.environment.get(), parent, r, id);
    }
    // The environment is an element of the tree as well as an input receiver. Going through its
    // interface names the side by which input comes in.
    brum::EventReceiver& receiver() { return static_cast<gui::IGUIEnvironment&>(*rig.environment); }

    // Must stand before input, whose initializer uses both the rig's events and its environment.
    test::GuiRig rig{800, 600};
    test::InputScript input{rig.events, receiver()};
};

TEST_F(GUIEnvironmentTest, StartsWithAnEmptyRootOverTheScreen)
{
    gui::CGUIEnvironment& env = *rig.environment;
    // The rig holds the only reference; nothing made during construction may keep the environment
    // alive.
    EXPECT_EQ(env.getReferenceCount(), 1);
    EXPECT_EQ(env.getAbsolutePosition(), core::recti(0, 0, 800, 600));
    EXPECT_TRUE(env.getChildren().empty());
    EXPECT_EQ(env.getFocus(), nullptr);
    EXPECT_EQ(env.getEnvironment(), &env);
    EXPECT_EQ(env.getType(), gui::EGUIET_ROOT);
    EXPECT_EQ(env.getFileSystem(), rig.fileSystem.get());
    EXPECT_EQ(env.getVideoDriver(), rig.driver.get());
    EXPECT_NE(env.getOSOperator(), nullptr);
    ASSERT_EQ(env.getRegisteredGUIElementFactories(), 1u);
    EXPECT_NE(dynamic_cast<gui::CDefaultGUIElementFactory*>(env.getDefaultGUIElementFactory()), nullptr);
    EXPECT_EQ(env.getGUIElementFactory(1), nullptr);
    // Registering null is ignored, so the count stays at 1.
    env.registerGUIElementFactory(nullptr);
    EXPECT_EQ(env.getRegisteredGUIElementFactories(), 1u);
    // The root is a tab group: control-tab without other groups lands on it,
    // which stands for no focus.
    EXPECT_TRUE(input.press(TabKey, Control));
    // The key was handled although nothing ends up focused, because the root is never stored as
    // the focus.
    EXPECT_EQ(env.getFocus(), nullptr);
}

TEST_F(GUIEnvironmentTest, GuiEventsShareOneKind)
{
    // Two records are made to show that the kind is set up once and shared, not taken anew for
    // each record.
    gui::CGUIEvent first;
    gui::CGUIEvent second;
    EXPECT_GE(gui::CGUIEvent::EVENT, brum::FIRST_USER_EVENT_TYPE);
    EXPECT_EQ(first.type, second.type);
    EXPECT_EQ(first.type, gui::CGUIEvent::EVENT);
    EXPECT_EQ(rig.events.GetEventTypeFromName("zanith::GUIEvent"), gui::CGUIEvent::EVENT);
    // The registered size must cover the whole derived record, not just its base.
    EXPECT_EQ(rig.events.GetEventSize(gui::CGUIEvent::EVENT), sizeof(gui::CGUIEvent));
    // A fresh record carries no GUI event kind and no caller; the sender fills in both.
    EXPECT_EQ(first.EventType, -1);
    EXPECT_EQ(first.Caller, nullptr);
}

TEST_F(GUIEnvironmentTest, ClicksMoveTheFocus)
{
    GuiTestElement* a = add(rig.root(), core::recti(0, 0, 100, 100));
    GuiTestElement* b = add(rig.root(), core::recti(200, 0, 300, 100));
    input.click(50, 50);
    ASSERT_TRUE(rig.environment->hasFocus(a));
    // Forgets the events of the first click, so the lists below hold only the change from a to b.
    a->events.clear();

    input.click(250, 50);
    EXPECT_TRUE(rig.environment->hasFocus(b));
    // The hover is updated before the focus, hence LEFT ahead of FOCUS_LOST. The focus event names
    // the other party, here b, which is about to gain it.
    ASSERT_EQ(a->ownKinds(), (std::vector<std::int32_t>{gui::EGET_ELEMENT_LEFT, gui::EGET_ELEMENT_FOCUS_LOST}));
    EXPECT_EQ(a->events.back().element, b);
    // Hovered, focused (from a), then the click itself.
    ASSERT_EQ(b->ownKinds(), (std::vector<std::int32_t>{gui::EGET_ELEMENT_HOVERED, gui::EGET_ELEMENT_FOCUSED}));
    // Index 1 is the FOCUSED event, which names the element that had the focus before.
    EXPECT_EQ(b->events[1].element, a);
    EXPECT_EQ(b->inputTypes(), std::vector<std::uint16_t>{brum::IET_MOUSE_BTN_DOWN});

    // Another button changes no focus; the click goes to the focus.
    input.click(50, 50, 1);
    EXPECT_TRUE(rig.environment->hasFocus(b));
    // The pointer is over a, yet the second button press goes to b, since an element with focus
    // takes mouse input ahead of the hovered one.
    EXPECT_EQ(b->inputTypes().size(), 2u);
    EXPECT_TRUE(a->inputTypes().empty());

    // Empty root area clears the focus; the root's own handler answers false.
    EXPECT_FALSE(input.click(500, 500));
    EXPECT_EQ(rig.environment->getFocus(), nullptr);
    EXPECT_EQ(b->ownKinds().back(), gui::EGET_ELEMENT_FOCUS_LOST);
    // No element follows as the focus, so the event names none.
    EXPECT_EQ(b->events.back().element, nullptr);
}

TEST_F(GUIEnvironmentTest, HoverSendsLeftThenHovered)
{
    // The two elements are apart, with a gap from 100 to 200, and neither is clicked, so no focus
    // interferes with the hover events.
    GuiTestElement* a = add(rig.root(), core::recti(0, 0, 100, 100));
    GuiTestElement* b = add(rig.root(), core::recti(200, 0, 300, 100));
    input.moveTo(10, 10);
    input.moveTo(20, 20); // staying sends nothing
    EXPECT_EQ(a->ownKinds(), std::vector<std::int32_t>{gui::EGET_ELEMENT_HOVERED});
    input.moveTo(250, 50);
    EXPECT_EQ(a->ownKinds(), (std::vector<std::int32_t>{gui::EGET_ELEMENT_HOVERED, gui::EGET_ELEMENT_LEFT}));
    EXPECT_EQ(b->ownKinds(), std::vector<std::int32_t>{gui::EGET_ELEMENT_HOVERED});
    EXPECT_EQ(rig.environment->getHovered().get(), b);
    EXPECT_EQ(rig.environment->getLastHoveredMousePos(), core::vector2di(250, 50));
    // Without focus the hovered element gets the input; keys never.
    EXPECT_EQ(b->inputTypes(), std::vector<std::uint16_t>{brum::IET_MOUSE_MOVED});
    // A key with no focus finds no receiver, though b is hovered, and counts as unhandled.
    EXPECT_FALSE(input.press(30));
    EXPECT_EQ(b->inputTypes().size(), 1u);
}

TEST_F(GUIEnvironmentTest, FocusRules)
{
    gui::CGUIEnvironment& env = *rig.environment;
    GuiTestElement* a = add(rig.root(), core::recti(0, 0, 100, 100));
    GuiTestElement* b = add(rig.root(), core::recti(200, 0, 300, 100));
    // True means that the focus really changed. Asking again for the same element answers false
    // and sends nothing.
    EXPECT_TRUE(env.setFocus(a));
    a->events.clear();
    EXPECT_FALSE(env.setFocus(a)); // already: nothing sent
    EXPECT_TRUE(a->events.empty());

    // A modal-like element keeps the focus.
    a->refuseFocusLost = true;
    // The old element is asked first and can stop the change, whether another element wants the
    // focus or removeFocus takes it away.
    EXPECT_FALSE(env.setFocus(b));
    EXPECT_TRUE(env.hasFocus(a));
    EXPECT_FALSE(env.removeFocus(a));
    EXPECT_TRUE(env.hasFocus(a));
    a->refuseFocusLost = false;

    // The new element may refuse too.
    b->refuseFocused = true;
    // Here a has already agreed to let go, but the refusal by b leaves the focus where it was.
    EXPECT_FALSE(env.setFocus(b));
    EXPECT_TRUE(env.hasFocus(a));
    b->refuseFocused = false;

    // The root stands for no focus.
    EXPECT_TRUE(env.setFocus(env.getRootGUIElement()));
    EXPECT_EQ(env.getFocus(), nullptr);

    // removeFocus of another element drops the focus without telling it.
    EXPECT_TRUE(env.setFocus(b));
    b->events.clear();
    // The argument is a while b has the focus. Only the element passed in is notified, so b's log
    // stays empty.
    EXPECT_TRUE(env.removeFocus(a));
    EXPECT_EQ(env.getFocus(), nullptr);
    EXPECT_TRUE(b->events.empty());
}

TEST_F(GUIEnvironmentTest, TabKeyNavigation)
{
    gui::CGUIEnvironment& env = *rig.environment;
    // The orders 1, 2 and 5 leave a gap, so moving on from 2 has to look for the nearest higher
    // stop and not for order 3.
    GuiTestElement* one = add(rig.root(), core::recti(0, 0, 10, 10));
    GuiTestElement* two = add(rig.root(), core::recti(0, 20, 10, 30));
    GuiTestElement* five = add(rig.root(), core::recti(0, 40, 10, 50));
    one->makeTabStop(1);
    two->makeTabStop(2);
    five->makeTabStop(5);
    GuiTestElement* group = add(rig.root(), core::recti(100, 0, 200, 100));
    // A group stop with order 1, the same number as the first plain stop. The two kinds are
    // searched apart, so the numbers do not clash.
    group->makeTabStop(1, true);
    GuiTestElement* inGroup = add(group, core::recti(0, 0, 10, 10));
    // Also order 1, but inside the nested group; plain tabbing among the root's stops must pass it
    // by.
    inGroup->makeTabStop(1);

    EXPECT_TRUE(input.press(TabKey)); // no focus: the lowest
    EXPECT_TRUE(env.hasFocus(one));
    // Two presses: from 1 to 2, then over the gap to 5.
    input.press(TabKey);
    input.press(TabKey);
    EXPECT_TRUE(env.hasFocus(five));
    EXPECT_TRUE(input.press(TabKey)); // wraps
    EXPECT_TRUE(env.hasFocus(one));
    // Backward from the lowest stop there is nothing left, so the search falls back to the
    // highest, 5.
    EXPECT_TRUE(input.press(TabKey, Shift)); // backward, wrapping to the highest
    EXPECT_TRUE(env.hasFocus(five));
    EXPECT_TRUE(input.press(TabKey, Shift));
    EXPECT_TRUE(env.hasFocus(two));

    // Control moves between groups.
    EXPECT_TRUE(input.press(TabKey, Control));
    // The focus lands on the group itself and not on the stop inside it.
    EXPECT_TRUE(env.hasFocus(group));

    // A focus that refuses to go keeps it and gets the key.
    env.setFocus(two);
    // Clears the FOCUSED event and earlier records, so that only the tab key is in the log.
    two->events.clear();
    two->refuseFocusLost = true;
    // The tab key falls through to two as ordinary input. two does not consume it, so press
    // answers false; once consumeInput is set, the same key answers true.
    EXPECT_FALSE(input.press(TabKey));
    EXPECT_TRUE(env.hasFocus(two));
    EXPECT_EQ(two->inputTypes(), std::vector<std::uint16_t>{brum::IET_KEY_PRESSED});
    two->consumeInput = true;
    EXPECT_TRUE(input.press(TabKey));
}

TEST_F(GUIEnvironmentTest, UnhandledGuiEventsReachTheApplicationOnce)
{
    GuiEventReceiver app;
    gui::CGUIEvent registered; // the kind must exist before receivers filter on it
    const std::int32_t kinds[] = {gui::CGUIEvent::EVENT};
    rig.events.AddEventReceiver(&app, 10, kinds, 1);
    // Makes the application hand each GUI event back to the environment from inside its own
    // handler.
    app.echoTo = &receiver();

    GuiTestElement* button = add(rig.root(), core::recti(0, 0, 10, 10));
    gui::CGUIEvent clicked;
    clicked.Caller = button;
    clicked.EventType = gui::EGET_BUTTON_CLICKED;
    // The button leaves the event unhandled, so it goes up the tree to the environment and from
    // there to the application, whose answer comes back as the result.
    EXPECT_FALSE(button->OnEvent(clicked));
    // One entry, although the record was handed back: the environment answers false to an event it
    // is already passing on. Without that rule the two would call each other without end.
    EXPECT_EQ(app.kinds, std::vector<std::int32_t>{gui::EGET_BUTTON_CLICKED});
    EXPECT_EQ(app.echoed, std::vector<bool>{false});

    app.echoTo = nullptr;
    app.answer = true;
    EXPECT_TRUE(button->OnEvent(clicked));
    // app is a local object, so it must be taken out of the event system before it goes out of
    // scope.
    rig.events.RemoveEventReceiver(&app);
}

TEST_F(GUIEnvironmentTest, InputPostedThroughTheQueueReachesElements)
{
    const std::int32_t kinds[] = {brum::IET_KEY_PRESSED, brum::IET_KEY_RELEASED, brum::IET_MOUSE_BTN_DOWN,
                                  brum::IET_MOUSE_BTN_UP, brum::IET_MOUSE_MOVED, brum::IET_MOUSE_WHEEL};
    // Registers the environment for six input kinds, as an application does, so the records arrive
    // through the event system and not by a direct call.
    rig.events.AddEventReceiver(&receiver(), 200, kinds, 6);
    GuiTestElement* a = add(rig.root(), core::recti(0, 0, 100, 100));
    // The press at (5, 5) comes first and gives a the focus. The wheel and key records behind it
    // rely on that, the key above all, since keys reach only the focus.
    input.post(test::mouseRecord(brum::IET_MOUSE_BTN_DOWN, 5, 5, 0));
    input.post(test::mouseRecord(brum::IET_MOUSE_WHEEL, 5, 5, -1, 1.0f));
    input.post(test::keyRecord(brum::IET_KEY_RELEASED, 7));
    input.dispatch();
    EXPECT_TRUE(rig.environment->hasFocus(a));
    EXPECT_EQ(a->inputTypes(), (std::vector<std::uint16_t>{brum::IET_MOUSE_BTN_DOWN, brum::IET_MOUSE_WHEEL,
                                                           brum::IET_KEY_RELEASED}));
    // The dispatcher must not keep a pointer to the environment, which ends with the fixture.
    rig.events.RemoveEventReceiver(&receiver());
}

TEST_F(GUIEnvironmentTest, DrawAllFollowsTheScreen)
{
    gui::CGUIEnvironment& env = *rig.environment;
    // Construction switches driver features while it makes the built-in font.
    rig.driver->calls.clear();
    GuiTestElement* pinned = add(rig.root(), core::recti(700, 10, 780, 40));
    // Left and right edges both follow the parent's right side, so the element moves without
    // changing its width.
    pinned->setAlignment(gui::EGUIA_LOWERRIGHT, gui::EGUIA_LOWERRIGHT, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
    GuiTestElement* hidden = add(rig.root(), core::recti(0, 0, 10, 10));
    hidden->setVisible(false);
    rig.setTime(1234);
    env.drawAll();
    EXPECT_EQ(pinned->draws, 1);
    EXPECT_EQ(hidden->draws, 0);
    // The time set on the rig is handed to visible elements once per drawAll; a hidden one gets
    // neither the draw nor the post-render call.
    EXPECT_EQ(pinned->postRenderTimes, std::vector<std::uint32_t>{1234});
    EXPECT_TRUE(hidden->postRenderTimes.empty());

    rig.driver->setScreenSize(1024, 768);
    env.drawAll();
    EXPECT_EQ(env.getAbsolutePosition(), core::recti(0, 0, 1024, 768));
    // The screen widened by 1024 - 800 = 224, so 700 becomes 924 and 780 becomes 1004. The top
    // edge is tied to the upper left and stays at 10.
    EXPECT_EQ(pinned->getAbsolutePosition(), core::recti(924, 10, 1004, 40));
    // The caller brackets the draw: it begins no scene and clears nothing.
    EXPECT_TRUE(rig.driver->calls.empty());
}

TEST_F(GUIEnvironmentTest, ClearAndAttributes)
{
    gui::CGUIEnvironment& env = *rig.environment;
    GuiTestElement* a = add(rig.root(), core::recti(0, 0, 100, 100));
    add(a, core::recti(0, 0, 10, 10));
    add(rig.root(), core::recti(0, 0, 10, 10));
    // Sets a focus and, by the move below, a hovered element, so that clear has both to let go of.
    // Either one left behind would keep a removed element alive.
    env.setFocus(a);
    input.moveTo(5, 5);
    env.clear();
    EXPECT_TRUE(env.getChildren().empty());
    EXPECT_EQ(env.getFocus(), nullptr);
    EXPECT_EQ(env.getHovered(), nullptr);
    // Clearing concerns the elements; factories stay registered.
    EXPECT_EQ(env.getRegisteredGUIElementFactories(), 1u);

    io::IAttributesPtr attributes = new io::CAttributes(nullptr);
    env.serializeAttributes(attributes.get(), nullptr);
    // The skin's type and its 62 settings; the root's own keys are not written.
    EXPECT_EQ(attributes->getAttributeCount(), 63);
    EXPECT_FALSE(attributes->existsAttribute("Rect"));
    // A rectangle unlike the screen's. The attributes hold no "Rect", so the 800 by 600 found
    // after reading must come from the screen size.
    env.setRelativePosition(core::recti(5, 5, 50, 50));
    env.deserializeAttributes(attributes.get(), nullptr);
    EXPECT_EQ(env.getRelativePosition(), core::recti(0, 0, 800, 600));
    EXPECT_EQ(env.getAbsolutePosition(), core::recti(0, 0, 800, 600));
}

TEST_F(GUIEnvironmentTest, FactoryNamesAndKinds)
{
    gui::IGUIElementFactory* factory = rig.environment->getDefaultGUIElementFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->getCreatableTypeCount(), 22);
    // The first rows take the start, the middle and the end of the table; the last three are out
    // of range on both sides and must give the root kind and no name.
    const struct
    {
        std::int32_t index;
        gui::EGUI_ELEMENT_TYPE type;
        const char* name;
    } cases[] = {
        {0, gui::EGUIET_BUTTON, "button"}, {1, gui::EGUIET_CHECK_BOX, "checkBox"},
        {16, gui::EGUIET_STATIC_TEXT, "staticText"}, {21, gui::EGUIET_WINDOW, "window"},
        {22, gui::EGUIET_ROOT, nullptr}, {1000, gui::EGUIET_ROOT, nullptr}, {-1, gui::EGUIET_ROOT, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(factory->getCreatableType(c.index), c.type);
        if (c.name) {
            EXPECT_STREQ(factory->getCreatableTypeName(c.index), c.name);
            EXPECT_STREQ(factory->getTypeName(c.type), c.name);
        } else {
            EXPECT_EQ(factory->getCreatableTypeName(c.index), nullptr);
        }
    }
    // Names match exactly; a kind past the table makes nothing.
    EXPECT_EQ(rig.environment->addGUIElement("CheckBox"), nullptr);
    EXPECT_EQ(factory->createElement(static_cast<gui::EGUI_ELEMENT_TYPE>(22), nullptr), nullptr);
    EXPECT_TRUE(rig.environment->getChildren().empty());

    // The built kinds go under the root with the factory's defaults; the
    // caller and the parent each hold one.
    rig.driver->setScreenSize(640, 480);
    // drawAll makes the root take the new screen size, on which the toolbar, fader and modal
    // screen rectangles below depend.
    rig.environment->drawAll();
    // The order of rows matters, because each element stays in the tree while the next one is
    // made.
    const struct
    {
        const char* name;
        gui::EGUI_ELEMENT_TYPE type;
        core::recti rect;
    } made[] = {
        // First: the fader covers the screen's width and the bar would go below it.
        {"toolbar", gui::EGUIET_TOOL_BAR,
         core::recti(0, 0, 640, rig.environment->getSkin()->getSize(gui::EGDS_MENU_HEIGHT))},
        {"button", gui::EGUIET_BUTTON, core::recti(0, 0, 100, 100)},
        {"checkBox", gui::EGUIET_CHECK_BOX, core::recti(0, 0, 100, 100)},
        {"inOutFader", gui::EGUIET_IN_OUT_FADER, core::recti(0, 0, 640, 480)},
        {"image", gui::EGUIET_IMAGE, core::recti(0, 0, 0, 0)},
        {"scrollBar", gui::EGUIET_SCROLL_BAR, core::recti(0, 0, 100, 100)},
        {"window", gui::EGUIET_WINDOW, core::recti(0, 0, 100, 100)},
        {"meshViewer", gui::EGUIET_MESH_VIEWER, core::recti(0, 0, 100, 100)},
        // Last: it takes the root's size and would hold the focus.
        {"modalScreen", gui::EGUIET_MODAL_SCREEN, core::recti(0, 0, 640, 480)},
    };
    for (const auto& m : made) {
        SCOPED_TRACE(m.name);
        const gui::IGUIElementPtr element = rig.environment->addGUIElement(m.name);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->getType(), m.type);
        EXPECT_EQ(element->getParent(), rig.root());
        EXPECT_EQ(element->getID(), -1);
        EXPECT_EQ(element->getRelativePosition(), m.rect);
        // The loop's pointer and the root's list hold one each. A higher count would mean that the
        // environment took a reference, for instance as focus.
        EXPECT_EQ(element->getReferenceCount(), 2);
    }
}

TEST_F(GUIEnvironmentTest, ElementsMayRemoveThemselvesWhileTheyHandleInput)
{
    // Held only by the tree: the environment's reference keeps each alive
    // until its handler has returned.
    GuiTestElement* clicked = add(rig.root(), core::recti(0, 0, 100, 100));
    clicked->removeOnInput = true;
    // The click first makes the element hovered and focused, then delivers the press, and the
    // handler takes the element out of the tree. Both places must have let go of it afterwards.
    input.click(50, 50);
    EXPECT_TRUE(rig.environment->getChildren().empty());
    EXPECT_EQ(rig.environment->getFocus(), nullptr);

    // The same over the keyboard, where the element is reached by its focus and no pointer is
    // involved.
    GuiTestElement* focused = add(rig.root(), core::recti(0, 0, 100, 100));
    rig.environment->setFocus(focused);
    focused->removeOnInput = true;
    input.press(30);
    EXPECT_TRUE(rig.environment->getChildren().empty());
    EXPECT_EQ(rig.environment->getFocus(), nullptr);
}

TEST_F(GUIEnvironmentTest, ElementsOutlivingTheEnvironmentForgetIt)
{
    GuiTestElement* a = add(rig.root(), core::recti(0, 0, 100, 100));
    GuiTestElement* child = add(a, core::recti(0, 0, 10, 10));
    // Holding a is enough for child too, since a's list keeps it.
    const gui::IGUIElementPtr kept(a);
    // Focuses an element that will survive, so the teardown has to release a focus as well as the
    // tree.
    rig.environment->setFocus(child);
    // Destroys the environment. Its pointer is cleared in the whole subtree, not only in the
    // root's direct children, or child would be left with a dangling one.
    rig.environment.reset();
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getEnvironment(), nullptr);
    EXPECT_EQ(child->getEnvironment(), nullptr);
    // Without an environment a draws none of its children, and input to child is answered with
    // false.
    a->draw();
    EXPECT_EQ(child->draws, 0);
    EXPECT_FALSE(child->OnEvent(test::keyRecord(brum::IET_KEY_PRESSED, 1)));
}

TEST_F(GUIEnvironmentTest, ToolTipsShowAfterTheDelayAboveThePointerAndGoOnHoverChange)
{
    gui::CGUIEnvironment& env = *rig.environment;
    const gui::IGUISkinPtr skin = env.getSkin();
    ASSERT_TRUE(skin);
    const auto font = env.getTTFont(test::DejaVuSansPath, 16);
    ASSERT_TRUE(font);
    // The expected rectangle below is computed from this font, so the tooltip has to use it too.
    skin->setFont(font, gui::EGDF_TOOLTIP);
    // Two halves that fill the screen, so every move lands on one of them and the hover never
    // falls back to the root.
    GuiTestElement* left = add(&env, core::recti(0, 0, 400, 600));
    GuiTestElement* right = add(&env, core::recti(400, 0, 800, 600));
    left->setToolTipText(L"Save the game");
    right->setToolTipText(L"Quit");

    // The hover starts at 5000. With a delay of 1000 the tooltip is still missing at 5999 and
    // there at 6000.
    rig.setTime(5000);
    input.moveTo(100, 300);
    rig.setTime(5999);
    env.drawAll();
    EXPECT_FALSE(env.getToolTip());
    rig.setTime(6000);
    env.drawAll();
    const auto tip = env.getToolTip();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->isSubElement());
    EXPECT_EQ(tip->getParent(), &env);
    EXPECT_EQ(std::wstring(tip->getText()), L"Save the game");
    const core::dimension2d<std::uint32_t> size = font->getDimension(L"Save the game");
    const std::int32_t dx = skin->getSize(gui::EGDS_TEXT_DISTANCE_X);
    const std::int32_t dy = skin->getSize(gui::EGDS_TEXT_DISTANCE_Y);
    // The tooltip's first height is the text height plus the vertical distance above and below,
    // and it is placed so that this box ends 1 above the pointer at 300. The top stays when the
    // height is refitted afterwards.
    const std::int32_t top = 300 - (static_cast<std::int32_t>(size.Height) + 2 * dy) - 1;
    // Height refitted to the text, one line.
    EXPECT_EQ(tip->getRelativePosition(),
              core::recti(100, top, 100 + static_cast<std::int32_t>(size.Width) + 2 * dx, top + tip->getTextHeight()));
    EXPECT_EQ(tip->getOverrideColor(), skin->getColor(gui::EGDC_TOOLTIP));
    EXPECT_EQ(tip->getOverrideFont(), boost::intrusive_ptr<gui::IGUIFont>(font));
    // Drawn last, on its background colour.
    rig.driver->quads.clear();
    env.drawAll();
    // Elements are drawn in list order, so being last in the list puts the tooltip over everything
    // else.
    EXPECT_EQ(env.getChildren().back(), tip);
    bool background = false;
    for (const auto& quad : rig.driver->quads)
        background = background || (quad.isFill() && quad.colors[0] == skin->getColor(gui::EGDC_TOOLTIP_BACKGROUND));
    EXPECT_TRUE(background);

    // Another element: the tooltip goes; a quick move keeps the delay short.
    rig.setTime(6100);
    input.moveTo(790, 5);
    EXPECT_FALSE(env.getToolTip());
    // It has left the tree, and tip holds it for this check.
    EXPECT_EQ(tip->getParent(), nullptr);
    // The pointer changed element at 6100, soon after a tooltip was showing, so the wait is 400
    // and not 1000: nothing at 6499, the next tooltip at 6500.
    rig.setTime(6499);
    env.drawAll();
    EXPECT_FALSE(env.getToolTip());
    rig.setTime(6500);
    env.drawAll();
    const auto pushed = env.getToolTip();
    ASSERT_TRUE(pushed);
    // Pushed inside the screen: right and top edges.
    EXPECT_LE(pushed->getAbsolutePosition().LowerRightCorner.X, 800);
    // The pointer is at (790, 5), with 10 left to the right edge and 5 above it. A box placed
    // above it would start at a negative height, so it is moved down to 0, and left until it ends
    // within 800.
    EXPECT_EQ(pushed->getAbsolutePosition().UpperLeftCorner.Y, 0);
}

} // namespace
