/*
 * Writes performance profiles as a counted table of records, each built on its own and then stored
 * behind its size.
 */
#include "contentkit/PerformanceProfileWriter.h"

namespace contentkit {

Bytes BuildProfileRecord(const ProfileRecord& record)
{
    RecordWriter out;
    out.String(record.name);
    int v = 0, i = 0, f = 0;
    // Each letter takes the next element of its own array, so the string must not hold more than 6
    // v, 7 i or 41 f, or the reads run past an array's end.
    for (const char* kind = "vvvfifffvifffffvfvffffiffffffffffffffiiiifffffffffffff"; *kind; ++kind) {
        if (*kind == 'v')
            out.Word(record.values[v++]);
        else if (*kind == 'i')
            out.Word(record.integers[i++]);
        else
            out.Flag(record.flags[f++]);
    }
    return out.Get();
}

Bytes BuildPerformanceProfiles(const std::vector<ProfileRecord>& records)
{
    RecordWriter out;
    out.Word(static_cast<std::int32_t>(records.size()));
    for (const ProfileRecord& record : records) {
        // Built apart from the table because the size, which varies with the name's length, has to
        // be written before the bytes.
        const Bytes bytes = BuildProfileRecord(record);
        out.Word(static_cast<std::int32_t>(bytes.size())).Raw(bytes);
    }
    return out.Get();
}

} // namespace contentkit
