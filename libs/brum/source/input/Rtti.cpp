/*
 * Defines the type records of the input device classes, each holding a tag, a link and the class
 * name. They stand together because C++ initialises the objects of one translation unit in the
 * order of their definitions, while the order between units is not fixed.
 */
#include "brum/input/Rtti.h"

#include "brum/input/Gamepad.h"
#include "brum/input/InputDevice.h"
#include "brum/input/Keyboard.h"
#include "brum/input/Mouse.h"
#include "brum/input/PlaybookController.h"

namespace brum {

// A root record has a null link and every other record links to itself, not to its base class.
// InputDevice is the only root here.
Rtti::Rtti(const char* className, bool root)
    : tag{'i', 't', 't', 'r'}, link(root ? nullptr : this), name(className)
{
}

// One translation unit keeps the records in this order.
const Rtti InputDevice::sRtti("InputDevice", true);
const Rtti Keyboard::sRtti("Keyboard", false);
const Rtti Mouse::sRtti("Mouse", false);
const Rtti Gamepad::sRtti("Gamepad", false);
const Rtti Ps3Controller::sRtti("Ps3Controller", false);
const Rtti XboxController::sRtti("XboxController", false);
const Rtti OpenKodeController::sRtti("OpenKodeController", false);
const Rtti WiiExtension::sRtti("WiiExtension", false);
const Rtti WiiNunchuk::sRtti("WiiNunchuk", false);
const Rtti WiiClassicController::sRtti("WiiClassicController", false);
const Rtti WiiRemote::sRtti("WiiRemote", false);
const Rtti DsController::sRtti("DsController", false);
const Rtti IPhoneController::sRtti("IPhoneController", false);
const Rtti OspController::sRtti("OspController", false);
const Rtti GameCubeController::sRtti("GameCubeController", false);
const Rtti PlaybookController::sRtti("PlaybookController", false);
const Rtti SdlController::sRtti("SdlController", false);
const Rtti CTRController::sRtti("CTRController", false);
const Rtti PSP2Controller::sRtti("PSP2Controller", false);
const Rtti DuoController::sRtti("DuoController", false);

} // namespace brum
