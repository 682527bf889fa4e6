#pragma once

namespace brum {

// Run-time type record of an input device class: the tag "ittr", a link
// (null for the root class, the record itself for every other) and the name.
struct Rtti
{
    Rtti(const char* className, bool root);
    ~Rtti() {}

    Rtti(const Rtti&) = delete;
    Rtti& operator=(const Rtti&) = delete;

    char tag[4];
    const Rtti* link;
    const char* name;
};

// Controller kinds of other platforms: only their type records exist here.
struct Ps3Controller { static const Rtti sRtti; };
struct XboxController { static const Rtti sRtti; };
struct OpenKodeController { static const Rtti sRtti; };
struct WiiExtension { static const Rtti sRtti; };
struct WiiNunchuk { static const Rtti sRtti; };
struct WiiClassicController { static const Rtti sRtti; };
struct WiiRemote { static const Rtti sRtti; };
struct DsController { static const Rtti sRtti; };
struct IPhoneController { static const Rtti sRtti; };
struct OspController { static const Rtti sRtti; };
struct GameCubeController { static const Rtti sRtti; };
struct SdlController { static const Rtti sRtti; };
struct CTRController { static const Rtti sRtti; };
struct PSP2Controller { static const Rtti sRtti; };
struct DuoController { static const Rtti sRtti; };

} // namespace brum
