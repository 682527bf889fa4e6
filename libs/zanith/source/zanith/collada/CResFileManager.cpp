/*
 * Keeps loaded scene databases in a map keyed by absolute path and hands out shared references to
 * them. A request resolves its path, looks in the cache under the lock, and on a miss opens the
 * file, builds a CResFile, caches it and prepares it. Both building and preparing can request
 * further files, so the same thread re-enters these methods and the lock must be recursive.
 * Preparation walks the document's materials, particle systems and scene nodes and records on the
 * CResFile what they refer to in other files. Unloading destroys a file under the lock, which can
 * in turn unload its dependencies.
 */
#include "zanith/collada/CResFileManager.h"

#include "brum/Mutex.h"
#include "brum/ScopedLock.h"
#include "zanith/IDevice.h"
#include "zanith/collada/animation/CAnimationStreamingManager.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/io/contentName.h"
#include "zanith/io2/CZipReader.h"
#include "zanith/os/Printer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace zanith {
namespace collada {

CResFileManager* CResFileManager::Inst = nullptr;

namespace {

using Guard = brum::ScopedLock<brum::Mutex>;

const char* const ExpectedVersion = "0,0,0,872";

} // namespace

CResFileManager::CResFileManager(IDevice* device) : m_device(device), m_lock(new brum::Mutex(1)) { Inst = this; }

CResFileManager::CResFileManager(io::IFileSystem* fileSystem) : m_fileSystem(fileSystem), m_lock(new brum::Mutex(1))
{
    Inst = this;
}

// Once Inst is null, the destructors of the files no longer call unload, so nothing reaches back
// into this manager while the cache is emptied. The map is swapped into a local one so that the
// files are destroyed outside the lock.
CResFileManager::~CResFileManager()
{
    if (Inst == this)
        Inst = nullptr;
    std::map<std::string, ResFilePtr> cache;
    {
        Guard guard(*m_lock);
        cache.swap(m_cache);
    }
    // Dropping a dependant first lets its dependencies go with the cache's last reference.
    while (!cache.empty()) {
        auto last = std::prev(cache.end());
        cache.erase(last);
    }
}

// A file system given at construction wins over the device's. The result is null when there is
// neither, which the public lookups test before they go on.
io::IFileSystem* CResFileManager::getFileSystem() const
{
    if (m_fileSystem)
        return m_fileSystem;
    return m_device ? m_device->getFileSystem() : nullptr;
}

// The caller must hold m_lock. A hit also registers its container again, so that the slot refers
// to the file handed out last.
CResFileManager::ResFilePtr CResFileManager::findLocked(const std::string& path)
{
    auto found = m_cache.find(path);
    if (found == m_cache.end())
        return ResFilePtr();
    found->second->getContainer().registerInSlot();
    return found->second;
}

CResFileManager::ResFilePtr CResFileManager::find(const std::string& absolutePath)
{
    Guard guard(*m_lock);
    return findLocked(absolutePath);
}

CResFileManager::ResFilePtr CResFileManager::get(const char* name, bool load)
{
    io::IFileSystem* fileSystem = getFileSystem();
    if (!name || !fileSystem)
        return ResFilePtr();
    const std::string path = fileSystem->getAbsolutePath(name);
    Guard guard(*m_lock);
    if (ResFilePtr hit = findLocked(path))
        return hit;
    if (!load)
        return ResFilePtr();
    return loadPath(path);
}

CResFileManager::ResFilePtr CResFileManager::loadPath(const std::string& path)
{
    // This must come before the file is opened: a file still being built is not in the cache yet,
    // so a cycle would otherwise start the same load again without end.
    if (isLoading(path))
        return refuseSelfDependence(path);
    io::IReadFilePtr file = getFileSystem()->createAndOpenFile(path.c_str());
    if (!file) {
        os::Printer::logf(2, "File not found: %s", path.c_str());
        return ResFilePtr();
    }
    return loadLocked(path, file, false);
}

bool CResFileManager::isLoading(const std::string& path) const
{
    return std::find(m_loading.begin(), m_loading.end(), path) != m_loading.end();
}

// With A, B and C being loaded in that order, a request by C for B marks B and C but not A, which
// merely leads to the cycle. The marks are consumed by loadLocked as each of those loads ends.
CResFileManager::ResFilePtr CResFileManager::refuseSelfDependence(const std::string& path)
{
    os::Printer::logf(3, "Scene database %s depends on itself", path.c_str());
    // Every file from that one to the innermost load is on the cycle: a file
    // of it left cached would let the others load without it next time.
    for (auto at = std::find(m_loading.begin(), m_loading.end(), path); at != m_loading.end(); ++at)
        m_selfDependent.insert(*at);
    return ResFilePtr();
}

CResFileManager::ResFilePtr CResFileManager::loadLocked(const std::string& path, const io::IReadFilePtr& file,
                                                        bool inPlace)
{
    // The path must be listed while the constructor runs, because reading the container can come
    // back through getSharedFile and ask for the same path.
    m_loading.push_back(path);
    ResFilePtr resFile(new CResFile(path, file, inPlace, this));
    m_loading.pop_back();
    // A file whose shared file is itself, directly or through others, is
    // refused whole: it would otherwise load without the positions it names
    // and stay cached so.
    const bool selfDependent = m_selfDependent.erase(path) > 0;
    if (selfDependent || !resFile->isLoaded())
        return ResFilePtr();
    // The file is cached before it is prepared, since prepare opens a database handle on this very
    // path and documents that name each other must find the entry instead of loading again.
    m_cache[path] = resFile;
    if (resFile->getContainer().getBase() == 0)
        prepare(*resFile);
    return resFile;
}

// The cache key comes from the file's own name. On a hit the cached file is returned and the
// stream passed in is not read, whatever it contains.
CResFileManager::ResFilePtr CResFileManager::get(const io::IReadFilePtr& file, bool load, bool inPlace)
{
    io::IFileSystem* fileSystem = getFileSystem();
    if (!file || !fileSystem)
        return ResFilePtr();
    const std::string path = fileSystem->getAbsolutePath(file->getFileName());
    Guard guard(*m_lock);
    if (ResFilePtr hit = findLocked(path))
        return hit;
    if (!load)
        return ResFilePtr();
    if (isLoading(path))
        return refuseSelfDependence(path);
    return loadLocked(path, file, inPlace);
}

// The folder is added to the shared file system for the duration, under this
// manager's lock; lookups of other threads in the file system may see it then.
CResFileManager::ResFilePtr CResFileManager::getRelative(const CResFile* base, const char* name, bool load)
{
    io::IFileSystem* fileSystem = getFileSystem();
    if (!fileSystem)
        return ResFilePtr();
    Guard guard(*m_lock);
    std::string folder = base ? fileSystem->getFileDir(base->getPath()) : std::string();
    bool added = false;
    if (!folder.empty()) {
        if (folder.back() != '/' && folder.back() != '\\')
            folder += '/';
        added = fileSystem->addFolderFileArchive(folder.c_str(), true, true);
    }
    // The lookup takes the lock a second time on this thread. Only a folder that this call added
    // is removed afterwards, so an archive that was registered before stays in place.
    ResFilePtr file = get(name, load);
    if (added)
        fileSystem->removeFileArchive(folder.c_str());
    return file;
}

std::uint32_t CResFileManager::unloadPath(const std::string& path, bool force)
{
    ResFilePtr released;
    std::uint32_t result;
    {
        Guard guard(*m_lock);
        auto found = m_cache.find(path);
        if (found == m_cache.end())
            return 3;
        // The count includes the cache's own reference, so 1 means nobody else uses the file. With
        // a count of 3, an unforced call answers 2 and changes nothing, while a forced one drops
        // the entry and answers 1; the remaining holders keep the object alive.
        const std::int32_t count = found->second->getReferenceCount();
        if (count > 1 && !force)
            return 2;
        result = count >= 2 ? 1 : 0;
        // Streamed animation data of the file leaves the cache with it.
        if (CAnimationStreamingManager::Instance)
            CAnimationStreamingManager::Instance->removeFileFromCache(found->second->getIdentity());
        // The reference is moved out first so that erasing the entry destroys no file. The
        // destructor can erase other entries of this map, and must not run while this erase is
        // under way.
        released.swap(found->second);
        m_cache.erase(found);
        // Destroyed here, still under the lock: its dependencies unload through us.
        released.reset();
    }
    return result;
}

std::uint32_t CResFileManager::unload(const char* name, bool force)
{
    io::IFileSystem* fileSystem = getFileSystem();
    if (!name || !fileSystem)
        return 3;
    return unloadPath(fileSystem->getAbsolutePath(name), force);
}

// Finds the file by the address of its root record in the loaded image, not by name. A null or
// unknown address matches nothing and gives 3. The lock is held from the search to the unload so
// that the entry cannot change in between.
std::uint32_t CResFileManager::unload(const void* documentRoot, bool force)
{
    std::string path;
    {
        Guard guard(*m_lock);
        for (const auto& entry : m_cache)
            if (documentRoot && entry.second->getRoot().getData() == documentRoot) {
                path = entry.first;
                break;
            }
        if (path.empty())
            return 3;
        return unloadPath(path, force);
    }
}

std::uint32_t CResFileManager::unloadAll()
{
    Guard guard(*m_lock);
    std::uint32_t removed = 0;
    for (auto entry = m_cache.begin(); entry != m_cache.end();) {
        // The path is copied because the entry that holds it may be erased by the call below.
        const std::string path = entry->first;
        ++entry;
        // The next key is remembered instead of the iterator, which would dangle if that entry
        // goes too. If a, b and c are cached and b is used only by a, unloading a removes b as
        // well, and lower_bound("b") continues at c. In the opposite order, a dependency met
        // before its dependant is kept at its turn and goes when the dependant is destroyed.
        const std::string next = entry != m_cache.end() ? entry->first : std::string();
        // The end needs its own flag: lower_bound of an empty string would give the first entry
        // and start the pass over.
        const bool atEnd = entry == m_cache.end();
        if (unloadPath(path, false) == 0)
            ++removed;
        // Unloading may take dependencies out of the cache as well.
        entry = atEnd ? m_cache.end() : m_cache.lower_bound(next);
    }
    return removed;
}

// The visitor runs with the lock held and must not cause the entry it is given to leave the cache,
// as the loop still stands on it.
void CResFileManager::forEachFile(const std::function<bool(const ResFilePtr&)>& visit)
{
    Guard guard(*m_lock);
    for (const auto& entry : m_cache)
        if (!visit(entry.second))
            break;
}

io::IReadFilePtr CResFileManager::openStream(const io::IReadFilePtr& file)
{
    if (!file)
        return file;
    if (m_detectArchives && io2::isZipFile(file.get())) {
        // The archive reader gets the stream from its start, wherever the zip check left the read
        // position.
        file->seek(0);
        boost::intrusive_ptr<io2::CZipReader> archive(new io2::CZipReader(file, false, false, 0));
        const char* preferred = m_preferQuantized ? "little_endian_quantized.bsdb" : "little_endian_not_quantized.bsdb";
        const char* other = m_preferQuantized ? "little_endian_not_quantized.bsdb" : "little_endian_quantized.bsdb";
        io::IReadFilePtr entry = archive->createAndOpenFile(preferred);
        if (!entry)
            entry = archive->createAndOpenFile(other);
        return entry;
    }
    // With this option, the first plain file turns detection off for all later streams, until
    // setDetectArchives turns it on again.
    if (m_stopAfterPlainFile)
        m_detectArchives = false;
    return file;
}

// The raw container pointer belongs to the returned file, so the caller must keep that reference
// for as long as it uses the container. On failure the pointer is left untouched.
boost::intrusive_ptr<IReferenceCounted> CResFileManager::getSharedFile(const char* name, const res::File*& file)
{
    ResFilePtr shared = get(name, true);
    if (!shared)
        return nullptr;
    file = &shared->getContainer();
    return shared;
}

namespace {

// Opens a database a document names, by name and then relative to the file's own
// folder; names that would leave the data folders are refused as not found.
boost::intrusive_ptr<CResFile> openNamedDatabase(CResFile& file, io::IFileSystem* fileSystem, const char* name)
{
    // The check comes before both lookups because the name is also joined to the document's folder
    // below. Callers pass a name that is not null.
    if (!io::isContainedName(name)) {
        os::Printer::logf(3, "Scene database name refused: %s", name);
    } else {
        CColladaDatabase byName(name);
        if (byName.getResFile())
            return byName.getResFile();
        // For a document in data/levels that names props.bsdb, the second attempt is
        // data/levels/props.bsdb.
        const std::string relative = fileSystem->getFileDir(file.getPath()) + "/" + name;
        CColladaDatabase byFolder(relative.c_str());
        if (byFolder.getResFile())
            return byFolder.getResFile();
    }
    os::Printer::logf(3, "File : [%s] not found", name);
    return nullptr;
}

// Nesting deeper than this is no real scene; a file that nests further is cut off
// there instead of exhausting the stack.
constexpr std::uint32_t MaxResFileNesting = 256;

// One walk is passed by reference through the whole recursion. The budget only falls and so limits
// the total number of visits, while the depth rises and falls with the current nesting.
struct SWalk
{
    std::uint64_t budget; // a file holds only so many records: more visits mean a cycle
    std::uint32_t depth;
};

// Nodes contain groups and groups contain nodes, so the two functions call each other.
void prepareGroup(CResFile& file, io::IFileSystem* fileSystem, const res::SRecord& group, SWalk& walk);

// Level-of-detail groups among a node's instances, then the node's children.
void prepareNode(CResFile& file, io::IFileSystem* fileSystem, const res::SRecord& node, SWalk& walk)
{
    // The limits are tested before either counter changes, so this early return leaves the depth
    // balanced.
    if (!node || walk.budget == 0 || walk.depth >= MaxResFileNesting)
        return;
    --walk.budget;
    ++walk.depth;
    const res::SRecordTable instances = node.table(64, 8);
    for (std::uint32_t i = 0; i < instances.size(); ++i)
        if (instances[i].u32(0) == 15)
            prepareGroup(file, fileSystem, instances[i].relative(4, 108), walk);
    const res::SRecordTable children = node.table(56, 80);
    for (std::uint32_t i = 0; i < children.size(); ++i)
        prepareNode(file, fileSystem, children[i], walk);
    --walk.depth;
}

// Binds the controller that a group takes from another database, then descends into the nodes and
// groups below it. A group without a database name has nothing to bind but is still walked.
void prepareGroup(CResFile& file, io::IFileSystem* fileSystem, const res::SRecord& group, SWalk& walk)
{
    if (!group || walk.budget == 0 || walk.depth >= MaxResFileNesting)
        return;
    --walk.budget;
    ++walk.depth;
    const char* name = group.string(0);
    if (name && *name) {
        if (boost::intrusive_ptr<CResFile> other = openNamedDatabase(file, fileSystem, name)) {
            // The record stored below lies in the other file's image, so the dependency must hold
            // that file for as long as this one lives. The binding is keyed by the group's
            // address, and readers must ask with the same address.
            file.addDependency(other);
            CColladaDatabase database(other->getPath().c_str());
            file.setPreparedReference(group.getData(), database.findController(skipUrlHash(group.string(4))));
        }
    }
    // The first node is embedded in the group itself: it starts at 8 and takes 80 bytes, ending at
    // 88, where the table of alternatives begins.
    prepareNode(file, fileSystem, group.advance(8, 80), walk);
    const res::SRecordTable alternatives = group.table(88, 80);
    for (std::uint32_t i = 0; i < alternatives.size(); ++i)
        prepareNode(file, fileSystem, alternatives[i], walk);
    const res::SRecordTable children = group.table(96, 8);
    for (std::uint32_t i = 0; i < children.size(); ++i)
        prepareGroup(file, fileSystem, children[i].relative(4, 108), walk);
    --walk.depth;
}

} // namespace

// Preparation binds what a document refers to across files; what lies inside the
// file (effects by index, sampler images, morph targets) is resolved from the
// stored indices when read. The image itself is not written.
std::int32_t CResFileManager::prepare(CResFile& file)
{
    const res::SRecord root = file.getRoot();
    // A file that is already prepared returns here, so repeated calls do no work.
    if (!root || file.isPrepared() || root.u32(16) != 0)
        return 0;
    Guard guard(*m_lock);
    io::IFileSystem* fileSystem = getFileSystem();

    const char* version = root.string(0);
    // A different or absent version is only reported; preparation goes on with the same record
    // offsets.
    if (!version || std::strcmp(version, ExpectedVersion) != 0) {
        os::Printer::log("- Error - Collada binary version check failed -----", 2);
        os::Printer::log("- Expected versions : 0,0,0,872", 2);
        os::Printer::log(file.getPath().c_str(), 2);
        os::Printer::log(version ? version : "", 2);
        os::Printer::log("- The file will be loaded                         -", 2);
    }
    if (file.getContainer().getTailSize() != 0)
        file.getRuntimeSlots().setPath(file.getStreamName());

    // A database handle on this file for its lookups; the file is cached already.
    CColladaDatabase self(file.getPath().c_str());

    const res::SRecordTable materials = root.table(120, 36);
    for (std::uint32_t i = 0; i < materials.size(); ++i) {
        const res::SRecord material = materials[i];
        // An index of -1 means the effect is in another database, named at 8, with the effect's
        // URL at 12. Other materials are left to be resolved by their index when read.
        if (material.i32(24) != -1)
            continue;
        const char* name = material.string(8);
        if (!name)
            continue;
        if (boost::intrusive_ptr<CResFile> other = openNamedDatabase(file, fileSystem, name)) {
            file.addDependency(other);
            CColladaDatabase database(other->getPath().c_str());
            file.setPreparedReference(material.getData(), database.findEffect(skipUrlHash(material.string(12))));
        }
    }

    const res::SRecordTable particleSystems = root.table(152, 372);
    for (std::uint32_t i = 0; i < particleSystems.size(); ++i) {
        const res::SRecord system = particleSystems[i];
        if (system.u8(92) != 1)
            continue;
        // The slot holds a node's URL. The URL of that node's first instance is recorded in its
        // place under the slot's address; if the node has no instances, nothing is recorded and
        // getPreparedString answers null.
        const res::SRecord slot = system.relative(96, 4);
        const res::SRecord node = self.findNode(skipUrlHash(slot.string(0)));
        const res::SRecordTable instances = node.table(64, 8);
        if (!instances.empty())
            if (const char* url = instances[0].relative(4, 8).string(4))
                file.setPreparedString(slot.getData(), url);
    }

    // Node records are 80 bytes long, so an image of 8000 bytes allows 101 visits. All scenes of
    // the file draw on this one budget.
    SWalk walk{file.getContainer().getImageSize() / 80 + 1, 0};
    const res::SRecordTable scenes = root.table(176, 16);
    for (std::uint32_t i = 0; i < scenes.size(); ++i) {
        const res::SRecordTable nodes = scenes[i].table(8, 80);
        for (std::uint32_t j = 0; j < nodes.size(); ++j)
            prepareNode(file, fileSystem, nodes[j], walk);
    }
    file.setPrepared();
    return 0;
}

} // namespace collada
} // namespace zanith
