/*
 * Edits a number as text in an edit box, with two buttons that step it up and down. The setters
 * format a value into that text, getValue parses it back, and the clamp works on the parsed
 * result, so rounding by the format becomes part of the value. Clicks and Enter from the
 * sub-elements arrive in OnEvent, which updates the text first and then tells the parent. Built
 * without an environment, the element has no edit box and its text and value setters do nothing.
 */
#include "zanith/gui/CGUISpinBox.h"

#include "zanith/core/toNarrow.h"
#include "zanith/gui/CGUIEvent.h"
#include "zanith/gui/IGUIEnvironment.h"
#include "zanith/gui/IGUISkin.h"
#include "zanith/gui/saturate.h"
#include "zanith/io/IAttributes.h"
#include "zanith/os/Printer.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>
#include <locale.h>

namespace zanith {
namespace gui {
namespace {

// Button width without a skin.
constexpr std::int32_t GUISpinBoxPlainButtonWidth = 16;
// The most decimals a value is formatted with: the widest float then still
// fits the text buffer.
constexpr std::int32_t MaxDecimalPlaces = 30;
// The most fraction digits that count; later ones are read and ignored.
constexpr int MaxFractionDigits = 15;
// Wider than any float formatted with MaxDecimalPlaces decimals.
constexpr std::size_t TextBufferSize = 99;

// Accepts ASCII digits alone, so no locale can change what the parser reads.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value as printf formats it in the C locale, whatever the user's numeric
// locale: the text is read back by the parser, which knows only the point.
int formatInCLocale(wchar_t* buffer, std::size_t size, const wchar_t* format, double value)
{
    // Created once and kept for later calls. uselocale switches the calling thread only, so
    // formatting in other threads is unaffected.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = cLocale ? uselocale(cLocale) : static_cast<locale_t>(nullptr);
    // swprintf returns a negative number when the text does not fit, not the length it needed, so
    // callers test the sign.
    const int length = std::swprintf(buffer, size, format, value);
    if (cLocale)
        uselocale(previous);
    return length;
}

} // namespace

CGUISpinBox::CGUISpinBox(const wchar_t* text, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                         const core::recti& rectangle)
    : IGUISpinBox(EGUIET_SPIN_BOX, environment, parent, id, rectangle)
{
    if (!Environment)
        return;
    // Sizes stay wide until a rectangle is built, so that subtracting the button width cannot
    // wrap. With a 100 by 20 rectangle and 16 wide buttons, the down button covers (84, 11) to
    // (100, 20), the up button (84, 0) to (100, 10) and the edit box (0, 0) to (83, 20).
    const std::int64_t width = extentX(rectangle), height = extentY(rectangle);
    const IGUISkinPtr skin = Environment->getSkin();
    const std::int32_t buttonWidth = skin ? skin->getSize(EGDS_SCROLLBAR_SIZE) : GUISpinBoxPlainButtonWidth;
    IGUISpriteBankPtr bank = skin ? skin->getSpriteBank() : nullptr;

    ButtonSpinDown = Environment->addButton(core::recti(saturate(width - buttonWidth), saturate(height / 2 + 1),
                                                        saturate(width), saturate(height)),
                                            this, -1, nullptr, nullptr);
    ButtonSpinDown->setSubElement(true);
    ButtonSpinDown->setTabStop(false);
    ButtonSpinDown->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_CENTER, EGUIA_LOWERRIGHT);

    ButtonSpinUp = Environment->addButton(
        core::recti(saturate(width - buttonWidth), 0, saturate(width), saturate(height / 2)), this, -1, nullptr, nullptr);
    ButtonSpinUp->setSubElement(true);
    ButtonSpinUp->setTabStop(false);
    ButtonSpinUp->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_CENTER);

