#pragma once

#include <cstdint>

// What a key code means to the key-navigation handlers. Most roles have two
// codes (a keyboard's and a game pad's) that every handler treats alike;
// 555 and 666 are not keys but the frame update's ticks.
class KeyRoles
{
public:
    enum class Role : std::int32_t {
        None,
        Up,
        Down,
        Left,
        Right,
        Select,
        Back,
        Previous,
        Next,
        Exit,
        Start,
        SplashOnly,
        SystemBack,
        OverlayBack,
        FrameTick,
        MenuTick
    };

    struct Entry
    {
        std::int32_t code;
        Role role;
    };

    static constexpr std::int32_t kFrameTick = 555;
    static constexpr std::int32_t kMenuTick = 666;

    // The role of a code; None for a code no handler lists.
    static Role Of(std::int32_t code);
    // Every listed code with its role, in the order of the key table.
    static const Entry* Table(std::int32_t* count);

    static bool IsUp(std::int32_t code) { return Of(code) == Role::Up; }
    static bool IsDown(std::int32_t code) { return Of(code) == Role::Down; }
    static bool IsLeft(std::int32_t code) { return Of(code) == Role::Left; }
    static bool IsRight(std::int32_t code) { return Of(code) == Role::Right; }
    static bool IsSelect(std::int32_t code) { return Of(code) == Role::Select; }
    static bool IsBack(std::int32_t code) { return Of(code) == Role::Back; }
    static bool IsPrevious(std::int32_t code) { return Of(code) == Role::Previous; }
    static bool IsNext(std::int32_t code) { return Of(code) == Role::Next; }
    static bool IsExit(std::int32_t code) { return Of(code) == Role::Exit; }
    static bool IsFrameTick(std::int32_t code) { return code == kFrameTick; }
    static bool IsMenuTick(std::int32_t code) { return code == kMenuTick; }
    // The keys that go on from the splash and loading screens: select, the
    // splash-only keys, previous, next, start, exit and the back key 123
    // (87, the other back key, does not).
    static bool GoesOn(std::int32_t code);
};
