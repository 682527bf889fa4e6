#pragma once

#include "contentkit/RecordWriter.h"
#include "contentkit/ResourceFiles.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ContentSources;

// Lays the checked content out as the game reads it and writes it: every
// resource gets its id in the resource index "data/Res.array" (the ids the
// game knows by number where it has one, the rest in the order of their
// paths, unused ids as entries that name no file), and lies, plain or
// compressed as its path asks, in the numbered archives "data_2" to "data_6"
// of the data folder (the sounds, their pack and the reverb bank plain in
// the audio archive "data_1"), with the archives' record of sizes and
// checksums beside them (ArchiveRecord); the desktop entry and the icon go to
// the share folder.
// Nothing is written unless the whole layout holds.
class DataFolderWriter
{
public:
    struct Resource
    {
        std::string path;
        std::string name;
        std::int32_t id = -1; // fixed by the game, -1 for any
        contentkit::Bytes bytes;
        std::string origin; // "file:line: " of the source that made it
    };

    // The folder of the index entries that name no file.
    static const char* const kUnusedFolder;

    // False with errors when the content cannot be laid out.
    bool Build(const ContentSources& sources, std::vector<std::string>& errors);
    // Writes every file (each replaced atomically); false with errors when
    // one could not be written.
    bool Write(const std::string& dataFolder, const std::string& shareFolder, std::vector<std::string>& errors) const;

    const std::vector<contentkit::IndexEntry>& Index() const { return m_index; }
    // The resources by id, as laid out.
    const std::map<std::int32_t, Resource>& Resources() const { return m_resources; }
    // The data folder's files and the share folder's, by relative path.
    const std::map<std::string, contentkit::Bytes>& DataFiles() const { return m_dataFiles; }
    const std::map<std::string, contentkit::Bytes>& ShareFiles() const { return m_shareFiles; }

private:
    bool CheckStoredNames(const std::vector<Resource>& resources, std::vector<std::string>& errors);
    bool Number(std::vector<Resource> resources, std::vector<std::string>& errors);
    bool CheckFolders(std::vector<std::string>& errors) const;
    void Pack();

    std::map<std::int32_t, Resource> m_resources;
    std::vector<contentkit::IndexEntry> m_index;
    std::map<std::string, contentkit::Bytes> m_dataFiles;
    std::map<std::string, contentkit::Bytes> m_shareFiles;
};
