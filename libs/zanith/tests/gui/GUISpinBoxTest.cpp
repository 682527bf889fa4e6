/*
 * Drives the spin box as a user and a caller would, through its setters, its edit box, its two
 * buttons and posted keys, and reads the result back mostly as text. The value lives in that text:
 * setters format a number into it and getValue parses it again, so rounding by the format changes
 * the value itself. The tests cover where clamping happens, which event reaches the parent, how
 * the skin shapes the parts, and attributes. The last test changes the locale of the whole process
 * and must put it back.
 */
#include "GuiElementsRig.h"

#include "zanith/gui/CGUIButton.h"
#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/CGUISpinBox.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/io/CAttributes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace zanith {
namespace test {
namespace {

class GUISpinBoxTest : public GuiElementsRig
{
protected:
    boost::intrusive_ptr<gui::CGUISpinBox> spin(const wchar_t* text = L"")
    {
        // The environment returns the interface type, and the cast gives access to the calls of
        // the concrete box. The rectangle makes the box 100 by 30, the size on which the part
        // positions below are based.
        return boost::static_pointer_cast<gui::CGUISpinBox>(
            rig.environment->addSpinBox(text, core::recti(10, 10, 110, 40), parent, 4));
    }
    // The copy keeps the text valid after later changes and makes comparisons go by content and
    // not by pointer.
    std::wstring text(const gui::CGUISpinBox& s) const { return s.getText(); }
    // A left click in the middle of a button.
    void click(const gui::IGUIElement& button)
    {
        // Mouse events use screen coordinates, so the absolute rectangle is needed, not the one
        // relative to the box. A click takes both the press and the release.
        const core::recti r = button.getAbsolutePosition();
        const std::int32_t x = (r.UpperLeftCorner.X + r.LowerRightCorner.X) / 2;
        const std::int32_t y = (r.UpperLeftCorner.Y + r.LowerRightCorner.Y) / 2;
        mouse(brum::IET_MOUSE_BTN_DOWN, x, y);
        mouse(brum::IET_MOUSE_BTN_UP, x, y);
    }
};

TEST_F(GUISpinBoxTest, SetValueFormatsAndClamps)
{
    auto s = spin();
    EXPECT_EQ(s->getType(), gui::EGUIET_SPIN_BOX);
    EXPECT_EQ(s->getValue(), 0.0f);
    s->setValue(1.5f);
    EXPECT_EQ(text(*s), L"1.500000");
    s->setDecimalPlaces(2);
    s->setValue(3.14159f);
    EXPECT_EQ(text(*s), L"3.14");
    s->setDecimalPlaces(-1);
    // The format applies at once to the number shown. Since 3.14159 was already cut to 3.14, the
    // digits lost do not come back.
    EXPECT_EQ(text(*s), L"3.140000");
    s->setValue(12.0f);
    s->setRange(0.0f, 10.0f);
    // Setting a range clamps the value already there, 12 to 10. The setText call below is clamped
    // as well, from -4 to 0.
    EXPECT_EQ(text(*s), L"10.000000");
    s->setText(L"-4");
    EXPECT_EQ(text(*s), L"0.000000");

    // Other negative counts are the plain format; huge ones are limited so
    // that the widest float still fits.
    s->setDecimalPlaces(-2);
    EXPECT_EQ(s->getFormatString(), L"%f");
    s->setRange(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    s->setDecimalPlaces(1000000);
    s->setValue(-std::numeric_limits<float>::max());
    const std::wstring widest = text(*s);
    // A minus sign, 39 digits before the point, the point and 30 decimals make 71 characters. The
    // request for 1000000 decimals is therefore cut to 30.
    EXPECT_EQ(widest.size(), 1 + 39 + 1 + 30u);
    EXPECT_EQ(s->getValue(), -std::numeric_limits<float>::max());

    // A bound that its formatting moves out of the range is applied once.
    s->setDecimalPlaces(1);
    s->setRange(0.0f, 0.15f);
    s->setValue(1.0f);
    // 1.0 is clamped to 0.15, which prints as 0.2 with one decimal. That is again above the
    // maximum, and clamping until the text fits would never end.
    EXPECT_EQ(text(*s), L"0.2");
}

TEST_F(GUISpinBoxTest, TheTextReadsAsItsLeadingNumber)
{
    const struct
    {
        const char* text;
        float value;
    } cases[] = {
        {"-2.5e1", -25.0f},
        {"2.5E1", 2.5f},
        {".5", 0.5f},
        {"abc", 0.0f},
        {"", 0.0f},
        {"+3", 0.0f},
        {"1e-2", 0.01f},
        {"7.25kg", 7.25f},
        {" 4", 0.0f},
        // Digit runs past 32 bits keep their value.
        {"12345678901", 12345678901.0f},
        {"0.1234567891", 0.1234567891f},
        {"0.12345678901234567890", 0.123456789012345f},
        {"1e999", std::numeric_limits<float>::infinity()},
        {"-1e40", -std::numeric_limits<float>::infinity()},
        {"0e999", 0.0f},
        {"1e-999", 0.0f},
    };
    auto s = spin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(gui::CGUISpinBox::parseNumber(c.text), c.value);
        // Text put into the edit box itself is neither clamped nor formatted again, so getValue
        // has to parse exactly this string.
        s->getEditBox()->setText(std::string(c.text));
        EXPECT_FLOAT_EQ(s->getValue(), c.value);
    }
}

TEST_F(GUISpinBoxTest, TheButtonsAndReturnChangeTheValueAndTellTheParent)
{
    auto s = spin();
    s->setStepSize(2.5f);
    click(*s->getUpButton());
    EXPECT_EQ(text(*s), L"2.500000");
    EXPECT_EQ(heard(gui::EGET_SPINBOX_CHANGED, s.get()), 1u);
    click(*s->getDownButton());
    click(*s->getDownButton());
    // From 2.5, two steps of 2.5 down give -2.5. The count of events runs on from the first click,
    // hence 3.
    EXPECT_FLOAT_EQ(s->getValue(), -2.5f);
    EXPECT_EQ(heard(gui::EGET_SPINBOX_CHANGED, s.get()), 3u);

    // Typing does not clamp; return does, and the parent hears the spin box,
    // not its edit box.
    s->setRange(0.0f, 10.0f);
    // Forgets the three earlier clicks, so the counts below belong to the typing and return alone.
    parent->events.clear();
    rig.environment->setFocus(s->getEditBox());
    // Empties the old text so that the typed digits stand alone and read 25.
    s->getEditBox()->setText(L"");
    for (char c : std::string("25"))
        post(keyRecord(brum::IET_KEY_PRESSED, static_cast<std::uint32_t>(c - '0'), 0, static_cast<std::uint32_t>(c)));
    EXPECT_EQ(text(*s), L"25");
    post(keyRecord(brum::IET_KEY_PRESSED, Return));
    EXPECT_EQ(text(*s), L"10.000000");
    EXPECT_EQ(heard(gui::EGET_SPINBOX_CHANGED, s.get()), 1u);
    for (const auto& e : parent->events)
        EXPECT_NE(e.kind, gui::EGET_EDITBOX_ENTER);

    // Changes through the setters send nothing; a disabled box passes clicks on.
    parent->events.clear();
    s->setValue(3.0f);
    s->setEnabled(false);
    click(*s->getUpButton());
    EXPECT_EQ(heard(gui::EGET_SPINBOX_CHANGED, s.get()), 0u);
    EXPECT_EQ(text(*s), L"3.000000");
}

TEST_F(GUISpinBoxTest, PartsFollowTheSkin)
{
    auto skinned = spin(L"1");
    const std::int32_t size = rig.environment->getSkin()->getSize(gui::EGDS_SCROLLBAR_SIZE);
    // The buttons sit at the right edge, as wide as the skin's scrollbar size. One row, 15, stays
    // free between them, and one column between the edit box and the buttons.
    EXPECT_EQ(skinned->getUpButton()->getRelativePosition(), core::recti(100 - size, 0, 100, 15));
    EXPECT_EQ(skinned->getDownButton()->getRelativePosition(), core::recti(100 - size, 16, 100, 30));
    EXPECT_EQ(skinned->getEditBox()->getRelativePosition(), core::recti(0, 0, 99 - size, 30));
    EXPECT_TRUE(skinned->getEditBox()->isSubElement());
    // With a skin the button shows an arrow sprite, so its text stays empty. Without one it falls
    // back to "+" and "-" and a width of 16.
    EXPECT_EQ(std::wstring(skinned->getUpButton()->getText()), L"");
    const auto& up = static_cast<gui::CGUIButton&>(*skinned->getUpButton());
    EXPECT_EQ(up.getSprite(gui::EGBS_BUTTON_UP).Index,
              static_cast<std::int32_t>(rig.environment->getSkin()->getIcon(gui::EGDI_SMALL_CURSOR_UP)));

    // The skin is removed before the second box is made, so that box has to build its parts
    // without one.
    rig.environment->setSkin(nullptr);
    auto plain = spin(L"1");
    EXPECT_EQ(plain->getUpButton()->getRelativePosition(), core::recti(84, 0, 100, 15));
    EXPECT_EQ(std::wstring(plain->getUpButton()->getText()), L"+");
    EXPECT_EQ(std::wstring(plain->getDownButton()->getText()), L"-");
    // The text given is kept as typed until a value is set.
    EXPECT_EQ(text(*plain), L"1");
}

TEST_F(GUISpinBoxTest, AttributesFollowTheElementsAndAnEmptySetIsARangeOfZero)
{
    auto s = spin();
    s->setRange(-1.5f, 8.0f);
    s->setStepSize(0.5f);
    s->setDecimalPlaces(3);
    io::IAttributesPtr out = new io::CAttributes(nullptr);
    s->serializeAttributes(out.get(), nullptr);
    const int n = out->getAttributeCount();
    // Stops the test before n - 4 could become a negative index.
    ASSERT_GE(n, 4);
    EXPECT_EQ(std::string(out->getAttributeName(n - 4)), "Min");
    EXPECT_EQ(std::string(out->getAttributeName(n - 3)), "Max");
    EXPECT_EQ(std::string(out->getAttributeName(n - 2)), "Step");
    EXPECT_EQ(std::string(out->getAttributeName(n - 1)), "DecimalPlaces");
    // The new format was applied to the zero already shown, so the caption has three decimals.
    EXPECT_EQ(out->getStringW("Caption"), L"0.000");

    auto copy = spin();
    copy->deserializeAttributes(out.get(), nullptr);
    EXPECT_EQ(copy->getMin(), -1.5f);
    EXPECT_EQ(copy->getMax(), 8.0f);
    EXPECT_EQ(copy->getStepSize(), 0.5f);
    EXPECT_EQ(copy->getFormatString(), L"%.3f");

    io::IAttributesPtr empty = new io::CAttributes(nullptr);
    copy->deserializeAttributes(empty.get(), nullptr);
    EXPECT_EQ(copy->getMin(), 0.0f);
    EXPECT_EQ(copy->getMax(), 0.0f);
    EXPECT_EQ(copy->getStepSize(), 0.0f);
    // A missing count of decimals reads as 0, not as -1, so the format has no decimals and the
    // text becomes "0".
    EXPECT_EQ(copy->getFormatString(), L"%.0f");
    EXPECT_EQ(text(*copy), L"0");
}

TEST_F(GUISpinBoxTest, TheFactoryMakesBothKinds)
{
    const gui::IGUIElementPtr edit = rig.environment->addGUIElement("editBox", parent);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getType(), gui::EGUIET_EDIT_BOX);
    EXPECT_EQ(edit->getRelativePosition(), core::recti(0, 0, 100, 100));
    const gui::IGUIElementPtr spinBox = rig.environment->addGUIElement("spinBox", parent);
    ASSERT_NE(spinBox, nullptr);
    EXPECT_EQ(std::wstring(spinBox->getText()), L"0.0");
}

TEST_F(GUISpinBoxTest, ValuesAreWrittenWithAPointUnderACommaLocale)
{
    // This call only asks for the current name. It is copied because later setlocale calls may
    // overwrite the string returned.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* comma = nullptr;
    // Locale names and installed sets differ between systems, so the first one that can be set is
    // used.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "nl_NL.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            comma = name;
            break;
        }
    if (!comma) {
        std::setlocale(LC_ALL, previous.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    auto s = spin();
    s->setValue(1.5f);
    const std::wstring shown = text(*s);
    const float value = s->getValue();
    // Both results are already stored, so the locale goes back before anything is checked or
    // printed. With a comma the text would be "1,500000", and a parser that follows the locale
    // would stop at the point and read 1.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(shown, L"1.500000");
    EXPECT_EQ(value, 1.5f);
}

} // namespace
} // namespace test
} // namespace zanith
