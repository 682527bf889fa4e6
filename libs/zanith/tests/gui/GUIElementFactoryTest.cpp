/*
 * Checks how elements are made by kind and by name, first through the default factory alone and
 * then with a second factory registered behind it. DialFactory stands in for an application's
 * extension: it knows one kind of its own and also answers to "button", which makes the order of
 * asking visible. The fixture gives every test a fresh environment and a parent of known size,
 * against which default rectangles are compared. The second test ends by saving and reloading a
 * small tree, which works only if loading goes through the registered factories as well.
 */
#include "GuiFiles.h"
#include "GuiRig.h"
#include "GuiTestElement.h"

#include "zanith/gui/IGUIElementFactory.h"
#include "zanith/gui/IGUIStaticText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace zanith;

namespace {

// An element kind of the application's own, with a name of its own.
class DialElement : public test::GuiTestElement
{
public:
    using GuiTestElement::GuiTestElement;
    const char* getTypeName() const override { return "dial"; }
};

// A factory registered after the default one: it makes dials, and buttons of
// its own that must never be chosen while the default factory makes buttons.
class DialFactory : public gui::IGUIElementFactory
{
public:
    explicit DialFactory(gui::IGUIEnvironment* environment) : Environment(environment) {}

    // Makes a dial for the plain element kind and null for all others. Null is the answer that
    // sends the environment on to the next factory, so it must not be replaced by a fallback
    // element.
    gui::IGUIElementPtr createElement(gui::EGUI_ELEMENT_TYPE type, gui::IGUIElement* parent) override
    {
        if (type != gui::EGUIET_ELEMENT)
            return nullptr;
        // The element constructor is given a real parent, so a null one is replaced by the root
        // here.
        return new DialElement(Environment, parent ? parent : Environment->getRootGUIElement().get(),
                               core::recti(0, 0, 10, 10));
    }
    gui::IGUIElementPtr createElementByTypeName(const char* typeName, gui::IGUIElement* parent) override
    {
        // A "button" request also yields a dial, so a wrong asking order would show up as an
        // element of the wrong type. A null name is caught before strcmp reads it.
        if (typeName && (std::strcmp(typeName, "dial") == 0 || std::strcmp(typeName, "button") == 0))
            return createElement(gui::EGUIET_ELEMENT, parent);
        return nullptr;
    }
    std::int32_t getCreatableTypeCount() const override { return 1; }
    gui::EGUI_ELEMENT_TYPE getCreatableType(std::int32_t index) const override
    {
        // An index past the single kind answers the root kind, and the name lookup below answers
        // null, as the default factory does past its own table.
        return index == 0 ? gui::EGUIET_ELEMENT : gui::EGUIET_ROOT;
    }
    const char* getCreatableTypeName(std::int32_t index) const override { return index == 0 ? "dial" : nullptr; }
    const char* getTypeName(gui::EGUI_ELEMENT_TYPE type) const override
    {
        return type == gui::EGUIET_ELEMENT ? "dial" : nullptr;
    }

private:
    // Holds no reference, so the environment must still exist whenever createElement runs.
    gui::IGUIEnvironment* Environment;
};

struct GUIElementFactoryTest : ::testing::Test
{
    // Declared before parent, whose initializer already uses the rig's environment and root.
    test::GuiRig rig{800, 600};
    // 400 wide and 300 high (450 - 50 and 340 - 40), the numbers expected below for the menu and
    // the modal screen.
    test::GuiTestElement* parent =
        new test::GuiTestElement(rig.environment.get(), rig.root(), core::recti(50, 40, 450, 340));
};

TEST_F(GUIElementFactoryTest, EveryBuiltKindGoesUnderTheParentWithTheFactoryDefaults)
{
    gui::IGUIElementFactory& factory = *rig.environment->getDefaultGUIElementFactory();
    const core::recti box(0, 0, 100, 100);
    const struct
    {
        gui::EGUI_ELEMENT_TYPE type;
        core::recti rect;
    } kinds[] = {
        {gui::EGUIET_STATIC_TEXT, box}, {gui::EGUIET_EDIT_BOX, box},     {gui::EGUIET_SPIN_BOX, box},
        {gui::EGUIET_LIST_BOX, box},    {gui::EGUIET_COMBO_BOX, box},    {gui::EGUIET_TABLE, box},
        {gui::EGUIET_TAB, box},         {gui::EGUIET_TAB_CONTROL, box},
        // The menu bar spans its parent at the height of its font; the modal
        // screen covers the parent.
        {gui::EGUIET_MENU, core::recti(0, 0, 400, 0)},
        {gui::EGUIET_MODAL_SCREEN, core::recti(0, 0, 400, 300)},
    };
    for (const auto& kind : kinds) {
        const char* name = factory.getTypeName(kind.type);
        SCOPED_TRACE(name);
        // By kind and by name alike.
        for (const gui::IGUIElementPtr& element :
             {factory.createElement(kind.type, parent), rig.environment->addGUIElement(name, parent)}) {
            // The loop variable refers to the list's own pointer and adds no count. Taken by value
            // it would raise the count checked below from 2 to 3.
            ASSERT_NE(element, nullptr);
            element->updateAbsolutePosition();
            EXPECT_EQ(element->getType(), kind.type);
            EXPECT_EQ(element->getParent(), parent);
            EXPECT_EQ(element->getID(), -1);
            // The menu's height depends on its font, so the 0 in its table row is not compared,
            // only the width of 400.
            if (kind.type == gui::EGUIET_MENU) {
                EXPECT_EQ(element->getRelativePosition().getWidth(), kind.rect.getWidth());
            } else {
                EXPECT_EQ(element->getRelativePosition(), kind.rect);
            }
            // The parent's list and the caller.
            EXPECT_EQ(element->getReferenceCount(), 2);
        }
    }
    // A null parent means the root, as for elements made through the environment.
    const gui::IGUIElementPtr text = factory.createElement(gui::EGUIET_STATIC_TEXT, nullptr);
    EXPECT_EQ(text->getParent(), rig.root());
    EXPECT_STREQ(text->getText(), L"");
    EXPECT_TRUE(static_cast<gui::IGUIStaticText&>(*text).isWordWrapEnabled());
}

TEST_F(GUIElementFactoryTest, LaterFactoriesAddKindsAndAreAskedOnlyWhenEarlierOnesMakeNothing)
{
    rig.environment->registerGUIElementFactory(new DialFactory(rig.environment.get()));
    ASSERT_EQ(rig.environment->getRegisteredGUIElementFactories(), 2u);
    // The default factory alone cannot make a dial, so the one made next must come from the second
    // factory.
    EXPECT_EQ(rig.environment->getDefaultGUIElementFactory()->createElementByTypeName("dial", parent), nullptr);

    const gui::IGUIElementPtr dial = rig.environment->addGUIElement("dial", parent);
    ASSERT_NE(dial, nullptr);
    EXPECT_STREQ(dial->getTypeName(), "dial");
    EXPECT_EQ(dial->getParent(), parent);
    // Both know buttons: the first registered makes them.
    const gui::IGUIElementPtr button = rig.environment->addGUIElement("button", parent);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getType(), gui::EGUIET_BUTTON);
    EXPECT_EQ(rig.environment->addGUIElement("gauge", parent), nullptr);

    // A GUI file holds the later factory's kinds too.
    parent->remove();
    // With the fixture's parent gone, the saved tree holds one top element, the dial, with a
    // button inside it.
    const gui::IGUIElementPtr top = rig.environment->addGUIElement("dial");
    top->setRelativePosition(core::recti(5, 6, 25, 36));
    rig.environment->addGUIElement("button", top.get());
    const std::string saved = test::savedGUI(*rig.environment);
    // Emptying the tree first proves that what is found afterwards came from the file. The
    // registered factories stay, so "dial" can still be made during the load.
    rig.environment->clear();
    ASSERT_TRUE(rig.environment->loadGUI(test::guiReadFile(saved), nullptr));
    ASSERT_EQ(rig.environment->getChildren().size(), 1u);
    const gui::IGUIElementPtr loaded = rig.environment->getChildren()[0];
    EXPECT_STREQ(loaded->getTypeName(), "dial");
    EXPECT_EQ(loaded->getRelativePosition(), core::recti(5, 6, 25, 36));
    ASSERT_EQ(loaded->getChildren().size(), 1u);
    EXPECT_EQ(loaded->getChildren()[0]->getType(), gui::EGUIET_BUTTON);
}

} // namespace
