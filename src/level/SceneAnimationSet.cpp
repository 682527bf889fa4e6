/*
 * Keeps one table of animations per resource folder and ties each entry to a library of the
 * engine's animation set. A packed folder takes its libraries from a graph file's package and gets
 * one entry per clip, while a loose folder gets one entry per file, whose library is added by
 * LoadAnimation. Entries are found by name, by id and variant, or by prefix, and pairs of them can
 * be mixed into further entries. Finalize loads and compiles loose sets, and refreshes lengths and
 * pins streaming blocks for packed ones; a set created after FinalizeAll is finalized at once.
 */
#include "level/SceneAnimationSet.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "level/CustomSceneNodeAnimatorSet.h"
#include "level/CustomSceneNodeAnimatorSnapShot.h"
#include "level/SceneObject.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "render/CustomColladaFactory.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/animation/CAnimationStreamingManager.h"

// Owns the sets, keyed by folder path without trailing slashes; DestroyAll deletes them.
std::map<std::string, SceneAnimationSet*> SceneAnimationSet::s_animationSets;
bool SceneAnimationSet::s_allFinalized = false;

namespace {

const char* const k_graphFiles[] = {"TP_AnimationGraph.bsdb", "FP_AnimationGraph.bsdb"};
const char* const k_currentRange = "-auto_current_range";
const char* const k_sceneAnimsRange = "-auto_sceneanims_range";

bool SceneAnimationSetStartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The first-person idle and run clips, without their aiming and unarmed
// sprint forms, which the weapon pins cover.
bool IsFirstPersonStaple(const char* name)
{
    if (SceneAnimationSetStartsWith(name, "fp_idle"))
        return !SceneAnimationSetStartsWith(name, "fp_idle_ironsight_");
    return SceneAnimationSetStartsWith(name, "fp_run") && !SceneAnimationSetStartsWith(name, "fp_run_ironsight_") &&
           !SceneAnimationSetStartsWith(name, "fp_run_sprint_unarmed");
}

// The two-handed third-person run and shooting clips ("tp_run" covers every
// "tp_runsprint_" clip as well).
bool IsThirdPersonStaple(const char* name)
{
    return !std::strstr(name, "_1h") &&
        (SceneAnimationSetStartsWith(name, "tp_run") || SceneAnimationSetStartsWith(name, "tp_gunhips_run") ||
         SceneAnimationSetStartsWith(name, "tp_shoot_"));
}

bool IsWeaponClip(const char* name)
{
    // No clip passes both this test and IsFirstPersonStaple, which leaves out the ironsight forms
    // and never accepts reload or shoot clips.
    for (const char* prefix : {"fp_idle_ironsight_", "fp_reload_", "fp_run_ironsight_", "fp_shoot_"})
        if (SceneAnimationSetStartsWith(name, prefix))
            return true;
    return false;
}

std::string SceneAnimationSetLower(std::string text)
{
    // The cast matters because std::tolower is undefined for negative char values other than EOF.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A database's name as the resource index gives it: the last component of
// the path it was loaded under, normalised.
std::string DatabaseName(const zanith::collada::CColladaDatabase& database)
{
    const auto& file = database.getResFile();
    if (!file)
        return {};
    std::string name = file->getPath();
    const std::size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    FileManager::NormalizeName(name.data());
    return name;
}

} // namespace

SceneAnimationSet::SceneAnimationSet(const std::string& folder)
{
    FileManager* files = FileManager::s_mgr;
    std::vector<std::int32_t> ids;
    if (files) {
        // ListFolder may report more resources than the array holds, so the count is clamped
        // before it becomes the size; a negative count gives an empty list.
        ids.resize(k_maxFolderResources);
        const std::int32_t count = files->ListFolder(folder.c_str(), ids.data(), k_maxFolderResources);
        if (count > k_maxFolderResources)
            AKLogger::LogGeneral("WARNING: animation folder %s holds %d resources, only the first %d are used\n",
                                 folder.c_str(), count, k_maxFolderResources);
        ids.resize(static_cast<std::size_t>(std::clamp(count, 0, k_maxFolderResources)));
    }

    // The order of k_graphFiles decides: a folder holding both graphs is opened through the TP
    // one.
    const char* graphFile = nullptr;
    if (files)
        for (const char* candidate : k_graphFiles)
            if (files->FolderContains(folder.c_str(), candidate)) {
                graphFile = candidate;
                break;
            }
    m_packed = graphFile != nullptr;
    if (m_packed) {
        // The resource index is asked for the lower-case name with its last dot replaced, so
        // TP_AnimationGraph.bsdb is looked up as tp_animationgraph_bsdb.
        std::string graphName = SceneAnimationSetLower(graphFile);
        graphName[graphName.rfind('.')] = '_';
        m_graphResourceId = files->FindFile(graphName.c_str());
        const std::string path = folder + "/" + graphFile;
        zanith::collada::CColladaDatabase database(path.c_str());
        m_package = database.createAnimationPackage("AnimationPackage");
        if (m_package)
            m_engineSet = m_package->getAnimationSet();
        else
            AKLogger::LogGeneral("ERROR: %s holds no AnimationPackage\n", path.c_str());
    }
    // Loose folders start from an empty engine set, and so does a packed folder whose package
    // could not be created. Later code can therefore use m_engineSet without a null check.
    if (!m_engineSet)
        m_engineSet = new zanith::collada::CAnimationSet();

    // The reserved names take indices 0 to 2, and state 1 keeps LoadAnimation from trying to load
    // them. Finalize and PinPackedFamilies rely on the first real entry being index 3, and the
    // accessors fall back to index 0. All three share one id and clip, so the id index keeps only
    // the last of them.
    Animation reserved;
    reserved.state = 1;
    for (const char* name : {"self", "&", "cutscene"})
        AddAnimation(reserved, name, -1);

    std::vector<std::pair<std::string, std::int32_t>> animationFiles;
    // Without a file manager ids is empty, so files is not dereferenced here.
    for (const std::int32_t id : ids) {
        const char* name = files->GetName(id);
        if (name && std::strstr(name, "_bsdb"))
            animationFiles.emplace_back(name, id);
    }
    if (!m_packed) {
        for (const auto& [name, id] : animationFiles) {
            Animation entry;
            entry.resourceId = id;
            AddAnimation(entry, name, -1);
        }
    } else {
        AddPackedClips(animationFiles);
    }
}

SceneAnimationSet::~SceneAnimationSet() = default;

// Makes one entry per clip of each library already in the engine set, with the clip's position in
// its database as the clip number. The library index is not stored here; LoadAnimation finds it
// later from the resource id.
void SceneAnimationSet::AddPackedClips(const std::vector<std::pair<std::string, std::int32_t>>& files)
{
    for (const zanith::collada::CColladaDatabase& database : m_engineSet->Libraries) {
        const std::string databaseName = SceneAnimationSetLower(DatabaseName(database));
        std::int32_t resourceId = -1;
        for (const auto& [name, id] : files)
            if (SceneAnimationSetLower(name) == databaseName) {
                resourceId = id;
                break;
            }
        // Clips of a database the folder does not list keep resource id -1
        // and are named after the database all the same.
        const bool graph = databaseName.find("animationgraph") != std::string::npos;
        // Clips outside a graph database are prefixed with their database's stem: clip
        // "auto_current_range" of tp_run_bsdb becomes "tp_run-auto_current_range", the form
        // LookUpName builds for "tp_run".
        const std::string stem = databaseName.substr(0, databaseName.find("_bsdb"));
        const zanith::res::SRecordTable clips = database.getAnimationClipLibrary();
        for (std::uint32_t c = 0; c < clips.size(); ++c) {
            const char* clipName = clips[c].string(0);
            const std::string plain = clipName ? clipName : "";
            Animation entry;
            entry.resourceId = resourceId;
            entry.clip = static_cast<std::int32_t>(c);
            AddAnimation(entry, SceneAnimationSetLower(graph ? plain : stem + "-" + plain), -1);
        }
    }
}

SceneAnimationSet* SceneAnimationSet::GetOrCreateForFolder(std::string folder)
{
    // Trailing slashes are dropped so that "a/b/" and "a/b" share one set.
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    // The reference is to the map's own slot, so assigning to it below registers the new set.
    SceneAnimationSet*& set = s_animationSets[folder];
    if (!set) {
        set = new SceneAnimationSet(folder);
        // FinalizeAll has already run and will not visit this set, so it is finalized here.
        if (s_allFinalized)
            set->Finalize();
    }
    return set;
}

SceneAnimationSet* SceneAnimationSet::GetOrCreate(const char* resourceName)
{
    FileManager* files = FileManager::s_mgr;
    if (!files || !resourceName)
        return nullptr;
    // NormalizeName works in place, so it gets a copy and the caller's string stays unchanged.
    std::string name = resourceName;
    FileManager::NormalizeName(name.data());
    const std::int32_t id = files->FindFile(name.c_str());
    if (id < 0)
        return nullptr;
    const char* path = files->GetPath(id);
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    // The folder is everything before the last slash; a path without a slash belongs to the empty
    // folder name.
    return GetOrCreateForFolder(slash ? std::string(path, slash) : std::string());
}

SceneAnimationSet* SceneAnimationSet::GetOrCreateByPrefix(const char* prefix)
{
    FileManager* files = FileManager::s_mgr;
    const char* folder = files && prefix ? files->FindAnimationFolder(prefix) : nullptr;
    return folder ? GetOrCreateForFolder(folder) : nullptr;
}

void SceneAnimationSet::FinalizeAll()
{
    for (auto& [folder, set] : s_animationSets)
        set->Finalize();
    // From here on GetOrCreateForFolder finalizes each new set itself.
    s_allFinalized = true;
}

// Every set pointer handed out earlier dangles after this call. Clearing the flag makes sets
// created afterwards wait for the next FinalizeAll.
void SceneAnimationSet::DestroyAll()
{
    for (auto& [folder, set] : s_animationSets)
        delete set;
    s_animationSets.clear();
    s_allFinalized = false;
}

// Appends the entry and indexes it both ways. A repeated name or id pair leads to the newest
// entry, while the older one stays in the table under its own index.
std::int32_t SceneAnimationSet::AddAnimation(const Animation& entry, const std::string& name, std::int32_t variant)
{
    const std::int32_t index = GetAnimationCount();
    const auto named = m_indexByName.insert_or_assign(name, index).first;
    Animation added = entry;
    // The entry borrows its name from the map key, so keys must not be erased while entries exist.
    // Reassigning a repeated name keeps the old key, and earlier entries' pointers stay good.
    added.name = named->first.c_str();
    m_animations.push_back(added);
    // Mixed entries, whose state is above 1, are keyed by the packed pair of clips passed as
    // variant; for all others the argument is ignored and the clip number is used.
    m_indexById[{added.resourceId, added.state > 1 ? variant : added.clip}] = index;
    return index;
}

std::int32_t SceneAnimationSet::FindAnimationIndex(std::int32_t resourceId, std::int32_t variant) const
{
    const auto found = m_indexById.find({resourceId, variant});
    return found == m_indexById.end() ? -1 : found->second;
}

std::int32_t SceneAnimationSet::LookUpExact(const std::string& name) const
{
    const auto found = m_indexByName.find(name);
    return found == m_indexByName.end() ? -1 : found->second;
}

// In a packed set a plain name stands for one of its range clips: "tp_run_bsdb" is cut to
// "tp_run", then tried as "tp_run-auto_current_range" and last as "tp_run-auto_sceneanims_range".
// The cut is at the first "_bsdb", so the recursion goes one level deep.
std::int32_t SceneAnimationSet::LookUpName(const std::string& name) const
{
    if (!m_packed)
        return LookUpExact(name);
    const std::size_t cut = name.find("_bsdb");
    if (cut != std::string::npos)
        return LookUpName(name.substr(0, cut));
    const std::int32_t current = LookUpExact(name + k_currentRange);
    return current != -1 ? current : LookUpExact(name + k_sceneAnimsRange);
}

// When nothing is found both outputs keep the caller's values, so set them to a known default
// first.
void SceneAnimationSet::FindAnimation(const char* name, std::int32_t& resourceId, std::int32_t& clip) const
{
    const std::int32_t index = name ? LookUpName(name) : -1;
    if (index < 0)
        return;
    resourceId = m_animations[static_cast<std::size_t>(index)].resourceId;
    clip = m_animations[static_cast<std::size_t>(index)].clip;
}

std::int32_t SceneAnimationSet::FindAnimationIndexByName(const char* name, bool exact) const
{
    if (!name)
        return -1;
    // In a packed set LookUpName appends a range suffix, so a reserved name such as "self" or a
    // plain graph clip needs the exact form.
    return exact ? LookUpExact(name) : LookUpName(name);
}

std::int32_t SceneAnimationSet::FindAnimationsByPrefix(const char* prefix, IdPair* pairs, std::int32_t maximumCount,
                                                       bool skipMixed)
{
    if (!prefix || !pairs || maximumCount <= 0)
        return 0;
    // The cache key is the prefix alone. The maximumCount and skipMixed of the first call
    // therefore fix what later calls with that prefix can receive: after a first call for 8 pairs,
    // a call for 20 gets at most 8.
    auto cached = m_prefixCache.find(prefix);
    if (cached == m_prefixCache.end()) {
        PrefixResult result;
        result.pairs.reset(new IdPair[static_cast<std::size_t>(maximumCount)]);
        std::fill_n(result.pairs.get(), maximumCount, IdPair(-1, -1));
        const std::size_t length = std::strlen(prefix);
        for (const Animation& entry : m_animations) {
            if (result.count >= maximumCount)
                break;
            if (skipMixed && entry.state > 1)
                continue;
            if (std::strncmp(entry.name, prefix, length) == 0)
                result.pairs[static_cast<std::size_t>(result.count++)] = {entry.resourceId, entry.clip};
        }
        cached = m_prefixCache.emplace(prefix, std::move(result)).first;
    }
    // The cached result stands until the next Finalize, but never writes
    // more than this caller's array holds.
    const std::int32_t count = std::min(cached->second.count, maximumCount);
    std::copy_n(cached->second.pairs.get(), count, pairs);
    return count;
}

bool SceneAnimationSet::CheckIndex(std::int32_t index, const char* accessor) const
{
    if (index >= 0 && index < GetAnimationCount())
        return true;
    AKLogger::LogGeneral("Error in : SceneAnimationSet::%s(int index = %d). Invalid index\n", accessor, index);
    return false;
}

const SceneAnimationSet::Animation& SceneAnimationSet::GetAnimation(std::int32_t index) const
{
    // A bad index is logged and answered with entry 0, the reserved "self", which the constructor
    // always adds.
    return m_animations[static_cast<std::size_t>(CheckIndex(index, "GetAnimation") ? index : 0)];
}

const char* SceneAnimationSet::GetAnimationName(std::int32_t index) const
{
    return m_animations[static_cast<std::size_t>(CheckIndex(index, "GetAnimationName") ? index : 0)].name;
}

float SceneAnimationSet::GetAnimationLength(std::int32_t index) const
{
    return m_animations[static_cast<std::size_t>(CheckIndex(index, "GetAnimationLength") ? index : 0)].length;
}

// Reads a clip's length from its database record and leaves length untouched on failure, so
// callers can put a fallback there first. A negative clip is read as clip 0.
bool SceneAnimationSet::ClipLength(std::int32_t setIndex, std::int32_t clip, float& length) const
{
    if (setIndex < 0 || static_cast<std::size_t>(setIndex) >= m_engineSet->Libraries.size())
        return false;
    const zanith::res::SRecordTable clips =
        m_engineSet->Libraries[static_cast<std::size_t>(setIndex)].getAnimationClipLibrary();
    const zanith::res::SRecord record = clips[static_cast<std::uint32_t>(clip < 0 ? 0 : clip)];
    if (!record)
        return false;
    // The record holds the start at offset 4 and the end at offset 8: 30 and 75 give a length of
    // 45.
    length = static_cast<float>(record.i32(8)) - static_cast<float>(record.i32(4));
    return true;
}

// Gives an entry its library in the engine set. A loose file is read and added as a new library; a
// packed clip's database is there already and is only searched for by name. Invalid indices and
// entries whose state is not 0 are ignored.
void SceneAnimationSet::LoadAnimation(std::int32_t index)
{
    if (index < 0 || index >= GetAnimationCount())
        return;
    Animation& entry = m_animations[static_cast<std::size_t>(index)];
    if (entry.state != 0)
        return;
    // Marked before the work starts, so a load that fails is not tried again.
    entry.state = 1;
    if (!m_packed) {
        boost::intrusive_ptr<zanith::collada::CResFile> file = SceneObject::LoadModel(entry.resourceId);
        if (!file)
            return;
        zanith::collada::CColladaDatabase database(file, CustomColladaFactory::factory);
        entry.setIndex = m_engineSet->addAnimationLibrary(database);
        // A clip loaded after the compile is compiled at once.
        if (m_finalized)
            CompileLoose();
        return;
    }
    const char* resourceName = FileManager::s_mgr ? FileManager::s_mgr->GetName(entry.resourceId) : nullptr;
    // An entry whose database is not found keeps -1, which UpdateLengths and PinClip skip.
    entry.setIndex = -1;
    if (!resourceName)
        return;
    for (std::size_t d = 0; d < m_engineSet->Libraries.size(); ++d)
        if (DatabaseName(m_engineSet->Libraries[d]) == resourceName) {
            entry.setIndex = static_cast<std::int32_t>(d);
            ClipLength(entry.setIndex, entry.clip, entry.length);
            return;
        }
}

// Each call makes a new animator; all animators of this set share its m_engineSet.
boost::intrusive_ptr<zanith::collada::ISceneNodeAnimator> SceneAnimationSet::CreateSnapShotAnimator() const
{
    return new CustomSceneNodeAnimatorSnapShot(m_engineSet);
}

boost::intrusive_ptr<zanith::collada::ISceneNodeAnimator> SceneAnimationSet::CreateSetAnimator() const
{
    return new CustomSceneNodeAnimatorSet(m_engineSet);
}

// Returns the entry that combines two animations, creating it on the first request. The order
// counts: (3, 5) and (5, 3) are separate entries.
std::int32_t SceneAnimationSet::GetMixedAnimation(std::int32_t first, std::int32_t second)
{
    if (!CheckIndex(first, "GetMixedAnimation") || !CheckIndex(second, "GetMixedAnimation"))
        return -1;
    const auto existing = m_mixedByPair.find({first, second});
    if (existing != m_mixedByPair.end())
        return existing->second;
    // Copies rather than references, because AddAnimation appends to the container they come from.
    const Animation a = m_animations[static_cast<std::size_t>(first)];
    const Animation b = m_animations[static_cast<std::size_t>(second)];
    // The stored id keeps the packed form (first id + second id x resource
    // count) while it fits in 32 bits; the mixed map above is what finds it.
    const std::int64_t resources = FileManager::s_mgr ? FileManager::s_mgr->GetCount() : 0;
    // With 1000 resources, first id 7 and second id 2 give 2007; a key outside 32 bits is stored
    // as -1.
    const std::int64_t key = static_cast<std::int64_t>(a.resourceId) + static_cast<std::int64_t>(b.resourceId) * resources;
    // The first clip goes in the upper 16 bits and the second in the lower: clips 3 and 5 give
    // 196613. A second clip of -1 sets every bit, whatever the first is.
    const std::uint32_t variant =
        static_cast<std::uint32_t>(b.clip) | (static_cast<std::uint32_t>(a.clip) << 16);
    Animation mixed;
    mixed.resourceId = key >= INT32_MIN && key <= INT32_MAX ? static_cast<std::int32_t>(key) : -1;
    mixed.clip = a.clip;
    mixed.secondClip = b.clip;
    // Library indices are copied as they stand, and LoadAnimation skips mixed entries, so both
    // halves have to be loaded before they are mixed.
    mixed.setIndex = a.setIndex;
    mixed.secondSetIndex = b.setIndex;
    mixed.state = 2;
    mixed.length = a.length;
    mixed.firstAnimation = first;
    mixed.secondAnimation = second;
    const std::int32_t index =
        AddAnimation(mixed, std::string(a.name) + "+" + b.name, static_cast<std::int32_t>(variant));
    m_mixedByPair[{first, second}] = index;
    return index;
}

// Recomputes the length of every loaded or mixed entry that has a library; the rest keep theirs. A
// mixed entry takes the length of its first half, whose library and clip it carries.
void SceneAnimationSet::UpdateLengths()
{
    for (Animation& entry : m_animations) {
        if (entry.state <= 0 || entry.setIndex == -1)
            continue;
        const std::size_t d = static_cast<std::size_t>(entry.setIndex);
        entry.length = entry.setIndex >= 0 && d < m_engineSet->LibraryLengths.size() ? m_engineSet->LibraryLengths[d]
                                                                                      : 0.0f;
        // The clip's own length replaces the library's; if its record cannot be read, the library
        // length set above remains.
        if (entry.clip != -1)
            ClipLength(entry.setIndex, entry.clip, entry.length);
    }
}

void SceneAnimationSet::Finalize()
{
    // Cached prefix results may lack entries added since they were gathered.
    m_prefixCache.clear();
    if (!m_packed) {
        // Every clip of the folder, loaded before the compile: LoadAnimation
        // leaves the compile to this while the set is not finalized.
        for (std::int32_t i = 3; i < GetAnimationCount(); ++i)
            if (m_animations[static_cast<std::size_t>(i)].resourceId >= 0)
                LoadAnimation(i);
        m_finalized = true;
        CompileLoose();
        return;
    }
    // Nothing is loaded for a packed set here, so only clips that LoadAnimation has already
    // handled get lengths and pins.
    m_finalized = true;
    UpdateLengths();
    PinPackedFamilies();
}

void SceneAnimationSet::CompileLoose()
{
    // Compiling is skipped while no library has been added since the last time; a set without
    // libraries goes through on every call.
    if (m_compiledLibraries == m_engineSet->Libraries.size() && m_compiledLibraries > 0)
        return;
    // The engine's option 1: tracks that only some databases animate are
    // kept, so every loose file plays whole.
    m_engineSet->setKeepIncompleteTracks(1);
    m_engineSet->compile();
    m_compiledLibraries = m_engineSet->Libraries.size();
    // LibraryLengths is read again after the compile, for all entries and not just the newly added
    // ones.
    UpdateLengths();
}

void SceneAnimationSet::PinPackedFamilies()
{
    // Fewer than four entries means that only the reserved names exist.
    if (m_animations.size() < 4)
        return;
    // The first real entry stands for the whole folder: its "fp_" or "tp_" prefix selects which
    // staples are pinned.
    const char* family = m_animations[3].name;
    if (SceneAnimationSetStartsWith(family, "fp_"))
        for (const Animation& entry : m_animations)
            if (entry.state == 1 && IsFirstPersonStaple(entry.name))
                PinClip(entry, m_pinnedBlocks);
    if (SceneAnimationSetStartsWith(family, "tp_"))
        for (const Animation& entry : m_animations)
            if (entry.state == 1 && IsThirdPersonStaple(entry.name))
                PinClip(entry, m_pinnedBlocks);
}

// Fetches the streaming block at the clip's start and stores it in the list, whose reference keeps
// the block alive. Without a streaming manager, a valid library, a range or a block, nothing is
// pinned.
void SceneAnimationSet::PinClip(const Animation& entry, BlockList& list)
{
    zanith::collada::CAnimationStreamingManager* streaming = zanith::collada::CAnimationStreamingManager::Instance;
    if (!streaming || entry.setIndex < 0 || static_cast<std::size_t>(entry.setIndex) >= m_engineSet->Libraries.size())
        return;
    const zanith::collada::CColladaDatabase& database = m_engineSet->Libraries[static_cast<std::size_t>(entry.setIndex)];
    const zanith::res::SRecord clip = database.getAnimationClip(static_cast<std::uint32_t>(entry.clip < 0 ? 0 : entry.clip));
    // The clip streams through its own range when the database has one for
    // it, else through the whole animation's.
    const zanith::res::SRecord range = zanith::collada::CAnimationBlock::clipOrWhole(database, clip);
    if (!range)
        return;
    const std::int32_t start = clip ? clip.i32(4) : range.i32(4);
    // The start is held within the range: start 40 in a range of 10 to 30 asks for frame 30.
    // Taking min and max first keeps the bounds in the order std::clamp requires, even if the
    // range is stored reversed.
    const std::int32_t frame = std::clamp(start, std::min(range.i32(4), range.i32(8)), std::max(range.i32(4), range.i32(8)));
    boost::intrusive_ptr<zanith::collada::CAnimationBlock> block;
    streaming->getBlock(database, clip, frame, block);
    if (!block)
        return;
    m_pinnedBytes += block->getDataSize();
    list.push_back(std::move(block));
}

void SceneAnimationSet::PinWeaponAnimations(const char* const* fragments, std::int32_t count)
{
    // The list drops the previous weapon's blocks before any new ones are requested, so a null
    // array or a count of 0 simply unpins them.
    m_pinnedWeaponBlocks.clear();
    std::vector<std::string> names;
    for (std::int32_t i = 0; fragments && i < count; ++i)
        if (fragments[i])
            names.emplace_back(fragments[i]);
    if (names.empty())
        return;
    for (const Animation& entry : m_animations) {
        // Only loaded, unmixed clips qualify, so weapon clips have to go through LoadAnimation
        // before this call.
        if (entry.state != 1 || !IsWeaponClip(entry.name))
            continue;
        for (const std::string& fragment : names)
            if (std::strstr(entry.name, fragment.c_str())) {
                PinClip(entry, m_pinnedWeaponBlocks);
                // One matching fragment is enough; going on could pin the same clip twice.
                break;
            }
    }
}
