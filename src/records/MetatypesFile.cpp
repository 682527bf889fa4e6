/*
 * Gives access to records in one shared stream, by number or by name prefix. Open builds a
 * position table that can outlive the stream, OpenStream seeks to an entry and hands out a reader
 * limited to it, and ReadRecord joins both steps for a single record. Because the readers share
 * the stream, opening a second one moves the position under the first. FindByPrefix does not open
 * the file itself and returns -1 unless Open has succeeded before.
 */
#include "records/MetatypesFile.h"

#include <cstring>

#include "records/FramedRecordIndex.h"
#include "records/GameObjectHeader.h"
#include "records/GameObjectHeaderType.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "resources/ResStream.h"

ResStream* MetatypesFile::s_file = nullptr;
FramedRecordIndex* MetatypesFile::s_positions = nullptr;
std::int32_t MetatypesFile::s_count = 0;

void MetatypesFile::Open(std::int32_t resource)
{
    if (s_file)
        return;
    s_file = new ResStream(resource);
    if (!s_file->IsOpen()) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: the metatypes file (resource %d) could not be opened\n", resource);
        delete s_file;
        s_file = nullptr;
        return;
    }
    // The table survives Close(false), so reopening the file needs no second scan.
    if (s_positions)
        return;
    RecordReader in(s_file);
    auto* table = new FramedRecordIndex;
    if (!table->Read(in)) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: the metatypes file (resource %d) is refused: %s\n", resource,
                      in.GetError());
        delete table;
        return;
    }
    // The table is published only after a complete read, so lookups never meet a partial one.
    s_positions = table;
    s_count = table->GetCount();
}

RecordReader* MetatypesFile::OpenStream(std::int32_t metatype)
{
    const FramedRecordIndex::Entry* entry = s_positions ? s_positions->Get(metatype) : nullptr;
    // An entry of no bytes holds no kind: it keeps the number of a kind the
    // content does not make, between the numbers of kinds it does.
    if (!s_file || !entry || entry->length == 0) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: no metatype %d: the metatypes file is %s\n", metatype,
                      !s_file ? "closed" : "open");
        return nullptr;
    }
    s_file->Seek(entry->position, 0);
    // The limit is an absolute position, not a length: a record of 20 bytes at 100 ends at 120.
    return new RecordReader(s_file, entry->position + entry->length);
}

void MetatypesFile::Close(bool freeTable)
{
    delete s_file;
    s_file = nullptr;
    if (freeTable) {
        delete s_positions;
        s_positions = nullptr;
        s_count = 0;
    }
}

bool MetatypesFile::ReadRecord(std::int32_t metatype, Structs::Record& record)
{
    Open(kResource);
    RecordReader* in = OpenStream(metatype);
    if (!in)
        return false;
    const bool read = record.Read(*in);
    if (!read)
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: the record of metatype %d is refused: %s\n", metatype, in->GetError());
    // The reader must live until here, because the log call above takes its error text from it.
    delete in;
    return read;
}

std::int32_t MetatypesFile::FindByPrefix(const char* name)
{
    if (!name || !s_file || !s_positions)
        return -1;
    const char* underscore = std::strchr(name, '_');
    // Both "Rifle_01" and "Rifle" give a length of 5, and either then matches a record named
    // "Rifle_Gold".
    const std::size_t prefixLength = underscore ? static_cast<std::size_t>(underscore - name) : std::strlen(name);
    for (std::int32_t m = 0; m < s_positions->GetCount(); ++m) {
        const FramedRecordIndex::Entry* entry = s_positions->Get(m);
        s_file->Seek(entry->position, 0);
        RecordReader in(s_file, entry->position + entry->length);
        Structs::GameObjectHeaderType type;
        // Unused numbers and entries too short for a type id are passed over before the longer
        // header is tried.
        if (!type.Read(in) || type.typeId == -1)
            continue;
        // The type id was already consumed, and the header begins with that same word, so the
        // stream goes back to the record's start.
        s_file->Seek(entry->position, 0);
        Structs::GameObjectHeader header;
        if (!header.Read(in))
            continue;
        if (header.name && std::strncmp(header.name, name, prefixLength) == 0)
            return header.metatype;
    }
    return -1;
}
