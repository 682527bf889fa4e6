/*
 * Turns the index bytes into lookup tables and answers queries by id, name, prefix, path and
 * folder. Create loads the file and hands its bytes to Load, which parses the entries and has
 * Build derive a sorted name list, a hash table, a folder tree and a set of usage flags per entry.
 * Those tables point into the entries' strings, so the entries must outlive them and keep their
 * text unchanged. Load clears the old index before it parses, whether or not the new bytes turn
 * out good. Between loads only the atomic usage flags change.
 */
#include "resources/FileManager.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "resources/FileStream.h"
#include "resources/DataPaths.h"

FileManager* FileManager::s_mgr = nullptr;

namespace {

// Eight bytes at a time after one strlen (which the C library does a word or
// more at a time): a lookup's cost is mostly the hash of the name it is
// given, and a byte-at-a-time hash is a chain of one multiply per byte. The
// tail is read into a zeroed word, so nothing past the NUL is touched.
std::uint32_t HashName(const char* name)
{
    const std::size_t length = std::strlen(name);
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ length;
    const auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
    };
    std::size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        std::uint64_t word;
        // memcpy because name + at need not be aligned for a 64-bit read. The word's value depends
        // on the machine's byte order, which does not matter here since the hashes are kept in
        // memory and never stored in a file.
        std::memcpy(&word, name + at, 8);
        mix(word);
    }
    // An 11-byte name mixes bytes 0 to 7 in the loop and leaves 8 to 10 for the tail; an 8-byte
    // name leaves none and mixes a zero word.
    std::uint64_t tail = 0;
    std::memcpy(&tail, name + at, length - at);
    mix(tail);
    // The slot is taken from the low bits, so the last step folds high bits down into them before
    // the cut to 32.
    hash *= 0xC4CEB9FE1A85EC53ull;
    return static_cast<std::uint32_t>(hash ^ (hash >> 29));
}

// Folder names: bytes over the shorter length, then the shorter first.
int CompareNames(const char* a, std::uint32_t aLength, const char* b, std::uint32_t bLength)
{
    // Takes lengths because folder names are not terminated. "ab" against "abc" ties over two
    // bytes, so the shorter goes first and the answer is -1. Build sorts and FindFolder searches
    // with this same order; changing it for one alone would break the binary search.
    const int bytes = std::memcmp(a, b, std::min(aLength, bLength));
    if (bytes != 0)
        return bytes;
    return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
}

bool BeginsWith(const char* text, const char* prefix, std::size_t prefixLength)
{
    // strncmp stops at the NUL, so a text shorter than the prefix is a plain mismatch; an empty
    // prefix matches every text.
    return std::strncmp(text, prefix, prefixLength) == 0;
}

} // namespace

void FileManager::Create()
{
    // Entry, name and folder pointers handed out by the earlier index dangle after this.
    Destroy();
    s_mgr = new FileManager();
    std::int32_t size = 0;
    void* data = FileStream::LoadFile(DataPaths::Resolve("data/Res.array"), &size);
    // A failed load gives null and 0, which Load takes as a missing file, so s_mgr holds a usable
    // index either way. The entries own their strings, so the block can be freed right after.
    s_mgr->Load(data, size);
    FileStream::FreeLoadedFile(data);
}

void FileManager::Destroy()
{
    delete s_mgr;
    s_mgr = nullptr;
}

// Even before Load there is one entry, "data/zz" at id 0, and FindFile has a table to search.
FileManager::FileManager() { Build(); }

FileManager::~FileManager() = default;

void FileManager::Clear()
{
    // The name list, the slots, the file records and the folder nodes point into the entries'
    // strings, so the entries go last.
    m_sortedNames.clear();
    m_nameSlots.clear();
    m_animationFolders.clear();
    m_root.files.clear();
    m_root.children.clear();
    m_entries.clear();
    m_usage.reset();
}

