/*
 * Turns the clip names of a package's dictionary record into pairs of library index and clip
 * index. The constructor does all the resolving: it finds each entry's library among those the
 * animation set has opened, then the clip inside that library. Names and entries are parallel
 * arrays, so the index getAnimationIndex() finds by name is also the one getEntry() takes. A
 * library or clip that cannot be found is logged and replaced by index 0, so one bad entry does
 * not stop the rest of the dictionary.
 */
#include "zanith/collada/animation/CAnimationDictionary.h"

#include "brum/Fs.h"
#include "zanith/collada/animation/CAnimationPackage.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/os/Printer.h"

#include <cstring>
#include <string>

namespace zanith {
namespace collada {

namespace {

// Lets names go to strcmp and to the log without a null test at each use.
const char* animationDictionaryTextOr(const char* text) { return text ? text : ""; }

// Compares bytes with strcmp, the same order the binary search relies on. Equal neighbours count
// as sorted.
bool sortedByName(const std::vector<const char*>& names)
{
    for (std::size_t i = 1; i < names.size(); ++i)
        if (std::strcmp(names[i - 1], names[i]) > 0)
            return false;
    return true;
}

// The library file beside the package's own: the package path, "..", the file,
// with the ".." applied.
std::string libraryPath(const std::string& packagePath, const char* file)
{
    // The 8 spare bytes cover "..", the two separators and the terminating zero.
    std::string joined(packagePath.size() + std::strlen(file) + 8, '\0');
    brum::fs::JoinPaths(&joined[0], static_cast<std::uint32_t>(joined.size()), 3, packagePath.c_str(), "..", file);
    // The first call only measures, terminator included; the second writes, and the resize drops
    // the terminator. The ".." removes the package's own file name: "data/a/pack" with "lib" gives
    // "data/a/lib".
    const std::uint32_t size = brum::fs::NormalisePath(nullptr, 0, joined.c_str());
    std::string normalised(size, '\0');
    brum::fs::NormalisePath(&normalised[0], size, joined.c_str());
    normalised.resize(size - 1);
    return normalised;
}

} // namespace

boost::intrusive_ptr<CAnimationSet> IAnimationDictionary::getAnimationSet() const { return nullptr; }

// A negative or too large index yields a shared default entry, so the returned reference is valid
// for any index. The static lives on after the call.
const SAnimationClipRef& IAnimationDictionary::getAnimation(std::int32_t index) const
{
    static const SAnimationClipRef unset;
    const SAnimationClipRef* entry = index >= 0 ? getEntry(static_cast<std::uint32_t>(index)) : nullptr;
    return entry ? *entry : unset;
}

// The set is stored in the initialiser list because both find functions search its libraries while
// the entries are being resolved.
CAnimationDictionary::CAnimationDictionary(const CAnimationPackage& package, const res::SRecord& record,
                                           const CAnimationDictionary* base)
    : IObject(package.getDatabase()), m_animationSet(package.getAnimationSet()), m_record(record)
{
    m_identifier = animationDictionaryTextOr(record.string(0));
    // Each 12-byte entry holds a name at 0, a library name at 4 and a clip name at 8.
    const res::SRecordTable own = record.table(8, 12);
    if (!base) {
        // Only pointers are kept, so the names stay valid only as long as the text they point to.
        m_names.reserve(own.size());
        for (std::uint32_t i = 0; i < own.size(); ++i)
            m_names.push_back(animationDictionaryTextOr(own[i].string(0)));
        m_sorted = sortedByName(m_names);
        if (!m_sorted)
            os::Printer::logf(2, "[Zanith / Animation Package] - Dictionary \"%s\" is not sorted by name; its names are "
                                 "searched one by one",
                              m_identifier);
        m_entries.reserve(own.size());
        for (std::uint32_t i = 0; i < own.size(); ++i) {
            SAnimationClipRef entry;
            // The library comes first, since the clip is then searched for inside it.
            entry.animation = findAnimationLibrary(package.getRecord(), own[i].string(4));
            entry.clip = findClip(entry.animation, own[i].string(8));
            m_entries.push_back(entry);
        }
        return;
    }
    // Starting from the base's arrays keeps its numbering: an index looked up in the base selects
    // the same name in the variant.
    m_names = base->m_names;
    m_sorted = base->m_sorted;
    m_entries = base->m_entries;
    for (std::uint32_t i = 0; i < own.size(); ++i) {
        const char* name = own[i].string(0);
        // A null name gives -1 as well, so it is logged and skipped like an unknown one.
        const std::int32_t index = base->getAnimationIndex(name);
        // A variant only replaces names its base has; nothing else can be looked up.
        if (index < 0) {
            os::Printer::logf(2, "[Zanith / Animation Package] - Animation \"%s\" of \"%s\" is not in its base \"%s\" (ignored)",
                              animationDictionaryTextOr(name), m_identifier, base->getIdentifier());
            continue;
        }
        SAnimationClipRef& entry = m_entries[static_cast<std::uint32_t>(index)];
        entry.animation = findAnimationLibrary(package.getRecord(), own[i].string(4));
        entry.clip = findClip(entry.animation, own[i].string(8));
    }
}

// Gives -1 for a null or unknown name. Where a name occurs twice, both searches return its first
// position.
std::int32_t CAnimationDictionary::getAnimationIndex(const char* name) const
{
    if (!name)
        return -1;
    if (!m_sorted) {
        for (std::size_t i = 0; i < m_names.size(); ++i)
            if (std::strcmp(m_names[i], name) == 0)
                return static_cast<std::int32_t>(i);
        return -1;
    }
    // The first name not below the key, by halving.
    std::size_t low = 0, count = m_names.size();
    // The answer stays within low to low + count. For "e" in a, c, e, g: middle 2 is not below, so
    // count becomes 2; middle 1 is "c", below, so low becomes 2 and count 0. Position 2 is then
    // compared and matches; for "d" the same steps end at "e" and give -1.
    while (count > 0) {
        const std::size_t half = count / 2;
        const std::size_t middle = low + half;
        if (std::strcmp(m_names[middle], name) < 0) {
            low = middle + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    if (low < m_names.size() && std::strcmp(m_names[low], name) == 0)
        return static_cast<std::int32_t>(low);
    return -1;
}

boost::intrusive_ptr<CAnimationSet> CAnimationDictionary::getAnimationSet() const { return m_animationSet; }

// Works in two steps: the package's file table turns the library name into a file name, and that
// file's path is then looked up among the set's libraries. The result is the position in that
// list.
std::int32_t CAnimationDictionary::findAnimationLibrary(const res::SRecord& packageRecord, const char* library) const
{
    const res::SRecordTable files = packageRecord.table(4, 8);
    const char* file = nullptr;
    // The first match ends the loop. A matching entry without a file name yields "", which is not
    // null and so ends it too.
    for (std::uint32_t i = 0; i < files.size() && !file; ++i) {
        const char* name = files[i].string(0);
        if (library && name && std::strcmp(name, library) == 0)
            file = animationDictionaryTextOr(files[i].string(4));
    }
    // The path is only compared with the paths of the libraries the set has
    // opened (the set keeps their names inside the package's folder); nothing is
    // opened by it.
    if (file && m_animationSet) {
        const CResFile* own = m_database.getResFile().get();
        std::string path = libraryPath(own ? own->getPath() : std::string(), file);
        io::IFileSystem* fileSystem = CResFileManager::Inst ? CResFileManager::Inst->getFileSystem() : nullptr;
        // The path is made absolute so that it can equal the opened libraries' paths; without a
        // file system it is compared as it stands.
        if (fileSystem)
            path = fileSystem->getAbsolutePath(path);
        const std::vector<CColladaDatabase>& libraries = m_animationSet->Libraries;
        for (std::size_t i = 0; i < libraries.size(); ++i)
            if (libraries[i].getResFile() && libraries[i].getResFile()->getPath() == path)
                return static_cast<std::int32_t>(i);
    }
    os::Printer::logf(3,
                      "[Zanith / Animation Package] - BSDB \"%s\" not found. First Animation in the whole set will be "
                      "used.",
                      animationDictionaryTextOr(library));
    // Index 0 is returned even if the set is missing or has no libraries, so users of the index
    // must still check it against the list, as findClip() does.
    return 0;
}

std::int32_t CAnimationDictionary::findClip(std::int32_t animation, const char* clip) const
{
    // An entry that names no clip means the first one, so nothing is logged.
    if (!clip || !*clip)
        return 0;
    // Stays null when there is no set or the index is outside its list; the search is then skipped
    // and the message shows an empty path.
    const CColladaDatabase* library = nullptr;
    if (m_animationSet && animation >= 0 && static_cast<std::size_t>(animation) < m_animationSet->Libraries.size())
        library = &m_animationSet->Libraries[static_cast<std::size_t>(animation)];
    if (library) {
        const res::SRecordTable clips = library->getAnimationClipLibrary();
        // Clip names are not assumed to be sorted, so they are compared one by one; clips without
        // a name are passed over and the first match wins.
        for (std::uint32_t i = 0; i < clips.size(); ++i) {
            const char* name = clips[i].string(0);
            if (name && std::strcmp(name, clip) == 0)
                return static_cast<std::int32_t>(i);
        }
    }
    const std::string path = library && library->getResFile() ? library->getResFile()->getPath() : std::string();
    os::Printer::logf(3, "[Zanith / Animation Package] - Clip \"%s\" not found in BSDB \"%s\". First clip will be used.",
                      clip, path.c_str());
    return 0;
}

} // namespace collada
} // namespace zanith
