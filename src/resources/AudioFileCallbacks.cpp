/*
 * Adapts the audio engine's C-style file access to FileStream. InstallAudioFileCallbacks registers
 * the functions; after that CustomOpen makes a stream on the heap and hands it out as an opaque
 * handle, which the other callbacks cast back. CustomClose deletes the stream, so a handle must
 * not be used after it.
 */
#include "resources/AudioFileCallbacks.h"

#include <algorithm>
#include <limits>
#include <new>

#include "resources/AKLogger.h"
#include "resources/FileStream.h"
#include "tymp_file_system_interface.h"

namespace {

constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();

// A long can be wider than 32 bits, so the value is clamped; a plain cast could turn a far offset
// into one of the other sign.
std::int32_t ToStreamCount(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -kMaxCount, kMaxCount));
}

} // namespace

void* CustomOpen(const char* path, std::int32_t mode)
{
    if (mode != tymp::TYMP_FILE_R && mode != tymp::TYMP_FILE_RB) {
        AKLogger::LogGeneral("ERROR: CustomOpen unssuported mode\n");
        return nullptr;
    }
    FileStream* stream = new (std::nothrow) FileStream();
    // A stream that fails to open is deleted here, since the caller gets null and has no handle to
    // close.
    if (stream && !stream->OpenFromZip(path, "data_1")) {
        delete stream;
        stream = nullptr;
    }
    return stream;
}

std::size_t CustomRead(void* buffer, std::size_t itemSize, std::size_t itemCount, void* handle)
{
    // The test for itemSize also guards the divisions below.
    if (!handle || !buffer || itemSize == 0)
        return 0;
    // The stream counts in 32 bits: read the whole items that fit.
    const std::size_t items = std::min<std::size_t>(itemCount, static_cast<std::size_t>(kMaxCount) / itemSize);
    const std::int32_t bytes =
        static_cast<FileStream*>(handle)->Read(buffer, static_cast<std::int32_t>(items * itemSize));
    // Bytes become whole items: 10 bytes of 4-byte items answer 2. An error or the end of the data
    // answers 0.
    return bytes > 0 ? static_cast<std::size_t>(bytes) / itemSize : 0;
}

std::size_t CustomWrite(const void*, std::size_t, std::size_t, void*)
{
    AKLogger::LogGeneral("ERROR: unable to CustomWrite file\n");
    return 0;
}

int CustomSeek(void* handle, long offset, int origin)
{
    if (!handle)
        return -1;
    auto* stream = static_cast<FileStream*>(handle);
    // An origin other than 1 or 2 counts as the start.
    stream->Seek(ToStreamCount(offset), origin == 1 || origin == 2 ? origin : 0);
    return 0;
}

long CustomTell(void* handle) { return handle ? static_cast<FileStream*>(handle)->Tell() : 0; }

int CustomClose(void* handle)
{
    if (!handle)
        return 0;
    auto* stream = static_cast<FileStream*>(handle);
    if (stream->IsOpen())
        stream->Close();
    delete stream;
    return 0;
}

void InstallAudioFileCallbacks()
{
    tymp::TympIOFunctions functions;
    functions.read = CustomRead;
    functions.write = CustomWrite;
    functions.seek = CustomSeek;
    functions.tell = CustomTell;
    functions.open = CustomOpen;
    functions.close = CustomClose;
    tymp::FileSystemInterface::SetIOFunctions(functions);
}