bool FileManager::Load(const void* data, std::int32_t size)
{
    Clear();
    if (!data || size <= 0) {
        Build();
        return true;
    }
    RecordReader in(data, size);
    // Every record takes at least its two lengths, so the bytes left bound
    // the count before anything is allocated for it.
    const std::int32_t count = in.ReadInt();
    if (count < 0)
        in.MarkBad("the entry count is negative");
    std::uint32_t unnamed = 0;
    if (!in.IsBad() && in.CheckCount(count, 8)) {
        // One more for the entry Build appends.
        m_entries.reserve(static_cast<std::size_t>(count) + 1);
        for (std::int32_t i = 0; i < count && !in.IsBad(); ++i) {
            m_entries.push_back(std::make_unique<Structs::FileEntry>());
            // The result can be dropped: a failed read leaves the reader bad, which ends the loop
            // and is tested below.
            m_entries.back()->Read(in);
            if (!m_entries.back()->HasPathAndName())
                ++unnamed;
        }
    }
    if (in.IsBad()) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: FileManager: data/Res.array is damaged (count %u, %d bytes): %s\n",
                      static_cast<std::uint32_t>(count), size, in.GetError());
        // Entries read before the damage are dropped too, which leaves just the appended one at id
        // 0.
        Clear();
        Build();
        return false;
    }
    // Such entries keep their place, since an id is a position and dropping one would shift all
    // later ids.
    if (unnamed > 0)
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: FileManager: %u entries of data/Res.array have no path or name\n",
                      unnamed);
    Build();
    return true;
}

void FileManager::Build()
{
    // Expects empty tables, as after construction or Clear; a second run on top would append the
    // entry again and repeat the records. With 3 entries read, the appended one gets id 3 and
    // GetCount answers 4.
    m_entries.push_back(std::make_unique<Structs::FileEntry>());
    m_entries.back()->Set("data/zz", "zz");
    const std::int32_t count = GetCount();

    m_sortedNames.reserve(static_cast<std::size_t>(count));
    // Ascending ids give each folder its files in id order. An entry lacking a name still joins
    // the tree, and one lacking a path can still be found by name.
    for (std::int32_t id = 0; id < count; ++id) {
        const Structs::FileEntry& entry = *m_entries[static_cast<std::size_t>(id)];
        if (entry.GetName()[0] != '\0')
            m_sortedNames.emplace_back(entry.GetName(), id);
        if (entry.GetPath()[0] != '\0')
            AddToTree(id);
    }
    std::sort(m_sortedNames.begin(), m_sortedNames.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });

    // A power of two lets a mask replace the modulo, and twice the names leaves empty slots for a
    // probe to stop at. For 100 names, 16 doubles until it reaches 200 or more, giving 256.
    std::size_t slots = 16;
    while (slots < m_sortedNames.size() * 2)
        slots *= 2;
    m_nameSlots.assign(slots, NameSlot{});
    for (const auto& [name, id] : m_sortedNames) {
        const std::uint32_t hash = HashName(name);
        std::size_t at = hash & (slots - 1);
        // A probe ends at a free slot or at the same name already placed; in the second case the
        // newcomer is dropped.
        while (m_nameSlots[at].name && std::strcmp(m_nameSlots[at].name, name) != 0)
            at = (at + 1) & (slots - 1);
        if (!m_nameSlots[at].name)
            m_nameSlots[at] = {name, hash, id};
    }

    // The folder search is a binary search over each node's children.
    std::vector<FolderNode*> pending{&m_root};
    // Walks the tree with its own stack. The nodes sit behind unique_ptr, so sorting moves
    // pointers and no node changes its address.
    while (!pending.empty()) {
        FolderNode* node = pending.back();
        pending.pop_back();
        std::sort(node->children.begin(), node->children.end(), [](const auto& a, const auto& b) {
            return CompareNames(a->name, a->length, b->name, b->length) < 0;
        });
        for (auto& child : node->children)
            pending.push_back(child.get());
    }

    // The set drops repeats and puts the folders in path order, which is the order
    // FindAnimationFolder tries them in.
    std::set<std::string> prefixes;
    for (const auto& entry : m_entries) {
        const char* path = entry->GetPath();
        if (const char* slash = std::strrchr(path, '/'))
            prefixes.emplace(path, static_cast<std::size_t>(slash - path) + 1);
    }
    for (const std::string& prefix : prefixes) {
        // Needs a slash on both sides: "data/animations/" and "data/npc/animations/walk/" match,
        // while "animations/" at the start of a path does not.
        if (prefix.find("/animations/") == std::string::npos)
            continue;
        // FindFolder does a binary search, so this has to follow the sort above. The cast is sound
        // because the node belongs to m_root, which is not const in this method.
        auto* node = const_cast<FolderNode*>(FindFolder(prefix.substr(0, prefix.size() - 1).c_str()));
        if (!node)
            continue;
        node->folderPath.reset(new char[prefix.size() + 1]);
        std::memcpy(node->folderPath.get(), prefix.c_str(), prefix.size() + 1);
        m_animationFolders.push_back(node);
    }

    // An array, because atomics can be neither copied nor moved as a growing vector would need.
    // The flags start at 0, so a reload forgets earlier use.
    m_usage.reset(new Usage[static_cast<std::size_t>(count)]);
}

