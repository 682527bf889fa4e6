/*
 * Writes dope sheets one after another with no leading sheet count.
 */
#include "contentkit/DopeFileWriter.h"

namespace contentkit {

Bytes BuildDopeFile(const std::vector<DopeSheet>& sheets)
{
    RecordWriter out;
    for (const DopeSheet& sheet : sheets) {
        out.Word(0).String(sheet.animation);
        // A stored count replaces only this number; all events are still written after it.
        out.Word(sheet.storedCount >= 0 ? sheet.storedCount : static_cast<std::int32_t>(sheet.events.size()));
        for (const DopeEvent& event : sheet.events)
            out.Word(event.frame).Raw(event.record);
    }
    return out.Get();
}

Bytes DopeKind(std::int32_t kind) { return RecordWriter().Word(kind).Get(); }

} // namespace contentkit
