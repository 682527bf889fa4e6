#pragma once

#include "zanith/gui/IGUIButton.h"
#include "zanith/gui/IGUISpinBox.h"

#include <cfloat>
#include <cstdint>
#include <string>

namespace zanith {
namespace gui {

// The spin box: its edit box and its two buttons are sub-elements; the value
// lives only in the edit box's text, formatted in the C locale.
class CGUISpinBox : public IGUISpinBox
{
public:
    CGUISpinBox(const wchar_t* text, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                const core::recti& rectangle);
    ~CGUISpinBox() override;

    bool OnEvent(const brum::CoreEvent& event) override;
    void setText(const wchar_t* text) override;
    void setText(const std::string& text) override;
    const wchar_t* getText() const override;
    void serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options) override;

    IGUIEditBoxPtr getEditBox() const override { return EditBox; }
    void setValue(float value) override;
    float getValue() const override;
    void setRange(float min, float max) override;
    float getMin() const override { return RangeMin; }
    float getMax() const override { return RangeMax; }
    void setStepSize(float step) override { StepSize = step; }
    void setDecimalPlaces(std::int32_t places) override;
    float getStepSize() const override { return StepSize; }

    // Clamps the value to the range, once.
    void verifyValueRange();

    IGUIButtonPtr getUpButton() const { return ButtonSpinUp; }
    IGUIButtonPtr getDownButton() const { return ButtonSpinDown; }
    const std::wstring& getFormatString() const { return FormatString; }

    // The number at the start of a text, as the spin box reads its value.
    static float parseNumber(const char* text);

private:
    // Formats value into the edit box; false (the text unchanged) when the
    // format fails.
    bool formatIntoText(float value);

    IGUIEditBoxPtr EditBox;
    IGUIButtonPtr ButtonSpinUp;
    IGUIButtonPtr ButtonSpinDown;
    float StepSize = 1.0f;
    float RangeMin = -FLT_MAX;
    float RangeMax = FLT_MAX;
    std::wstring FormatString = L"%f";
    std::int32_t DecimalPlaces = -1;
};

} // namespace gui
} // namespace zanith
