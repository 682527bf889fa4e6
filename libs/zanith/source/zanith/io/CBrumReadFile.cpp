#include "zanith/io/CBrumReadFile.h"

#include "brum/FileStream.h"
#include "brum/Mutex.h"
#include "zanith/os/Printer.h"

#include <boost/pool/object_pool.hpp>

namespace zanith {
namespace io {

namespace {

// Records of the reads in flight, shared by every read file and by the read
// thread (which returns them). The first block holds 32 records, each further
// block twice as many; blocks stay for the life of the program.
struct SReadDescPool
{
    brum::Mutex mutex;
    boost::object_pool<CBrumReadFile::SAsyncReadDesc> pool{32, 0};
};

SReadDescPool& readDescPool()
{
    static SReadDescPool* pool = new SReadDescPool();
    return *pool;
}

CBrumReadFile::SAsyncReadDesc* takeReadDesc()
{
    SReadDescPool& p = readDescPool();
    p.mutex.Lock();
    CBrumReadFile::SAsyncReadDesc* desc = p.pool.malloc();
    p.mutex.Unlock();
    return desc;
}

void returnReadDesc(CBrumReadFile::SAsyncReadDesc* desc)
{
    SReadDescPool& p = readDescPool();
    p.mutex.Lock();
    p.pool.free(desc);
    p.mutex.Unlock();
}

} // namespace

CBrumReadFile::CBrumReadFile(const char* fileName) : IReadFile(0), m_fileName(fileName ? fileName : "")
{
    if (m_fileName.empty())
        return;
    brum::FileStream* stream = new brum::FileStream();
    if (!stream->Open(m_fileName.c_str(), brum::ios::READ | brum::ios::CRC_CHECKED))
        os::Printer::logf(3, "Cannot open file %s", m_fileName.c_str());
    if (stream->IsOpen()) {
        std::uint32_t location = 0;
        m_fullFileName = stream->GetPath(location);

        // The last holder waits for the stream's asynchronous reads and closes it.
        m_stream.reset(stream, [](brum::FileStream* s) {
            s->Close();
            delete s;
        });
    } else {
        delete stream;
    }
}

CBrumReadFile::CBrumReadFile(const CBrumReadFile& original, std::int32_t position)
    : IReadFile(0), m_stream(original.m_stream), m_ownPosition(true), m_position(position),
      m_fileName(original.m_fileName), m_fullFileName(original.m_fullFileName)
{
}

CBrumReadFile::~CBrumReadFile()
{
    // Reads of this file still queued or running call back into it: wait for
    // them even when another file keeps the stream open.
    if (m_stream && m_stream.use_count() > 1)
        m_stream->WaitForASyncReads(-1);
}

std::int32_t CBrumReadFile::read(void* buffer, std::uint32_t size)
{
    if (!m_stream)
        return 0;
    if (!m_ownPosition)
        return m_stream->Read(buffer, size);
    const std::int32_t got = m_stream->ReadWithOffset(buffer, size, static_cast<std::uint32_t>(m_position));
    if (got > 0)
        m_position += got;
    return got;
}

bool CBrumReadFile::readAsync(void* buffer, std::uint32_t size, ReadAsyncCallback callback, void* userData)
{
    return readAsync(buffer, size, static_cast<std::uint32_t>(getPos()), callback, userData);
}

bool CBrumReadFile::readAsync(void* buffer, std::uint32_t size, std::uint32_t offset, ReadAsyncCallback callback,
                              void* userData)
{
    if (!m_stream)
        return false;
    SAsyncReadDesc* desc = takeReadDesc();
    if (!desc)
        return false;
    *desc = SAsyncReadDesc{this, callback, userData, offset, size, buffer};
    m_asyncPending = true;
    // The framework reads at the offset; this file's position does not move.
    if (!m_stream->ReadASync(buffer, size, offset, &CBrumReadFile::brumReadAsyncCallback, desc)) {
        m_asyncPending = false;
        returnReadDesc(desc);
        return false;
    }
    return true;
}

void CBrumReadFile::brumReadAsyncCallback(std::int32_t result, brum::Stream&, void* userData)
{
    SAsyncReadDesc* desc = static_cast<SAsyncReadDesc*>(userData);
    desc->file->m_asyncPending = false;
    // A short read (the file ended first) reports failed.
    const bool failed = result < 0 || static_cast<std::uint32_t>(result) != desc->size;
    if (desc->callback)
        desc->callback(result, failed, desc->file, desc->userData);
    returnReadDesc(desc);
}

bool CBrumReadFile::seek(std::int32_t position, bool relative)
{
    if (!m_stream)
        return false;
    // The operating system lets a file position pass the end; a read file does not.
    const std::int64_t current = m_ownPosition ? m_position : m_stream->Tell();
    const std::int64_t target = relative ? current + position : position;
    if (target < 0 || target > static_cast<std::int64_t>(m_stream->GetSize()))
        return false;
    if (m_ownPosition) {
        m_position = static_cast<std::int32_t>(target);
        return true;
    }
    return m_stream->Seek(static_cast<std::int32_t>(target), 0);
}

IReadFilePtr CBrumReadFile::clone(bool keepPosition)
{
    const std::int32_t position = getPos();
    IReadFilePtr copy(new CBrumReadFile(m_fileName.c_str()));
    if (keepPosition)
        copy->seek(position);
    return copy;
}

IReadFilePtr CBrumReadFile::cloneSharingStream(std::int32_t position)
{
    if (!m_stream || (m_stream->GetFlags() & brum::ios::SCRAMBLED_HEADER) != 0) {
        IReadFilePtr copy = clone(false);
        copy->seek(position);
        return copy;
    }
    IReadFilePtr copy(new CBrumReadFile(*this, 0));
    if (!copy->seek(position))
        return IReadFilePtr();
    return copy;
}

IReadFilePtr cloneAtPosition(const IReadFilePtr& file, std::int32_t position)
{
    if (!file)
        return IReadFilePtr();
    auto* plain = dynamic_cast<CBrumReadFile*>(file.get());
    IReadFilePtr handle = plain ? plain->cloneSharingStream(position) : file->clone(true);
    if (!handle || !handle->seek(position))
        return IReadFilePtr();
    return handle;
}

std::int32_t CBrumReadFile::getSize() const
{
    return m_stream ? static_cast<std::int32_t>(m_stream->GetSize()) : 0;
}

std::int32_t CBrumReadFile::getPos() const
{
    if (!m_stream)
        return 0;
    return m_ownPosition ? m_position : m_stream->Tell();
}

IReadFilePtr createReadFile(const char* fileName)
{
    boost::intrusive_ptr<CBrumReadFile> file(new CBrumReadFile(fileName));
    if (!file->isOpen())
        return IReadFilePtr();
    return file;
}

} // namespace io
} // namespace zanith
