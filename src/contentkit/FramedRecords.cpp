/*
 * Packs records behind a count and prefixes each with its byte size, so a reader can step over
 * one.
 */
#include "contentkit/FramedRecords.h"

namespace contentkit {

Bytes BuildFramedRecords(const std::vector<Bytes>& records)
{
    RecordWriter out;
    out.Word(static_cast<std::int32_t>(records.size()));
    for (const Bytes& record : records)
        out.Word(static_cast<std::int32_t>(record.size())).Raw(record);
    return out.Get();
}

// Unlike the framed records, the fields follow without a size.
Bytes BuildObjectHeader(std::int32_t typeId, std::int32_t metatype, const std::string& name, const Bytes& fields)
{
    return RecordWriter().Word(typeId).Word(metatype).String(name).Raw(fields).Get();
}

} // namespace contentkit
