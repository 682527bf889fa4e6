#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/io/IReadFile.h"
#include "zanith/io/IWriteFile.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>

namespace zanith {

namespace video {
class IVideoDriver;
}

namespace io {

class IAttributes;
class IFileList;
class IXMLWriter;
template <class char_type, class super_class>
class IZanithXMLReader;

using IXMLReaderPtr = boost::intrusive_ptr<IZanithXMLReader<wchar_t, IReferenceCounted>>;
using IXMLReaderUTF8Ptr = boost::intrusive_ptr<IZanithXMLReader<char, IReferenceCounted>>;

// Every file the engine and the game open by name goes through the file
// system: mounted archives first (zip, then PAK, then unpacked folders, each
// in mount order), then the plain files of the framework.
class IFileSystem : public IReferenceCounted
{
public:
    virtual IReadFilePtr createAndOpenFile(const char* fileName) = 0;
    // Empty when memory is null.
    virtual IReadFilePtr createMemoryReadFile(void* memory, std::int32_t size, const char* fileName,
                                              bool deleteMemoryWhenDropped) = 0;
    virtual IWriteFilePtr createAndWriteFile(const char* fileName, bool append, bool useCrc) = 0;

    // Mounting answers false when the archive file cannot be opened; an
    // unpacked folder is not checked.
    virtual bool addZipFileArchive(const char* fileName, bool ignoreCase, bool ignorePaths,
                                   std::uint32_t poolCount) = 0;
    virtual bool addFolderFileArchive(const char* folder, bool ignoreCase, bool ignorePaths) = 0;
    virtual bool addPakFileArchive(const char* fileName, bool ignoreCase, bool ignorePaths) = 0;
    // Loads a scrambled file index and its checksum lists.
    virtual bool loadFileIndex(const char* fileName, std::int32_t seed) = 0;
    // By the archive file's exact name, or an unpacked folder with its trailing slash.
    virtual bool removeFileArchive(const char* name) = 0;

    // The folder that createFileList lists; nothing else uses it.
    virtual const char* getWorkingDirectory() = 0;
    virtual bool changeWorkingDirectoryTo(const char* folder) = 0;

    virtual std::string getAbsolutePath(const std::string& fileName) = 0;
    // The text before the last slash or backslash; "." without one.
    virtual std::string getFileDir(const std::string& fileName) = 0;
    // The text after the last slash or backslash, without the extension
    // unless keepExtension.
    virtual std::string getFileBasename(const std::string& fileName, bool keepExtension) = 0;

    virtual boost::intrusive_ptr<IFileList> createFileList() = 0;

    virtual bool existFile(const char* fileName) = 0;
    virtual bool existFile(const std::string& fileName) = 0;

    // Readers and writers answer empty references when the file cannot be
    // opened, except createXMLWriter (file), which makes a writer over an empty
    // file as well.
    virtual IXMLReaderPtr createXMLReader(const char* fileName) = 0;
    virtual IXMLReaderPtr createXMLReader(const IReadFilePtr& file) = 0;
    virtual IXMLReaderUTF8Ptr createXMLReaderUTF8(const char* fileName) = 0;
    virtual IXMLReaderUTF8Ptr createXMLReaderUTF8(const IReadFilePtr& file) = 0;
    virtual boost::intrusive_ptr<IXMLWriter> createXMLWriter(const char* fileName) = 0;
    virtual boost::intrusive_ptr<IXMLWriter> createXMLWriter(const IWriteFilePtr& file) = 0;
    // An empty attribute set that holds the driver (which may be empty).
    virtual boost::intrusive_ptr<IAttributes>
    createEmptyAttributes(const boost::intrusive_ptr<video::IVideoDriver>& driver) = 0;

    virtual void removeAllFileArchives() = 0;
    // Releases the spare pooled handles of the zip archives; answers how many.
    virtual std::uint32_t trimFilePools() = 0;
    virtual std::uint32_t trimFilePool(const char* name) = 0;
};

} // namespace io
} // namespace zanith
