/*
 * Parses one sound-info record: a byte of flags, then the optional fields in the reverse order of
 * their flags. A field whose flag is off keeps its previous value.
 */
#include "vantle/sound/SoundInfo.h"

#include "vantle/io/Stream.h"

namespace vantle {

void SoundInfo::read(Stream* in)
{
    in->readUInt(2);
    stop = in->readBool();
    noMultiple = in->readBool();
    hasEnvelope = in->readBool();
    hasLoops = in->readBool();
    hasOutPoint = in->readBool();
    hasInPoint = in->readBool();
    if (hasInPoint)
        inPoint = in->readU32();
    if (hasOutPoint)
        outPoint = in->readU32();
    if (hasLoops)
        loopCount = in->readU16();
    // Emptied before the early return, so a repeated read keeps no old points.
    envelope.resize(0);
    if (!hasEnvelope)
        return;
    // Points the tag does not hold are not kept: the count is the file's.
    int count = in->readU8();
    for (int i = 0; i < count && !in->isOverrun(); ++i) {
        SoundEnvelopePoint point;
        point.position = in->readU32();
        point.leftLevel = in->readU16();
        point.rightLevel = in->readU16();
        // A point cut short by the end of the data is dropped.
        if (!in->isOverrun())
            envelope.push_back(point);
    }
}

} // namespace vantle
