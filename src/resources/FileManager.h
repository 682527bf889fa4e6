#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "resources/FileEntry.h"

// The resource index: every resource's data path and lookup name, read once
// from "data/Res.array" (a count N, then N records of a 32-bit length and the
// path, a 32-bit length and the name). A resource's id is its position; one
// more entry, id N ("data/zz", "zz"), is appended in memory.
//
// Lookup names are normalised base names (NormalizeName); lookups compare
// bytes exactly. The index is built on the main thread before any worker runs
// and is read-only afterwards except for the usage flags, which any thread
// may set.
//
// Ids outside 0 to GetCount() - 1 answer null, -1 or false and log
// "Error in : " with the accessor and the id.
class FileManager
{
public:
    // A file of a folder: its last path component and its lookup name point
    // into the entry table.
    struct FileRecord
    {
        const char* fileName;
        const char* name;
        std::int32_t id;
    };

    struct FolderNode
    {
        // Points into an entry's path; not terminated.
        const char* name = "";
        std::uint32_t length = 0;
        // The folder's full path with its trailing '/': animation folders only.
        std::unique_ptr<char[]> folderPath;
        // In resource-id order.
        std::vector<FileRecord> files;
        // Sorted by name (bytes over the shorter length, then the shorter first).
        std::vector<std::unique_ptr<FolderNode>> children;
    };

    static FileManager* s_mgr;

    // Loads the index through the data-path resolution and the file streams
    // and stores it in s_mgr (replacing any earlier one). A missing or damaged
    // index loads as an empty one.
    static void Create();
    static void Destroy();

    FileManager();
    ~FileManager();
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    // Builds the index from the bytes of a "data/Res.array" (null or size 0:
    // a missing file). False, with the index left empty and a line logged,
    // when the bytes cannot be an index.
    bool Load(const void* data, std::int32_t size);

    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_entries.size()); }
    Structs::FileEntry* GetEntry(std::int32_t id);
    const char* GetPath(std::int32_t id) const;
    const char* GetName(std::int32_t id) const;
    // The path up to its last '/' (the slash excluded), cut to capacity - 1
    // bytes; null (buffer "") for a bad id or a capacity below 1.
    char* GetFolder(std::int32_t id, char* buffer, std::int32_t capacity) const;

    // In place: ASCII capitals to lower case, '.' and ' ' to '_'.
    static void NormalizeName(char* name);

    // Id of the name, or -1.
    std::int32_t FindFile(const char* name) const;
    // Among the names that begin with prefix, the id of the shortest (the
    // first in sorted order on a tie); -1 when none.
    std::int32_t FindFileByPrefix(const char* prefix) const;
    // The first id whose path equals path; -1 when none.
    std::int32_t FindFileByPath(const char* path) const;
    // The folder of a path without its trailing '/'; "" is the root; null when
    // a component is missing.
    const FolderNode* FindFolder(const char* path) const;

    // The folder's file ids in the folder's order into out, which holds
    // capacity entries (null or 0: none); answers how many the folder holds,
    // so that a call with null out sizes the array. 0 for a missing folder.
    // No list ever writes past the capacity.
    std::int32_t ListFolder(const char* folder, std::int32_t* out, std::int32_t capacity) const;
    // The folder's files whose lookup names begin with prefix, in the
    // folder's order.
    std::int32_t ListFolderByPrefix(const char* folder, const char* prefix, std::int32_t* out,
                                    std::int32_t capacity) const;
    // The same as (id, -1) pairs.
    std::int32_t ListFolderPairsByPrefix(const char* folder, const char* prefix,
                                         std::pair<std::int32_t, std::int32_t>* out, std::int32_t capacity) const;
    // Whether the folder holds a file whose last path component is fileName.
    bool FolderContains(const char* folder, const char* fileName) const;
    // The path (with its trailing '/') of the first animation folder, in path
    // order, whose first file's lookup name begins with prefix; null when none.
    const char* FindAnimationFolder(const char* prefix) const;

    // Sets the used and used-recently flags; nothing while s_mgr is null.
    static void MarkResourceUsed(std::int32_t id);
    bool IsResourceUsed(std::int32_t id) const;
    bool IsResourceUsedRecently(std::int32_t id) const;
    void ClearRecentUse();
    void ClearLoaded();
    std::int32_t CountLoaded() const;
    // The ids with the loaded flag, ascending, into out (capacity entries);
    // answers how many there are.
    std::int32_t ListLoaded(std::int32_t* out, std::int32_t capacity) const;

private:
    struct Usage
    {
        std::atomic<std::uint8_t> loaded{0};
        std::atomic<std::uint8_t> used{0};
        std::atomic<std::uint8_t> usedRecently{0};
    };

    void Clear();
    // Appends "data/zz" and builds the name index, the folder tree and the
    // animation folder list.
    void Build();
    void AddToTree(std::int32_t id);
    bool CheckId(std::int32_t id, const char* accessor) const;
    // The folder's records whose lookup names begin with prefix.
    template <class Visit>
    std::int32_t VisitByPrefix(const char* folder, const char* prefix, Visit visit) const;

    std::vector<std::unique_ptr<Structs::FileEntry>> m_entries;
    FolderNode m_root;
    // (name, id), ascending by strcmp; entries without a name are left out.
    std::vector<std::pair<const char*, std::int32_t>> m_sortedNames;
    // FindFile's index: open addressing over the names (a power-of-two
    // count of slots, at most half used), the first of equal names in sorted
    // order kept, so it answers what a search of the sorted names would.
    struct NameSlot
    {
        const char* name = nullptr;
        std::uint32_t hash = 0;
        std::int32_t id = -1;
    };
    std::vector<NameSlot> m_nameSlots;
    std::vector<const FolderNode*> m_animationFolders;
    std::unique_ptr<Usage[]> m_usage;
};
