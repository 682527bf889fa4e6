#pragma once

#include <cstdint>

class FramedRecordIndex;
class RecordReader;
class ResStream;

namespace Structs {
class Record;
}

// The game's metatypes file: the table of object templates, one record per
// metatype, framed as FramedRecordIndex reads it. Process-wide: readers
// bracket their reads: Open, then OpenStream as often as needed (one record
// at a time: the stream is shared), then Close(false). The objects' manager
// (GameObjectManager's members of the metatypes file forward here) closes it
// with true; the multiplayer tables read their weapons' and attachments'
// records through ReadRecord. Main thread only.
class MetatypesFile
{
public:
    static constexpr std::int32_t kResource = 19935;

    // Opens the resource once; builds the position table the first time only.
    // A missing file or a damaged table logs one line and leaves no table.
    static void Open(std::int32_t resource);
    // A reader bounded to metatype's record, positioned at its start; the
    // caller deletes it. Null, with a log line, while the file is closed or
    // for a metatype outside 0 to N - 1.
    static RecordReader* OpenStream(std::int32_t metatype);
    // Closes the stream; freeTable also drops the position table.
    static void Close(bool freeTable);
    // Reads metatype's record of the game's metatypes file into record,
    // opening the file first (nothing when it is open already), so that no
    // reader relies on another having opened it. The read is bounded by the
    // record's length; false, with one log line, for a metatype without a
    // record and for a record its Read cannot finish.
    static bool ReadRecord(std::int32_t metatype, Structs::Record& record);
    // The metatype field of the first record (type id not -1) whose name
    // begins with the part of name before its first "_" (all of name without
    // one); -1 when none does.
    static std::int32_t FindByPrefix(const char* name);

    // The open stream, or null while the file is closed.
    static ResStream* s_file;
    // The records' positions and lengths; kept over a Close(false).
    static FramedRecordIndex* s_positions;
    // N, the table's count.
    static std::int32_t s_count;
};
