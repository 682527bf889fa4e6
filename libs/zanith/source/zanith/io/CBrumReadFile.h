#pragma once

#include "zanith/io/IReadFile.h"

#include <atomic>
#include <memory>
#include <string>

namespace brum {
class FileStream;
class Stream;
} // namespace brum

namespace zanith {
namespace io {

// A file opened by name for reading through the framework's file stream, which
// resolves the name, tries the alternate data folders and checks the file
// against its checksum entry. Asynchronous reads are served by the framework's
// read thread.
class CBrumReadFile : public IReadFile
{
public:
    // One per asynchronous read in flight.
    struct SAsyncReadDesc
    {
        CBrumReadFile* file;
        ReadAsyncCallback callback;
        void* userData;
        std::uint32_t offset;
        std::uint32_t size;
        void* buffer;
    };

    // Opens the file; whether it opened shows in isOpen.
    explicit CBrumReadFile(const char* fileName);
    ~CBrumReadFile() override;

    bool isOpen() const { return m_stream != nullptr; }
    // Set from the moment a read is handed to the framework until its completion begins.
    bool isAsyncPending() const { return m_asyncPending.load(); }

    std::int32_t read(void* buffer, std::uint32_t size) override;
    bool readAsync(void* buffer, std::uint32_t size, ReadAsyncCallback callback, void* userData) override;
    bool readAsync(void* buffer, std::uint32_t size, std::uint32_t offset, ReadAsyncCallback callback,
                   void* userData) override;
    bool seek(std::int32_t position, bool relative = false) override;
    // The clone opens the file again; it is answered whether or not that worked.
    IReadFilePtr clone(bool keepPosition) override;
    // A second file over this one's open stream, at position, with a position
    // of its own: it reads without moving anyone else's, as independent as a
    // clone, but without resolving, opening and checking the file again, and
    // always over the bytes this file opened (archive readers hand out members
    // at offsets of those bytes). A file whose header the framework descrambles
    // on reading is cloned instead.
    IReadFilePtr cloneSharingStream(std::int32_t position);
    std::int32_t getSize() const override;
    std::int32_t getPos() const override;
    const char* getFileName() const override { return m_fileName.c_str(); }
    void setFileName(const char* name) override { m_fileName = name ? name : ""; }
    const char* getFullFileName() const override { return m_fullFileName.c_str(); }

    // Completion of every asynchronous read, on the framework's read thread.
    static void brumReadAsyncCallback(std::int32_t result, brum::Stream& stream, void* userData);

private:
    // A clone over the same open stream.
    CBrumReadFile(const CBrumReadFile& original, std::int32_t position);

    std::atomic<bool> m_asyncPending{false};
    // Shared by the file and its clones; closed when the last of them goes.
    std::shared_ptr<brum::FileStream> m_stream;
    // Clones read at a position of their own; the first opening uses the stream's.
    bool m_ownPosition = false;
    std::int32_t m_position = 0;
    std::string m_fileName;
    std::string m_fullFileName;
};

// The file opened for reading, or null (with a log line) when it does not open.
IReadFilePtr createReadFile(const char* fileName);

// A handle of its own on file, positioned at position: over the same open
// stream when file is a plain framework file (no second opening by name),
// otherwise a clone seeked there. Null when the position cannot be reached.
IReadFilePtr cloneAtPosition(const IReadFilePtr& file, std::int32_t position);

} // namespace io
} // namespace zanith
