/*
 * Keeps a log in a ring file: an entry overwrites the end marker left by the one before and sets a
 * new one behind itself, and past the size limit writing goes on from the start. The marker thus
 * separates the newest text from the oldest, which lets the dump functions put the log back in
 * order. Open must succeed before Write has any effect, and opening, writing and dumping all run
 * under the mutex.
 */
#include "brum/ScopedLock.h"
#include "brum/FileLogger.h"

#include <cstdio>
#include <vector>

#include "brum/Clock.h"
#include "brum/Formatter.h"
#include "brum/Fs.h"

namespace brum {

namespace {

constexpr std::uint32_t kLogFlags = ios::READ | ios::WRITE | ios::TRUNCATE | ios::CREATE | ios::LOC_LOG;
constexpr std::uint32_t kReadFlags = ios::READ | ios::LOC_LOG;
constexpr std::uint32_t kReopenFlags = ios::READ | ios::WRITE | ios::LOC_LOG;

using Locked = ScopedLock<Mutex>;

} // namespace

FileLogger& FileLogger::Get()
{
    static FileLogger logger;
    return logger;
}

// mPreviousName is built from mName, so mName has to be declared before it in the class.
FileLogger::FileLogger() : mName("log.txt"), mPreviousName(mName + ".old"), mMutex(1) {}

FileLogger::~FileLogger() = default;

void FileLogger::Open()
{
    Locked lock(mMutex);
    if (mLogOpen && IsOpen())
        return;
    // The copy has to come before the open below, whose TRUNCATE flag empties the old log.
    if (fs::Exists(mName.c_str(), ios::LOC_LOG)) {
        if (Fs::sFs != nullptr)
            Fs::sFs->CopyFile(mName.c_str(), ios::LOC_LOG, mPreviousName.c_str(), ios::LOC_LOG);
    }
    mLogOpen = FileStream::Open(mName.c_str(), kLogFlags);
    if (mLogOpen) {
        char marker = kEndMarker;
        FileStream::Write(&marker, 1);
    }
}

void FileLogger::Write(const char* text)
{
    Locked lock(mMutex);
    if (!mLogOpen)
        return;

    // Step back onto the end marker so that the new entry overwrites it.
    std::int32_t pos = Tell();
    if (pos > 0) {
        Seek(-1, 1);
        char last = 0;
        // If no marker is found there, the position returns to pos so that no log text is
        // overwritten.
        if (Peek(&last, 1) != 1 || last != kEndMarker)
            Seek(pos, 0);
    }

    DateTime now;
    GetDateTime(now);
    // The year's last digit, then month (1 to 12), day, hour, minute, second.
    char stamp[64];
    int length = Snprintf(stamp, sizeof stamp, "[%02d/%02d/%02d@%02d:%02d:%02d] ", now.year % 10, now.month + 1,
                          now.day, now.hour, now.minute, now.second);
    FileStream::Write(stamp, static_cast<std::uint32_t>(length));
    FileStream::Write(text, static_cast<std::uint32_t>(std::char_traits<char>::length(text)));

    // The limit is checked after the entry, so the file can exceed kRingSize by part of one entry.
    // The marker then lands at byte 0, and the next call starts at pos 1 and steps back onto it.
    if (Tell() >= kRingSize)
        Seek(0, 0);
    char marker = kEndMarker;
    FileStream::Write(&marker, 1);
}

void FileLogger::DumpCurrent(std::string& out)
{
    Locked lock(mMutex);
    if (!mLogOpen) {
        ReadLogLocked(out, mName.c_str());
        return;
    }
    std::int32_t pos = Tell();
    Close();
    ReadLogLocked(out, mName.c_str());
    // Reopen the same ring without emptying it and carry on where it stood.
    mLogOpen = FileStream::Open(mName.c_str(), kReopenFlags);
    if (mLogOpen)
        Seek(pos, 0);
}

void FileLogger::DumpPrevious(std::string& out)
{
    Locked lock(mMutex);
    ReadLogLocked(out, mPreviousName.c_str());
}

void FileLogger::ReadLog(std::string& out, const char* name)
{
    Locked lock(mMutex);
    ReadLogLocked(out, name);
}

// The caller holds the mutex. Text is appended to out, which is not cleared first. For the bytes
// CD#AB, with # as the marker, out receives AB and then CD; without a marker it receives nothing.
void FileLogger::ReadLogLocked(std::string& out, const char* name)
{
    FileStream file(name, kReadFlags);
    if (!file.IsOpen() || file.GetSize() == 0)
        return;
    std::vector<char> bytes(file.GetSize(), 0);
    std::int32_t got = file.Read(bytes.data(), file.GetSize());
    file.Close();
    if (got <= 0)
        return;
    bytes.resize(static_cast<std::size_t>(got));

    // The last marker ends the newest entry: the text after it is the oldest
    // part of the ring, the text before it the newest.
    bool found = false;
    for (std::size_t i = bytes.size(); i-- > 0;) {
        if (bytes[i] != kEndMarker)
            continue;
        if (found) {
            std::fputs("####", stdout);
            continue;
        }
        found = true;
        out.append(bytes.data() + i + 1, bytes.size() - i - 1);
        out.append(bytes.data(), i);
    }
}

} // namespace brum
