#pragma once

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "zanith/io/CBrumFileSystem.h"

namespace zanith {
namespace io2 {
class CZipReader;
}
} // namespace zanith

// The engine's file system as the game sets it up. Files the engine opens by
// name are looked up by their normalised base name in the resource index, and
// served from the resource's stream; other names are looked for in the
// numbered archives but the audio archive.
//
// The numbered data archives
// ("data_1" to "data_6", each known by its archive file's name) in the base's
// zip list, and outer containers (an OBB, ZIP format) in which those archives
// may lie. Both lists change under the base's write lock; the archives are
// added during start-up and never removed.
class CustomFileSystem : public zanith::io::CBrumFileSystem
{
public:
    explicit CustomFileSystem(brum::Fs* frameworkFs);
    ~CustomFileSystem() override;

    // A path containing "file.map" or "glsl.config" opens nothing, silently;
    // a name found nowhere logs "ERROR: Missing file: %s" with its lookup name.
    zanith::io::IReadFilePtr createAndOpenFile(const char* fileName) override;
    // The lookup name of the path's base name: files are known by it.
    std::string getAbsolutePath(const std::string& fileName) override;
    // Files have no folders: always "".
    std::string getFileDir(const std::string& fileName) override;

    // The engine's entry point, with its flags as the archive flags.
    bool addZipFileArchive(const char* fileName, bool ignoreCase, bool ignorePaths, std::uint32_t poolCount) override;
    // Adds a numbered archive (flags: zanith::io::CZipReader's). It is opened
    // in the first container that holds it, else through the framework; a
    // failure prints "ERROR: Can't open zip file: %s" to standard output.
    bool addZipArchive(const char* fileName, std::uint32_t flags);
    // Adds an outer container opened through the framework; a failure prints
    // "ERROR: Can't open obb file: %s" to standard output.
    bool AddObbFile(const char* fileName);

    // The first container, in the order added, that holds the path.
    zanith::io::IReadFilePtr OpenInContainers(const char* path);
    // The first archive, in the order added, that holds the path: among all
    // when archiveName is empty, else among those of that name.
    zanith::io::IReadFilePtr OpenInArchive(const char* path, const char* archiveName);
    // The same among every archive but the audio archive "data_1".
    zanith::io::IReadFilePtr OpenInArchivesExceptAudio(const char* path);
    // Whether an archive holds the member numbered as the path's base name
    // begins; with a filter, only archives whose name occurs in it are asked.
    bool ExistsInArchives(const char* path, const char* filter);

private:
    template <class Accept>
    zanith::io::IReadFilePtr OpenInArchives(const char* path, Accept accept);

    std::vector<boost::intrusive_ptr<zanith::io2::CZipReader>> m_containers;
};