    if (!bank) {
        ButtonSpinDown->setText(L"-");
        ButtonSpinUp->setText(L"+");
    } else {
        // A bank can only have come from a skin, so the skin is not null in this branch.
        const video::SColor symbol = skin->getColor(EGDC_WINDOW_SYMBOL);
        const auto sprite = [&](IGUIButton& button, EGUI_DEFAULT_ICON icon) {
            button.setSpriteBank(bank);
            const auto index = static_cast<std::int32_t>(skin->getIcon(icon));
            button.setSprite(EGBS_BUTTON_UP, index, symbol, false);
            button.setSprite(EGBS_BUTTON_DOWN, index, symbol, false);
        };
        sprite(*ButtonSpinDown, EGDI_SMALL_CURSOR_DOWN);
        sprite(*ButtonSpinUp, EGDI_SMALL_CURSOR_UP);
    }

    // The initial text goes in as given; it is neither formatted nor clamped until a setter or an
    // event does so.
    EditBox = Environment->addEditBox(text, core::recti(0, 0, saturate(width - 1 - buttonWidth), saturate(height)), true,
                                      this, -1);
    EditBox->setSubElement(true);
    EditBox->setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    bank.reset();
}

CGUISpinBox::~CGUISpinBox()
{
    ButtonSpinDown.reset();
    ButtonSpinUp.reset();
    EditBox.reset();
}

// Normalises the text by a round trip through the number: with two decimals "3.14159" becomes
// "3.14", and "abc", which has no leading number, becomes "0.00".
void CGUISpinBox::setText(const wchar_t* text)
{
    if (!EditBox)
        return;
    EditBox->setText(text);
    setValue(getValue());
    verifyValueRange();
}

void CGUISpinBox::setText(const std::string& text)
{
    if (!EditBox)
        return;
    EditBox->setText(text);
    setValue(getValue());
    verifyValueRange();
}

const wchar_t* CGUISpinBox::getText() const { return EditBox ? EditBox->getText() : Text.c_str(); }

bool CGUISpinBox::formatIntoText(float value)
{
    if (!EditBox)
        return false;
    // FLT_MAX has 39 digits before the point, so sign, point, 30 decimals and terminator bring the
    // longest text to 72 characters.
    wchar_t buffer[TextBufferSize];
    if (formatInCLocale(buffer, TextBufferSize, FormatString.c_str(), static_cast<double>(value)) < 0) {
        os::Printer::log("The spin box could not format its value; the text is kept", 3);
        return false;
    }
    EditBox->setText(buffer);
    return true;
}

// The range is checked after formatting, on the rounded number. With no decimals and a maximum of
// 10, 10.4 is shown as 10 and stays, while 10.6 is shown as 11 and is then replaced by 10.
void CGUISpinBox::setValue(float value)
{
    if (formatIntoText(value))
        verifyValueRange();
}

void CGUISpinBox::verifyValueRange()
{
    // One clamp: a bound that its own formatting moves outside the range
    // (0.25 shown with one decimal as 0.3) must not start another round.
    const float value = getValue();
    if (value < RangeMin)
        formatIntoText(RangeMin);
    else if (value > RangeMax)
        formatIntoText(RangeMax);
}

// Parses the current text on each call, so it also returns what the user has typed but not yet
// confirmed, which may lie outside the range.
float CGUISpinBox::getValue() const
{
    const wchar_t* text = getText();
    return text ? parseNumber(core::toNarrow(text).c_str()) : 0.0f;
}

