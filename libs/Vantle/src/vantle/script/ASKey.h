#pragma once

#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"
#include "vantle/script/ListenerList.h"

#include <cstdint>

namespace vantle {

class Player;

// The version-2 global "Key": which key codes are down, the latest code,
// and weak listeners told of each key event. Key events come only through
// setKeyDown and setKeyUp.
class ASKey : public ASObject
{
public:
    // Valid key codes are 0 to kMaxKeyCode.
    static constexpr std::int32_t kMaxKeyCode = 222;

    explicit ASKey(Player* player);

    bool is(int classId) const override;

    // A code outside 0 to 222 is ignored; otherwise it becomes the latest
    // code, its bit is set (cleared) and every listener hears onKeyDown
    // (onKeyUp) with no arguments.
    void setKeyDown(std::int32_t code);
    void setKeyUp(std::int32_t code);
    // False for every code outside 0 to 222.
    bool isKeyDown(std::int32_t code) const;
    std::int32_t getLastKeyCode() const { return m_lastKeyCode; }

    // The script methods. On a this that is no Key object isDown answers
    // false, getCode 0, getAscii undefined, and the listener methods change
    // nothing after their argument checks.
    static void addListener(const FunctionCall& fn);
    static void getAscii(const FunctionCall& fn);
    static void getCode(const FunctionCall& fn);
    static void isDown(const FunctionCall& fn);
    static void isToggled(const FunctionCall& fn);
    static void removeListener(const FunctionCall& fn);

private:
    void setKey(std::int32_t code, bool down);

    // Bit code % 8 of byte code / 8.
    std::uint8_t m_keys[28] = {};
    std::int32_t m_lastKeyCode = 0;
    ListenerList m_listeners;
};

// The Key object of a player: the 18 key-code constants, then the six
// methods as hidden members.
ASObject* createKeyObject(Player* player);

} // namespace vantle
