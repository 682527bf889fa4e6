#pragma once

#include "brum/EventSerializer.h"

namespace brum {

// The byte form of the framework's own kinds: kind and flags, then the
// payload, little-endian. Devices travel as their index among the input
// manager's devices of their class, positions as fractions of the screen.
class AppEventSerializer : public EventSerializer
{
public:
    bool Serialize(ByteArrayWriter<>& writer, const CoreEvent& event) override;
    CoreEvent* Deserialize(EventSlot& record, ByteArrayReader<>& reader) override;

    bool WriteEvent(ByteArrayWriter<>& writer, const CoreEvent& event, std::uint16_t flags);
    CoreEvent* ReadEvent(EventSlot& record, ByteArrayReader<>& reader);
};

} // namespace brum
