// Types arbitrary text into a spin box's edit box and reads the value back,
// as a user's typing is read; the first byte picks the decimal places the
// value is then formatted with again. The value read is never NaN, and
// formatting it keeps it within the range.

#include "GuiRig.h"

#include "zanith/gui/CGUISpinBox.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zanith;
    static test::GuiRig rig(320, 240);
    static const boost::intrusive_ptr<gui::CGUISpinBox> spin = boost::static_pointer_cast<gui::CGUISpinBox>(
        rig.environment->addSpinBox(L"0", core::recti(0, 0, 100, 20)));
    if (size == 0)
        return 0;
    spin->setRange(-1e6f, 1e6f);
    // -1 to 62: the plain format, usual counts and counts past the limit.
    spin->setDecimalPlaces(static_cast<std::int32_t>(data[0] % 64) - 1);
    const std::string typed(reinterpret_cast<const char*>(data + 1), size - 1);
    spin->getEditBox()->setText(typed);
    const float value = spin->getValue();
    if (std::isnan(value) || std::isnan(gui::CGUISpinBox::parseNumber(typed.c_str())))
        __builtin_trap();
    spin->setValue(value);
    const float shown = spin->getValue();
    if (!(shown >= -1e6f && shown <= 1e6f))
        __builtin_trap();
    return 0;
}
