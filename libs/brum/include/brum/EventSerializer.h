#pragma once

#include "brum/ByteArray.h"
#include "brum/CoreEvent.h"

namespace brum {

// Encodes and decodes events of the kinds it is set for.
class EventSerializer
{
public:
    EventSerializer() = default;
    virtual ~EventSerializer() = default;

    EventSerializer(const EventSerializer&) = delete;
    EventSerializer& operator=(const EventSerializer&) = delete;

    // True when the kind has a byte form; the header is written either way.
    virtual bool Serialize(ByteArrayWriter<>& writer, const CoreEvent& event) = 0;
    // Fills the record from the reader; null for a kind without byte form or
    // for data that ends inside the record.
    virtual CoreEvent* Deserialize(EventSlot& record, ByteArrayReader<>& reader) = 0;
};

} // namespace brum
