/*
 * Opens a resource, runs the caller's parsing callback over it and turns the reader's final state
 * into a result.
 */
#include "records/ReadResource.h"

#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "resources/ResStream.h"

bool ReadResource(std::int32_t resource, const char* what, const std::function<void(RecordReader&)>& read)
{
    ResStream stream(resource);
    if (!stream.IsOpen()) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: the %s (resource %d) could not be opened\n", what, resource);
        return false;
    }
    RecordReader in(&stream);
    // The callback returns nothing; a failure inside it shows only through the reader's bad flag.
    read(in);
    if (in.IsBad()) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: the %s (resource %d) is refused: %s\n", what, resource, in.GetError());
        return false;
    }
    return true;
}
