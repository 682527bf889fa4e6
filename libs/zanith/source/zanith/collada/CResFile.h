#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/io/IReadFile.h"
#include "zanith/res/CRuntimeSlots.h"
#include "zanith/res/File.h"

#include <boost/intrusive_ptr.hpp>

#include <map>
#include <string>
#include <vector>

namespace zanith {
namespace collada {

class CResFileManager;

// One loaded scene-database file: its container image, the resource files its
// document depends on, the engine objects built from its records (runtime slots)
// and what preparation resolved across files.
class CResFile : public IReferenceCounted
{
public:
    // Loads the container from file (through the manager's archive unwrapping), or
    // adopts an in-memory file's buffer in place when inPlace is asked.
    CResFile(const std::string& path, const io::IReadFilePtr& file, bool inPlace, CResFileManager* manager);
    ~CResFile() override;

    const std::string& getPath() const { return m_path; }
    bool isLoaded() const { return m_container.isLoaded(); }
    const res::File& getContainer() const { return m_container; }
    res::SRecord getRoot() const { return m_container.getRoot(); }
    // Unique among the files loaded at one time; stands for the file where a key
    // of other parts used its address.
    std::uint32_t getIdentity() const { return m_identity; }
    // The full name of the stream the container was read from.
    const std::string& getStreamName() const { return m_streamName; }

    res::CRuntimeSlots& getRuntimeSlots() const { return m_runtimeSlots; }

    const std::vector<boost::intrusive_ptr<CResFile>>& getDependencies() const { return m_dependencies; }
    // Adds a dependency unless it is already there.
    void addDependency(const boost::intrusive_ptr<CResFile>& file);

    bool isPrepared() const { return m_prepared; }
    void setPrepared() { m_prepared = true; }
    // A record of another (or this) file that preparation bound to a record of this
    // one: a material's effect, a level-of-detail group's selector.
    void setPreparedReference(const void* record, const res::SRecord& target) { m_references[record] = target; }
    res::SRecord getPreparedReference(const void* record) const;
    // A text that preparation put in place of a record's string (a bound particle
    // system's node URL).
    void setPreparedString(const void* record, const char* text) { m_strings[record] = text; }
    const char* getPreparedString(const void* record) const;

private:
    std::string m_path;
    io::IReadFilePtr m_file;
    std::unique_ptr<std::uint8_t[]> m_alignedCopy;
    res::File m_container;
    std::vector<boost::intrusive_ptr<CResFile>> m_dependencies;
    mutable res::CRuntimeSlots m_runtimeSlots;
    std::map<const void*, res::SRecord> m_references;
    std::map<const void*, const char*> m_strings;
    std::string m_streamName;
    std::uint32_t m_identity;
    bool m_prepared = false;
};

} // namespace collada
} // namespace zanith