// Walks the path's folders from the root and adds those not yet there: "data/tex/a.tga" goes
// through "data" and "tex" and is filed in "tex" as "a.tga". A path without a slash is filed in
// the root. Children are still unsorted at this stage, hence the linear search.
void FileManager::AddToTree(std::int32_t id)
{
    const char* path = m_entries[static_cast<std::size_t>(id)]->GetPath();
    FolderNode* node = &m_root;
    const char* component = path;
    for (const char* slash = std::strchr(component, '/'); slash; slash = std::strchr(component, '/')) {
        const auto length = static_cast<std::uint32_t>(slash - component);
        FolderNode* next = nullptr;
        for (auto& child : node->children) {
            // Comparing lengths first keeps "tex" from matching the start of "texture".
            if (child->length == length && std::memcmp(child->name, component, length) == 0) {
                next = child.get();
                break;
            }
        }
        if (!next) {
            node->children.push_back(std::make_unique<FolderNode>());
            next = node->children.back().get();
            // Borrowed from the path of the entry that first named this folder.
            next->name = component;
            next->length = length;
        }
        node = next;
        component = slash + 1;
    }
    node->files.push_back({component, m_entries[static_cast<std::size_t>(id)]->GetName(), id});
}

bool FileManager::CheckId(std::int32_t id, const char* accessor) const
{
    if (id >= 0 && id < GetCount())
        return true;
    AKLogger::Log(AKLP_GENERAL, 3, "Error in : FileManager::%s(int id = %d). Invalid id\n", accessor, id);
    return false;
}

// The entry is handed out writable, but calling its Set or Read would free text that the name
// tables and the folder tree point into.
Structs::FileEntry* FileManager::GetEntry(std::int32_t id)
{
    return CheckId(id, "GetEntry") ? m_entries[static_cast<std::size_t>(id)].get() : nullptr;
}

const char* FileManager::GetPath(std::int32_t id) const
{
    return CheckId(id, "GetPath") ? m_entries[static_cast<std::size_t>(id)]->GetPath() : nullptr;
}

const char* FileManager::GetName(std::int32_t id) const
{
    return CheckId(id, "GetName") ? m_entries[static_cast<std::size_t>(id)]->GetName() : nullptr;
}

char* FileManager::GetFolder(std::int32_t id, char* buffer, std::int32_t capacity) const
{
    if (!buffer || capacity < 1)
        return nullptr;
    buffer[0] = '\0';
    if (!CheckId(id, "GetFolder"))
        return nullptr;
    const char* path = m_entries[static_cast<std::size_t>(id)]->GetPath();
    const char* slash = std::strrchr(path, '/');
    // "data/tex/a.tga" gives 8 bytes, "data/tex"; with a capacity of 6 that is cut to 5, "data/".
    // A path without a slash gives an empty string.
    const std::size_t length =
        std::min<std::size_t>(slash ? static_cast<std::size_t>(slash - path) : 0, static_cast<std::size_t>(capacity - 1));
    std::memcpy(buffer, path, length);
    buffer[length] = '\0';
    return buffer;
}

