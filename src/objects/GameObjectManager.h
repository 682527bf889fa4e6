#pragma once

#include <cstdint>

class FramedRecordIndex;
class RecordReader;
class ResStream;

// The game-object manager. For now it holds the metatypes file: the table of
// object templates from which objects are created by metatype number.
//
// Users bracket their reads: OpenMetatypesFile, then OpenMetatypeStream as
// often as needed (one record at a time: the stream is shared), then
// CloseMetatypesFile(false). Shutdown closes with true. Main thread only.
class GameObjectManager
{
public:
    static constexpr std::int32_t kMetatypesResource = 19935;

    // Opens the resource once; builds the position table the first time only.
    // A missing file or a damaged table logs one line and leaves no table.
    static void OpenMetatypesFile(std::int32_t resource);
    // A reader bounded to metatype's record, positioned at its start; the
    // caller deletes it. Null, with a log line, while the file is closed or
    // for a metatype outside 0 to N - 1.
    static RecordReader* OpenMetatypeStream(std::int32_t metatype);
    // Closes the stream; freeTable also drops the position table.
    static void CloseMetatypesFile(bool freeTable);
    // The metatype field of the first record (type id not -1) whose name
    // begins with the part of name before its first "_" (all of name without
    // one); -1 when none does.
    static std::int32_t FindMetatypeByPrefix(const char* name);

    static ResStream* s_metatypesFile;
    static FramedRecordIndex* s_metatypesFilePos;
    static std::int32_t s_numMetatypes;
};
