/*
 * Reads the list of clip events that follows a placement and turns every known flag bit set in a
 * record into its own swf_event with a handler. A record gives its flags, a length, a key code for
 * key presses, and then its actions. Flags of zero, an overrun or a length mismatch end the list.
 * The events are allocated here and left to the caller's array.
 */
#include "vantle/player/swf_event.h"

#include "vantle/core/log.h"
#include "vantle/io/Stream.h"
#include "vantle/script/ASScriptFunction.h"
#include "vantle/script/ActionBuffer.h"
#include "vantle/script/WithStackEntry.h"

namespace vantle {

namespace {

constexpr std::uint32_t kKeyPress = 1u << 17;
constexpr std::uint32_t kKnownEvents = 0x80000;
constexpr int kEventBits = 19;

// The event of each flag bit, from bit 0.
const std::uint8_t kEventOfBit[kEventBits] = {
    EventId::LOAD, EventId::ENTER_FRAME, EventId::UNLOAD, EventId::MOUSE_MOVE, EventId::MOUSE_DOWN,
    EventId::MOUSE_UP, EventId::KEY_DOWN, EventId::KEY_UP, EventId::DATA, EventId::INITIALIZE,
    EventId::PRESS, EventId::RELEASE, EventId::RELEASE_OUTSIDE, EventId::ROLL_OVER, EventId::ROLL_OUT,
    EventId::DRAG_OVER, EventId::DRAG_OUT, EventId::KEY_PRESS, EventId::CONSTRUCT,
};

} // namespace

void swf_event::read(Player* player, Stream* in, int version, array<swf_event*>* events)
{
    const bool wide = version >= 6;
    auto readFlags = [in, wide]() { return wide ? in->readU32() : std::uint32_t(in->readU16()); };
    in->readU16();
    readFlags();
    const array<WithStackEntry> noWith;
    while (!in->isOverrun()) {
        in->align();
        std::uint32_t flags = readFlags();
        if (flags == 0 || in->isOverrun())
            return;
        std::uint32_t length = in->readU32();
        std::uint8_t keyCode = 0;
        if (flags & kKeyPress) {
            keyCode = in->readU8();
            // The key code byte counts towards the length: of a length of 11, the actions must
            // take 10.
            --length;
        }
        if (in->isOverrun())
            return;
        ActionBuffer buffer;
        int start = in->getPosition();
        buffer.read(in);
        int read = in->getPosition() - start;
        if (std::uint32_t(read) != length) {
            logError("swf_event::read(), event_length = %d, but read %d\n", int(length), read);
            return;
        }
        if (flags > kKnownEvents)
            logError("swf_event::read() -- unknown event type received, flags = 0x%x\n", flags);
        // Flags of 0x6 have bits 1 and 2 set, so one record gives an ENTER_FRAME and an UNLOAD
        // event, both with the same actions.
        for (int bit = 0; bit < kEventBits; ++bit) {
            if (!(flags & (1u << bit)))
                continue;
            auto* event = new swf_event;
            event->event.id = kEventOfBit[bit];
            // Bit 17 lies beyond 16-bit flags, so key codes come up from version 6 on.
            if (bit == 17)
                event->event.keyCode = keyCode;
            auto* function = new ASScriptFunction(player, buffer, 0, noWith);
            function->setLength(buffer.getLength());
            event->handler.setObject(function);
            events->push_back(event);
        }
    }
}

} // namespace vantle
