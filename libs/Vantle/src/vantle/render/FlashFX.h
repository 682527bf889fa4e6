#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>

namespace vantle {

class ASObject;

// The RenderFX of a component movie: plain movie-player input (flash input
// behaviour, controller 0 only) and native host functions that the movie's
// "quorin.extensions" classes and global natives call. Every native reaches
// the host through a hook below; the defaults answer false, 0 or null.
class FlashFX : public RenderFX, public RenderFX::EventListener
{
public:
    struct SoundRequest
    {
        // The sound's name, or null.
        const char* name = nullptr;
        float volume = 1.0f;
        bool loop = false;
    };
    struct KeyStateQuery
    {
        std::int32_t first = 0;
        std::int32_t second = 0;
        std::int32_t reserved = 0;
    };

    FlashFX();
    ~FlashFX() override;

    void reset() override;
    // The base routing, then in an AS2 movie "onReceiveCursorState" on the
    // root movie when the controller's button changed and the root has that
    // method.
    void onInput(const PointerInput& input, int controller) override;

    // Host hooks.
    virtual bool playSound(const SoundRequest& request)
    {
        (void)request;
        return false;
    }
    virtual bool stopSound(const SoundRequest& request)
    {
        (void)request;
        return false;
    }
    virtual const char* getString(const char* table, const char* key)
    {
        (void)table;
        (void)key;
        return nullptr;
    }
    virtual bool setLanguage(const char* language)
    {
        (void)language;
        return false;
    }
    virtual int getKeyState(const KeyStateQuery& query)
    {
        (void)query;
        return 0;
    }
    // An AS2 movie's cursor object of the controller (0 to 3), the same on
    // every call, with "x", "y" (movie coordinates) and "state" (button
    // down) brought up to date; null in an AS3 movie or for another index.
    virtual ASObject* getCursorState(int controller);
    virtual bool getGameData(const char* name, ASValue& value)
    {
        (void)name;
        (void)value;
        return false;
    }
    virtual bool setGameData(const char* name, ASValue& value)
    {
        (void)name;
        (void)value;
        return false;
    }

    // The listener calls; the class notice binds the natives.
    void onInputEvent(InputEvent& event, int reserved) override
    {
        (void)event;
        (void)reserved;
    }
    void onFSCommand(const char* command, const char* arguments) override
    {
        (void)command;
        (void)arguments;
    }
    bool onBeforeEvent(const InputEvent& event) override
    {
        (void)event;
        return true;
    }
    void onClassInitialized(ASClass* cls) override { registerNatives(cls); }
    // Binds the host natives to the methods of the "quorin.extensions"
    // classes "Device", "Debug", "Sound" and "Text".
    virtual void registerNatives(ASClass* cls);

    // Host-to-movie calls on the root movie.
    void sendControllerState(double number, bool state);
    void sendKeyState(double first, double second, double third);

private:
    SmartPtr<ASObject> m_cursors[kControllers];
};

// The natives. Arguments of the wrong kind fall back as a missing one.
void NativeGetViewportBounds(const FunctionCall& fn);
void NativeSetWindowSize(const FunctionCall& fn);
void NativeSetGraphicsAntiAliasing(const FunctionCall& fn);
void NativeAssert(const FunctionCall& fn);
void NativePlaySound(const FunctionCall& fn);
void NativeStopSound(const FunctionCall& fn);
void NativeGetString(const FunctionCall& fn);
void NativeSetLanguage(const FunctionCall& fn);
void NativePreloadGlyphs(const FunctionCall& fn);
void NativeHasMissingGlyphs(const FunctionCall& fn);
void NativeSetGlyphTransforms(const FunctionCall& fn);
void NativeGetKeyState(const FunctionCall& fn);
void NativeGetCursorState(const FunctionCall& fn);
void NativeGetGameData(const FunctionCall& fn);
void NativeSetGameData(const FunctionCall& fn);

} // namespace vantle
