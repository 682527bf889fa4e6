#pragma once

#include "vantle/render/FlashFX.h"

namespace vantle {
class ASClass;
struct FunctionCall;
}

// The movie of a component menu. Its one job is to wire the movie to the
// game while its scripts start: each time one of its script classes has run
// its static initialiser, the game's host functions are bound to the
// declared native methods of the classes "Natives" and "NativesMultiplayer"
// (in any package) and of the extension classes "Text" and "Sound" of
// "quorin.extensions", and the event table's handlers (with "PlaySound") are
// attached to the stage again. Bindings and listeners go with the movie.
class MenuFlashBase : public vantle::FlashFX
{
public:
    MenuFlashBase();
    ~MenuFlashBase() override;
    MenuFlashBase(const MenuFlashBase&) = delete;
    MenuFlashBase& operator=(const MenuFlashBase&) = delete;

    // The player's own text lookup: the fixed text "test" for anything (the
    // component movies' "Text.getString" runs the game's NativeGetString
    // instead, so they never reach it).
    const char* getString(const char* table, const char* key) override;

    // The player's default bindings first, then the game's.
    void onClassInitialized(vantle::ASClass* cls) override;

    // The binding lists, in binding order: script method name and the host
    // function bound to it.
    struct NativeEntry
    {
        const char* method;
        vantle::NativeFunction function;
    };
    static const NativeEntry kNatives[26];
    static const NativeEntry kNativesMultiplayer[65];
};
