#pragma once

#include <cstdint>

namespace vantle {
class ASArray;
class ASObject;
class ASValue;
class Player;
struct FunctionCall;
}

// What every menu native reads from its call record and how it answers: the
// arguments converted by the script's own rules (a missing argument reads
// 0, NaN, false or ""), object arguments accepted only when they are live
// objects (arrays only when of the Array kind), new script objects made for
// the calling movie's player, and the result written only when the native
// has one (the engine presets undefined). Movies are outside input: nothing
// here reads beyond the arguments the call holds.
class NativeCall
{
public:
    explicit NativeCall(const vantle::FunctionCall& fn)
        : m_fn(fn)
    {
    }

    std::int32_t Count() const;
    // Argument n; undefined past the arguments given or off the stack.
    const vantle::ASValue& Arg(std::int32_t n) const;
    // Truncated toward zero, held to 32 bits, NaN 0.
    std::int32_t Int(std::int32_t n) const;
    double Number(std::int32_t n) const;
    bool Bool(std::int32_t n) const;
    // The characters of a string argument, "" for any other kind; valid
    // while the argument lives (the call).
    const char* Text(std::int32_t n) const;
    // A non-null object argument, else null: the native then leaves it alone.
    vantle::ASObject* Object(std::int32_t n) const;
    // An object argument of the Array kind, else null.
    vantle::ASArray* Array(std::int32_t n) const;

    // The calling environment's player; null without one or once it is gone.
    vantle::Player* GetPlayer() const;
    // New script objects for that player (none when it is gone), with no
    // reference yet: a value that stores one holds it.
    vantle::ASObject* NewObject() const;
    vantle::ASArray* NewArray() const;

    void ReturnNumber(double number) const;
    void ReturnBool(bool flag) const;
    // A copy of text (null answers "").
    void ReturnText(const char* text) const;
    void ReturnObject(vantle::ASObject* object) const;

private:
    const vantle::FunctionCall& m_fn;
};
