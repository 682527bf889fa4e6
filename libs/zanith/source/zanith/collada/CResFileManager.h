#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/collada/CResFile.h"
#include "zanith/io/IReadFile.h"
#include "zanith/res/ISharedFileSource.h"

#include <boost/intrusive_ptr.hpp>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace brum {
class Mutex;
}

namespace zanith {

class IDevice;

namespace io {
class IFileSystem;
}

namespace collada {

// The one place scene-database files are loaded: a cache of loaded files keyed by
// absolute path, zip unwrapping, the one-time preparation of each document, and
// unloading once nothing uses a file any more. One per device, published in Inst.
class CResFileManager : public IReferenceCounted, public res::ISharedFileSource
{
public:
    using ResFilePtr = boost::intrusive_ptr<CResFile>;

    explicit CResFileManager(IDevice* device);
    // A manager over a file system of its own choosing (no device).
    explicit CResFileManager(io::IFileSystem* fileSystem);
    ~CResFileManager() override;

    static CResFileManager* Inst;

    IDevice* getDevice() const { return m_device; }
    bool getDriverFlag() const { return m_driverFlag; }
    void setDriverFlag(bool flag) { m_driverFlag = flag; }

    // Archive options: detect zip-packed files (on), stop detecting after the first
    // plain file (off), prefer the quantised variant (off).
    void setDetectArchives(bool detect) { m_detectArchives = detect; }
    void setStopDetectingAfterPlainFile(bool stop) { m_stopAfterPlainFile = stop; }
    void setPreferQuantized(bool prefer) { m_preferQuantized = prefer; }

    ResFilePtr get(const char* name, bool load);
    ResFilePtr load(const char* name) { return get(name, true); }
    ResFilePtr get(const io::IReadFilePtr& file, bool load, bool inPlace);
    ResFilePtr load(const io::IReadFilePtr& file, bool inPlace) { return get(file, true, inPlace); }
    // Gets by name with the base file's folder searchable as well.
    ResFilePtr getRelative(const CResFile* base, const char* name, bool load);
    // Cache lookup by absolute path; a hit is registered again as the file handed
    // out last in its slot.
    ResFilePtr find(const std::string& absolutePath);

    // 0 removed and freed, 1 removed while still referenced (force only), 2 kept
    // because it is in use, 3 not cached.
    std::uint32_t unload(const char* name, bool force);
    std::uint32_t unload(const void* documentRoot, bool force);
    // Unloads every file nobody else holds; answers how many went.
    std::uint32_t unloadAll();

    // Visits the cached files in path order under the lock until visit answers false.
    void forEachFile(const std::function<bool(const ResFilePtr&)>& visit);

    // The stream the container is read from: the file itself, or its preferred
    // variant when it is a zip archive; none when an archive holds neither.
    io::IReadFilePtr openStream(const io::IReadFilePtr& file);
    // One-time preparation of a document; always 0.
    std::int32_t prepare(CResFile& file);

    boost::intrusive_ptr<IReferenceCounted> getSharedFile(const char* name, const res::File*& file) override;

    io::IFileSystem* getFileSystem() const;

private:
    ResFilePtr loadPath(const std::string& path);
    // Loads and caches an opened file; null when it is refused.
    ResFilePtr loadLocked(const std::string& path, const io::IReadFilePtr& file, bool inPlace);
    // A file asked for while it is being loaded: one log line, and the load
    // in progress is refused when it ends.
    ResFilePtr refuseSelfDependence(const std::string& path);
    bool isLoading(const std::string& path) const;
    ResFilePtr findLocked(const std::string& path);
    std::uint32_t unloadPath(const std::string& path, bool force);

    IDevice* m_device = nullptr;
    io::IFileSystem* m_fileSystem = nullptr;
    bool m_driverFlag = false;
    bool m_detectArchives = true;
    bool m_stopAfterPlainFile = false;
    bool m_preferQuantized = false;
    // Re-entered by the thread that holds it: loading nests loads of shared files
    // and of the databases a document refers to.
    std::unique_ptr<brum::Mutex> m_lock;
    std::map<std::string, ResFilePtr> m_cache;
    // Paths being loaded on the way to the current load, outermost first: a
    // file naming one of them as its shared file would load forever.
    std::vector<std::string> m_loading;
    // Those of them on a cycle of shared files, refused when their load ends.
    std::set<std::string> m_selfDependent;
};

} // namespace collada
} // namespace zanith