void FileManager::NormalizeName(char* name)
{
    if (!name)
        return;
    // "Big Sword.TGA" becomes "big_sword_tga". Bytes outside ASCII stay as they are, whatever the
    // locale.
    for (char* c = name; *c; ++c) {
        if (*c >= 'A' && *c <= 'Z')
            *c = static_cast<char>(*c - 'A' + 'a');
        else if (*c == '.' || *c == ' ')
            *c = '_';
    }
}

std::int32_t FileManager::FindFile(const char* name) const
{
    // Without slots the mask would wrap round and the probe would read outside the table.
    if (!name || m_nameSlots.empty())
        return -1;
    const std::uint32_t hash = HashName(name);
    const std::size_t mask = m_nameSlots.size() - 1;
    // Ends because Build leaves at least half the slots empty. The stored hash is compared first,
    // which spares a strcmp for neighbours whose full hash differs.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const NameSlot& slot = m_nameSlots[at];
        if (!slot.name)
            return -1;
        if (slot.hash == hash && std::strcmp(slot.name, name) == 0)
            return slot.id;
    }
}

std::int32_t FileManager::FindFileByPrefix(const char* prefix) const
{
    if (!prefix)
        return -1;
    const std::size_t length = std::strlen(prefix);
    // In sorted order the names with the prefix stand together, starting at the first name not
    // below it. For "sword_", "sword_big" comes before "sword_x"; the scan goes on past the first
    // and picks "sword_x", 7 bytes against 9.
    auto it = std::lower_bound(m_sortedNames.begin(), m_sortedNames.end(), prefix,
                               [](const auto& pair, const char* key) { return std::strcmp(pair.first, key) < 0; });
    std::int32_t best = -1;
    std::size_t bestLength = 0;
    for (; it != m_sortedNames.end() && BeginsWith(it->first, prefix, length); ++it) {
        const std::size_t nameLength = std::strlen(it->first);
        if (best < 0 || nameLength < bestLength) {
            best = it->second;
            bestLength = nameLength;
        }
    }
    return best;
}

std::int32_t FileManager::FindFileByPath(const char* path) const
{
    // Entries without a path answer "", so an empty path would match one of them.
    if (!path || !*path)
        return -1;
    // Paths have no table of their own, so each call scans the entries from id 0 on.
    for (std::size_t id = 0; id < m_entries.size(); ++id)
        if (std::strcmp(m_entries[id]->GetPath(), path) == 0)
            return static_cast<std::int32_t>(id);
    return -1;
}

const FileManager::FolderNode* FileManager::FindFolder(const char* path) const
{
    if (!path)
        return nullptr;
    const FolderNode* node = &m_root;
    // "data/tex" looks up "data" under the root, then "tex" under that, and stops at the NUL. A
    // trailing '/' also ends on the NUL, so "data/tex/" finds the same folder.
    while (*path) {
        const char* slash = std::strchr(path, '/');
        const auto length = static_cast<std::uint32_t>(slash ? slash - path : std::strlen(path));
        auto it = std::lower_bound(node->children.begin(), node->children.end(), path,
                                   [length](const auto& child, const char* key) {
                                       return CompareNames(child->name, child->length, key, length) < 0;
                                   });
        // lower_bound gives only the place where the name would stand, so equality still has to be
        // checked.
        if (it == node->children.end() || CompareNames((*it)->name, (*it)->length, path, length) != 0)
            return nullptr;
        node = it->get();
        path = slash ? slash + 1 : path + length;
    }
    return node;
}

std::int32_t FileManager::ListFolder(const char* folder, std::int32_t* out, std::int32_t capacity) const
{
    const FolderNode* node = FindFolder(folder);
    if (!node)
        return 0;
    std::int32_t found = 0;
    for (const FileRecord& file : node->files) {
        if (out && found < capacity)
            out[found] = file.id;
        ++found;
    }
    return found;
}

