/*
 * Serves a file from the audio file system as a stream with independent cursors. The stream opens
 * the file just long enough to measure it, and each cursor then opens the same path again for its
 * reads. A cursor reaches the path, size and file system through its stream, so the stream has to
 * outlive it.
 */
#include "tymp_stream_cfile.h"

#include "tymp_file_system_interface.h"
#include "tymp_new.h"

namespace tymp {
StreamInterface* StreamCFileFactory(void* params)
{
    StreamCFile* stream = TympNew<StreamCFile>("StreamCFileFactory", static_cast<const char*>(params));
    // A file that fails to open is not reported here: the size is then 0 and CreateNewCursor
    // answers null.
    if (stream && params)
        stream->Open();
    return stream;
}

StreamCFile::StreamCFile(const char* path) : m_path(path ? path : "") {}

void StreamCFile::Open()
{
    m_size = 0;
    m_fileSystem = FileSystemInterface::GetInstance();
    if (m_path.empty() || !m_fileSystem)
        return;
    FileInterface* file = m_fileSystem->OpenFile(m_path.c_str(), TYMP_FILE_RB);
    if (!file)
        return;
    if (file->Seek(0, 2) == 0) {
        std::int32_t size = file->Tell();
        m_size = size > 0 ? size : 0;
    }
    m_fileSystem->CloseFile(file);
}

StreamCursorInterface* StreamCFile::CreateNewCursor()
{
    if (m_size <= 0)
        return nullptr;
    StreamCFileCursor* cursor = TympNew<StreamCFileCursor>("CreateNewCursor", this);
    if (!cursor)
        return nullptr;
    cursor->Open();
    // The cursor's Open reports nothing, so the file is checked here and a cursor without one is
    // destroyed.
    if (!cursor->HasFile()) {
        TympDelete(cursor);
        return nullptr;
    }
    return cursor;
}

void StreamCFile::DestroyCursor(StreamCursorInterface* cursor)
{
    TympDelete(cursor);
}

StreamCFileCursor::StreamCFileCursor(StreamCFile* stream) : m_stream(stream) {}

StreamCFileCursor::~StreamCFileCursor()
{
    Close();
}

void StreamCFileCursor::Open()
{
    if (!m_stream || m_file || !m_stream->GetFileSystem())
        return;
    m_file = m_stream->GetFileSystem()->OpenFile(m_stream->GetPath().c_str(), TYMP_FILE_RB);
}

void StreamCFileCursor::Close()
{
    if (!m_file)
        return;
    FileSystemInterface* fileSystem = m_stream ? m_stream->GetFileSystem() : FileSystemInterface::GetInstance();
    if (fileSystem)
        fileSystem->CloseFile(m_file);
    m_file = nullptr;
}

// Fetches the position from the file when it is unknown, as after opening or a failed seek.
// Otherwise the cached value stands, which Read and Seek keep up to date.
void StreamCFileCursor::FillPosition()
{
    if (m_position == -1 && m_file)
        m_position = m_file->Tell();
}

std::int32_t StreamCFileCursor::Tell()
{
    if (!m_file)
        return -1;
    FillPosition();
    return m_position;
}

std::int32_t StreamCFileCursor::Read(void* buffer, std::int32_t count)
{
    if (!m_file || count <= 0 || !buffer)
        return 0;
    FillPosition();
    if (m_position < 0)
        return 0;
    std::int32_t got = m_file->Read(buffer, 1, count);
    if (got <= 0)
        return 0;
    m_position += got;
    return got;
}

std::int32_t StreamCFileCursor::Seek(std::int32_t offset, std::int32_t origin)
{
    if (!m_file)
        return -1;
    std::int64_t target = m_position;
    std::int64_t size = m_stream ? m_stream->GetSize() : 0;
    if (origin == 1) {
        FillPosition();
        target = std::int64_t(m_position) + offset;
    } else if (origin == 2) {
        // The offset counts back from the end: size 100 and offset 10 give 90.
        target = size - offset;
    } else if (origin == 0) {
        target = offset;
    }
    // The end itself is a valid target. Outside the range the file is not moved, and -1 makes the
    // next use ask it for its position.
    if (target < 0 || target > size) {
        m_position = -1;
        return -1;
    }
    m_position = std::int32_t(target);
    if (m_file->Seek(m_position, 0) == 0)
        return 0;
    m_position = -1; // the next Tell asks the file where it stands
    return -1;
}

bool StreamCFileCursor::EndOfStream()
{
    if (!m_file)
        return true;
    FillPosition();
    // At the end once every byte has been read (the last byte is still data).
    return m_position >= (m_stream ? m_stream->GetSize() : 0);
}
}
