#pragma once

namespace brum {

// What the App forwards to its platform layer. The base answers as a platform
// without those services would; the platform layer overrides what it has.
class ImplAppBase
{
public:
    ImplAppBase() = default;
    virtual ~ImplAppBase() = default;

    ImplAppBase(const ImplAppBase&) = delete;
    ImplAppBase& operator=(const ImplAppBase&) = delete;

    virtual void SwapBuffers() {}
    virtual void Hook3(int, int) {}
    // Answers whether the platform took the orientation change.
    virtual bool SetOrientation(unsigned int) { return true; }
    virtual bool Hook5(int, int) { return true; }
    virtual bool Hook6(int, int) { return true; }
    virtual bool Hook7(int, int) { return true; }
    virtual bool Hook8(int, int, int) { return true; }
    virtual void Hook9(int, int) {}
    virtual bool Hook10(int, int) { return false; }
    virtual bool Hook11(int, int) { return false; }
    virtual const char* GetDeviceName() { return "UnimplementedName"; }
    virtual const char* GetDeviceManufacturer() { return "UnimplementedMan"; }
    virtual const char* GetFirmwareVersion() { return "UnimplementedFw"; }
};

} // namespace brum
