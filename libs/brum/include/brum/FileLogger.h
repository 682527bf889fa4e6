#pragma once

#include <string>

#include "brum/FileStream.h"
#include "brum/Mutex.h"

namespace brum {

// "log.txt" in the log folder as a ring of about 16 KB of time-stamped entries,
// each followed by the end marker 0x03 until the next entry overwrites it. The
// previous run's log is kept as "log.txt.old". Nothing is written until Open.
class FileLogger : public FileStream
{
public:
    static constexpr char kEndMarker = 0x03;
    static constexpr std::int32_t kRingSize = 16384;

    static FileLogger& Get();

    ~FileLogger() override;

    using FileStream::Write;

    // Starts a new log unless one is open: keeps the existing one as the
    // previous log, empties "log.txt" and writes the end marker.
    void Open();
    // Appends one entry: a time stamp and the text.
    void Write(const char* text);
    // Append the current (or previous) log's text, oldest first, to out.
    void DumpCurrent(std::string& out);
    void DumpPrevious(std::string& out);
    // Appends the text of the log file name, oldest first, to out.
    void ReadLog(std::string& out, const char* name);

    bool IsLogOpen() const { return mLogOpen; }

private:
    FileLogger();

    void ReadLogLocked(std::string& out, const char* name);

    std::string mName;
    std::string mPreviousName;
    // Recursive: console output from inside a logger call (a resolver message)
    // comes back to Write.
    Mutex mMutex;
    bool mLogOpen = false;
};

} // namespace brum
