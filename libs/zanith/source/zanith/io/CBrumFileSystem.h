#pragma once

#include "zanith/io/IFileSystem.h"
#include "zanith/memory/allocate.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace brum {
class Fs;
class ReadWriteMutexLock;
} // namespace brum

namespace zanith {
namespace io {

class CZipReader;
class CPakReader;
class CUnZipReader;

// The engine file system over the framework's file layer. Mounted archives are
// searched before plain files; one lock, shared by every instance, guards the
// mounted archives (opening a file holds it exclusively, so mounting an
// archive that lies inside another works on the same thread).
class CBrumFileSystem : public IFileSystem
{
public:
    // Every construction empties the shared working directory.
    explicit CBrumFileSystem(brum::Fs* frameworkFs);
    ~CBrumFileSystem() override;

    IReadFilePtr createAndOpenFile(const char* fileName) override;
    IReadFilePtr createMemoryReadFile(void* memory, std::int32_t size, const char* fileName,
                                      bool deleteMemoryWhenDropped) override;
    IWriteFilePtr createAndWriteFile(const char* fileName, bool append, bool useCrc) override;

    bool addZipFileArchive(const char* fileName, bool ignoreCase, bool ignorePaths,
                           std::uint32_t poolCount) override;
    bool addFolderFileArchive(const char* folder, bool ignoreCase, bool ignorePaths) override;
    bool addPakFileArchive(const char* fileName, bool ignoreCase, bool ignorePaths) override;
    bool loadFileIndex(const char* fileName, std::int32_t seed) override;
    bool removeFileArchive(const char* name) override;

    const char* getWorkingDirectory() override { return WorkingDirectory; }
    // False, with nothing changed, for a name too long for the working directory.
    bool changeWorkingDirectoryTo(const char* folder) override;

    std::string getAbsolutePath(const std::string& fileName) override;
    std::string getFileDir(const std::string& fileName) override;
    std::string getFileBasename(const std::string& fileName, bool keepExtension) override;

    boost::intrusive_ptr<IFileList> createFileList() override;

    bool existFile(const char* fileName) override;
    bool existFile(const std::string& fileName) override { return existFile(fileName.c_str()); }

    IXMLReaderPtr createXMLReader(const char* fileName) override;
    IXMLReaderPtr createXMLReader(const IReadFilePtr& file) override;
    IXMLReaderUTF8Ptr createXMLReaderUTF8(const char* fileName) override;
    IXMLReaderUTF8Ptr createXMLReaderUTF8(const IReadFilePtr& file) override;
    boost::intrusive_ptr<IXMLWriter> createXMLWriter(const char* fileName) override;
    boost::intrusive_ptr<IXMLWriter> createXMLWriter(const IWriteFilePtr& file) override;
    boost::intrusive_ptr<IAttributes>
    createEmptyAttributes(const boost::intrusive_ptr<video::IVideoDriver>& driver) override;

    void removeAllFileArchives() override;
    std::uint32_t trimFilePools() override;
    std::uint32_t trimFilePool(const char* name) override;

    brum::Fs* getFrameworkFs() const { return m_frameworkFs; }

    static constexpr std::uint32_t WorkingDirectorySize = 1024;
    static char WorkingDirectory[WorkingDirectorySize];
    static brum::ReadWriteMutexLock& RWLock;
    // Logical file name to the name the file is stored under, from the file index.
    static std::map<std::string, std::string> ObfuscationMap;

protected:
    // A mounted archive with the name it is unmounted by.
    template <class Reader>
    struct SMounted
    {
        boost::intrusive_ptr<Reader> reader;
        std::string name;
    };
    template <class Reader>
    using MountList = std::vector<SMounted<Reader>, core::SAllocator<SMounted<Reader>>>;

    // A file system that mounts zip archives its own way (from inside other
    // archives, say) adds them here, under RWLock's write lock.
    MountList<CZipReader> m_zipArchives;

private:
    MountList<CPakReader> m_pakArchives;
    MountList<CUnZipReader> m_folderArchives;
    brum::Fs* m_frameworkFs;
};

} // namespace io
} // namespace zanith