// Defined in this source file, so only code here can instantiate it. The visitor gets the running
// number of the match as well as its id, which the two callers below use as the output slot.
template <class Visit>
std::int32_t FileManager::VisitByPrefix(const char* folder, const char* prefix, Visit visit) const
{
    const FolderNode* node = FindFolder(folder);
    if (!node || !prefix)
        return 0;
    // Folders are small: a scan keeps the folder's order whatever the order
    // of their lookup names.
    const std::size_t length = std::strlen(prefix);
    std::int32_t found = 0;
    for (const FileRecord& file : node->files) {
        if (BeginsWith(file.name, prefix, length)) {
            // With matches 4, 9 and 12 and room for 2, the callers store 4 and 9 and still answer
            // 3.
            visit(found, file.id);
            ++found;
        }
    }
    return found;
}

std::int32_t FileManager::ListFolderByPrefix(const char* folder, const char* prefix, std::int32_t* out,
                                             std::int32_t capacity) const
{
    return VisitByPrefix(folder, prefix, [out, capacity](std::int32_t at, std::int32_t id) {
        if (out && at < capacity)
            out[at] = id;
    });
}

std::int32_t FileManager::ListFolderPairsByPrefix(const char* folder, const char* prefix,
                                                  std::pair<std::int32_t, std::int32_t>* out,
                                                  std::int32_t capacity) const
{
    return VisitByPrefix(folder, prefix, [out, capacity](std::int32_t at, std::int32_t id) {
        if (out && at < capacity)
            out[at] = {id, -1};
    });
}

bool FileManager::FolderContains(const char* folder, const char* fileName) const
{
    const FolderNode* node = FindFolder(folder);
    if (!node || !fileName)
        return false;
    // Subfolders are not searched, and letter case counts.
    for (const FileRecord& file : node->files)
        if (std::strcmp(file.fileName, fileName) == 0)
            return true;
    return false;
}

const char* FileManager::FindAnimationFolder(const char* prefix) const
{
    if (!prefix)
        return nullptr;
    const std::size_t length = std::strlen(prefix);
    // Only the folder's first file, the one with the lowest id, is tested. The returned text
    // belongs to the node and lasts until the index is cleared.
    for (const FolderNode* node : m_animationFolders)
        if (!node->files.empty() && BeginsWith(node->files.front().name, prefix, length))
            return node->folderPath.get();
    return nullptr;
}

void FileManager::MarkResourceUsed(std::int32_t id)
{
    if (!s_mgr || !s_mgr->CheckId(id, "MarkResourceUsed"))
        return;
    Usage& usage = s_mgr->m_usage[static_cast<std::size_t>(id)];
    // Relaxed order is enough since each flag stands alone: seeing one set tells a thread nothing
    // about other memory.
    usage.used.store(1, std::memory_order_relaxed);
    usage.usedRecently.store(1, std::memory_order_relaxed);
}

bool FileManager::IsResourceUsed(std::int32_t id) const
{
    // The && keeps a bad id from indexing the flags.
    return CheckId(id, "IsResourceUsed") && m_usage[static_cast<std::size_t>(id)].used.load(std::memory_order_relaxed);
}

bool FileManager::IsResourceUsedRecently(std::int32_t id) const
{
    return CheckId(id, "IsResourceUsedRecently") &&
           m_usage[static_cast<std::size_t>(id)].usedRecently.load(std::memory_order_relaxed);
}

void FileManager::ClearRecentUse()
{
    // The used flags stay as they are. A mark made by another thread during the loop may survive
    // or be wiped, depending on which store comes last.
    for (std::int32_t id = 0; id < GetCount(); ++id)
        m_usage[static_cast<std::size_t>(id)].usedRecently.store(0, std::memory_order_relaxed);
}

void FileManager::ClearLoaded()
{
    for (std::int32_t id = 0; id < GetCount(); ++id)
        m_usage[static_cast<std::size_t>(id)].loaded.store(0, std::memory_order_relaxed);
}

// A null out makes ListLoaded count without storing.
std::int32_t FileManager::CountLoaded() const { return ListLoaded(nullptr, 0); }

std::int32_t FileManager::ListLoaded(std::int32_t* out, std::int32_t capacity) const
{
    std::int32_t found = 0;
    for (std::int32_t id = 0; id < GetCount(); ++id) {
        if (m_usage[static_cast<std::size_t>(id)].loaded.load(std::memory_order_relaxed)) {
            if (out && found < capacity)
                out[found] = id;
            ++found;
        }
    }
    return found;
}