// Reads an optional minus, digits, a fraction and an exponent, and stops at the first character
// that does not fit: "12.5kg" gives 12.5 and "-2.5e2" gives -250. Spaces or a plus in front are
// not skipped, so " 5" gives 0.
float CGUISpinBox::parseNumber(const char* text)
{
    if (!text)
        return 0.0f;
    const char* c = text;
    const bool negative = *c == '-';
    if (negative)
        ++c;
    // Wide accumulators, so that long digit runs read as their value.
    double value = 0.0;
    for (; isDigit(*c); ++c)
        value = value * 10.0 + (*c - '0');
    if (*c == '.') {
        ++c;
        static const float fractions[MaxFractionDigits + 1] = {0.0f,   1e-1f,  1e-2f,  1e-3f,  1e-4f,  1e-5f,
                                                               1e-6f,  1e-7f,  1e-8f,  1e-9f,  1e-10f, 1e-11f,
                                                               1e-12f, 1e-13f, 1e-14f, 1e-15f};
        // The digits are gathered as an integer and scaled by how many were read, leading zeros
        // included: ".05" is 5 with two digits, hence 5 * 1e-2. Fifteen digits fit easily into 64
        // bits.
        std::uint64_t fraction = 0;
        int digits = 0;
        for (; isDigit(*c); ++c)
            if (digits < MaxFractionDigits) {
                fraction = fraction * 10 + static_cast<std::uint64_t>(*c - '0');
                ++digits;
            }
        value += static_cast<double>(static_cast<float>(fraction) * fractions[digits]);
    }
    if (*c == 'e') {
        ++c;
        const bool negativeExponent = *c == '-';
        if (*c == '-' || *c == '+')
            ++c;
        // Any exponent past the float's range gives infinity or zero alike.
        std::uint32_t exponent = 0;
        // Capping after each digit keeps the next product at 10009 or less, so a long exponent
        // cannot overflow.
        for (; isDigit(*c); ++c)
            exponent = std::min<std::uint32_t>(exponent * 10 + static_cast<std::uint32_t>(*c - '0'), 1000u);
        // Zero is left alone because 10 to the power 1000 is infinite, and zero times infinity
        // would be NaN; "0e999" thus reads as 0.
        if (value != 0.0)
            value *= std::pow(10.0, negativeExponent ? -double(exponent) : double(exponent));
    }
    if (negative)
        value = -value;
    // Converting a double outside the float's range is undefined behaviour, so such values are
    // turned into infinities before the cast.
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// The bounds are stored as given and the present value is clamped at once, without an event to the
// parent.
void CGUISpinBox::setRange(float min, float max)
{
    RangeMin = min;
    RangeMax = max;
    verifyValueRange();
}

// Keeps the requested count for serialization even when the format uses a smaller one. The value
// is rewritten in the new format, and digits dropped there are lost: 1.27 with one decimal becomes
// 1.3, and going back to two gives 1.30.
void CGUISpinBox::setDecimalPlaces(std::int32_t places)
{
    DecimalPlaces = places;
    // A negative count means the plain format, and the count is limited so
    // that every float fits the text buffer.
    FormatString = places < 0 ? L"%f" : L"%." + std::to_wstring(std::min(places, MaxDecimalPlaces)) + L"f";
    setValue(getValue());
}

bool CGUISpinBox::OnEvent(const brum::CoreEvent& event)
{
    const CGUIEvent* gui = CGUIEvent::from(event);
    if (!IsEnabled || !Environment || !gui)
        return IGUIElement::OnEvent(event);
    // The parent may remove the spin box while it hears of the change.
    const IGUIElementPtr self(this);
    bool changed = false;
    if (gui->EventType == EGET_BUTTON_CLICKED) {
        if (gui->Caller && gui->Caller == ButtonSpinUp.get()) {
            setValue(getValue() + StepSize);
            changed = true;
        } else if (gui->Caller && gui->Caller == ButtonSpinDown.get()) {
            setValue(getValue() - StepSize);
            changed = true;
        }
    } else if (gui->EventType == EGET_EDITBOX_ENTER && gui->Caller && gui->Caller == EditBox.get()) {
        // Enter only clamps. A number within the range keeps the digits the user typed, even more
        // than the format would show.
        verifyValueRange();
        changed = true;
    }
    if (!changed)
        return IGUIElement::OnEvent(event);
    // Sent after the text is up to date, so a listener can read the new value. It is sent even
    // when the clamp left the value where it was, as with a click on up at the maximum.
    sendToParent(EGET_SPINBOX_CHANGED);
    return true;
}

void CGUISpinBox::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    if (!out)
        return;
    out->addFloat("Min", getMin(), false);
    out->addFloat("Max", getMax(), false);
    out->addFloat("Step", getStepSize(), false);
    out->addInt("DecimalPlaces", DecimalPlaces, false);
}

void CGUISpinBox::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    if (!in)
        return;
    setRange(in->getFloat("Min"), in->getFloat("Max"));
    setStepSize(in->getFloat("Step"));
    // Comes last because it rewrites the value in the restored format and clamps it against the
    // range restored above.
    setDecimalPlaces(in->getInt("DecimalPlaces"));
}

} // namespace gui
} // namespace zanith
