/*
 * Turns one animation name into a list of a model's animation indices, in two stages. ResolveName
 * writes (id, variant) pairs into a table the caller provides, and Fill has the owner's model
 * prepare each pair and stores the index it returns. Load runs both, while other callers can
 * rearrange the table in between. The variant flags bypass the table: ResolveName sets them on the
 * list itself, so a name must be resolved on the same list that is then filled. Pick reads the
 * elements and flags afterwards.
 */
#include "objects/AnimationList.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "objects/GameObject.h"
#include "random/GameRandom.h"
#include "records/GameObjectBasic.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "level/SceneAnimationSet.h"
#include "level/SceneObject.h"

namespace {

// The automaton name as an animation set name is cut to this length.
constexpr std::size_t kMaxSetName = 128;

// Ids that stand for the indices 0 ("self"), 1 ("&") and 2 ("cutscene").
constexpr std::int32_t kSelfId = -2;
constexpr std::int32_t kReservedId = -3;
constexpr std::int32_t kCutsceneId = -4;

std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const char* OwnerName(GameObject* owner)
{
    const char* name = owner->GetName();
    return name ? name : "";
}

// The id of a full animation name: from the set when the model has one,
// else the resource index.
void FindAnimation(SceneAnimationSet* set, const std::string& name, std::int32_t& id, std::int32_t& variant)
{
    id = -1;
    variant = -1;
    if (set) {
        set->FindAnimation(name.c_str(), id, variant);
    } else if (FileManager::s_mgr) {
        id = FileManager::s_mgr->FindFile(name.c_str());
    }
}

} // namespace

void AnimationList::Resolution::Clear()
{
    for (auto& entry : ids)
        entry[0] = entry[1] = -1;
    count = 0;
}

AnimationList::~AnimationList() { delete[] m_data; }

// When the name does not resolve, the list keeps whatever it held before.
void AnimationList::Load(const char* name, GameObject* owner)
{
    Resolution table;
    table.Clear();
    if (ResolveName(name, owner, table, false))
        Fill(owner, table, false);
}

bool AnimationList::ResolveName(const char* name, GameObject* owner, Resolution& table, bool skipIfLoaded)
{
    SceneObject* model = owner->m_sceneObject;
    // This exit comes before table is touched, so the caller has to clear the table itself.
    if (skipIfLoaded && GetCount() > 0 && model && model->GetAnimationSet())
        return false;
    const char* prefix = owner->m_record ? owner->m_record->automatonName : nullptr;
    // The set is assigned before the name is checked, so even an empty name leaves the model with
    // its set.
    if (model && !model->GetAnimationSet() && prefix && *prefix)
        model->SetAnimationSet(Lower(std::string(prefix).substr(0, kMaxSetName)).c_str());
    table.count = 0;
    if (!name || !*name)
        return false;
    // These names are compared as given, before the prefix and the lowering, so "Self" is looked
    // up like an ordinary name.
    const std::int32_t reserved = std::strcmp(name, "self") == 0       ? kSelfId
                                  : std::strcmp(name, "&") == 0        ? kReservedId
                                  : std::strcmp(name, "cutscene") == 0 ? kCutsceneId
                                                                       : 0;
    if (reserved) {
        table.ids[0][0] = reserved;
        table.ids[0][1] = -1;
        table.count = 1;
        return true;
    }
    // Read again here, since the model may have received its set a few lines above.
    SceneAnimationSet* set = model ? model->GetAnimationSet() : nullptr;
    // With the prefix "Bear_" and the name "Run" this gives "bear_run", and the plain lookup below
    // asks for "bear_run_bsdb".
    std::string fullName = Lower(std::string(prefix ? prefix : "") + name);
    const std::size_t star = fullName.find('*');
    if (star == std::string::npos) {
        // The plain animation, then its variants for the kinds that hold weapons.
        fullName += "_bsdb";
        FindAnimation(set, fullName, table.ids[0][0], table.ids[0][1]);
        // The count is 1 even when the lookup failed, so the variants start at pair 1 in either
        // case.
        table.count = 1;
        if (table.ids[0][0] == -1)
            AKLogger::Log(AKLP_ANIMATION, 2, "Could not find animName %s for owner %s\n", fullName.c_str(),
                          OwnerName(owner));
        const std::int32_t type = owner->m_type;
        if (type == GameObject::kTypeCharacter || type == GameObject::kTypeVehicle || type == GameObject::kTypeFPArms) {
            static const struct
            {
                const char* suffix;
                std::uint32_t flag;
            } variants[] = {{"_1h_bsdb", kOneHanded}, {"_grip_bsdb", kGrip}, {"_gripoffset_bsdb", kGripOffset}};
            // Drops the five characters of "_bsdb", so that "bear_run_bsdb" becomes "bear_run" and
            // then "bear_run_grip_bsdb".
            const std::string stem = fullName.substr(0, fullName.size() - 5);
            // The order of this table is the order in which Pick counts positions. A missing
            // variant leaves no gap: without a one-handed animation the grip one lands in pair 1.
            for (const auto& variant : variants) {
                std::int32_t id = -1;
                std::int32_t variantId = -1;
                FindAnimation(set, stem + variant.suffix, id, variantId);
                if (id == -1)
                    continue;
                table.ids[table.count][0] = id;
                table.ids[table.count][1] = variantId;
                ++table.count;
                m_list.SetFlags(GetFlags() | variant.flag);
            }
        }
        return true;
    }
    // Every animation that begins with the name before the '*'.
    fullName.resize(star);
    if (set) {
        // The set's (resource id, clip) pairs of the prefix, blends left out.
        SceneAnimationSet::IdPair pairs[kMaxResolved];
        // The limit passed is the size of both pairs and table.ids, so the copy below needs no
        // check of its own.
        const std::int32_t found = set->FindAnimationsByPrefix(fullName.c_str(), pairs, kMaxResolved, true);
        for (std::int32_t i = 0; i < found; ++i) {
            table.ids[table.count][0] = pairs[i].first;
            table.ids[table.count][1] = pairs[i].second;
            ++table.count;
        }
    } else if (FileManager::s_mgr) {
        const FileManager& files = *FileManager::s_mgr;
        const std::int32_t first = files.FindFileByPrefix(fullName.c_str());
        char folder[256];
        // Only the folder of the first match is listed; matches in other folders are not
        // collected.
        if (first >= 0 && files.GetFolder(first, folder, sizeof folder)) {
            // The first call has no buffer and only asks for the number of matches; the second
            // fills a vector of that size.
            const std::int32_t found = files.ListFolderByPrefix(folder, fullName.c_str(), nullptr, 0);
            std::vector<std::int32_t> ids(static_cast<std::size_t>(std::max(found, 0)));
            files.ListFolderByPrefix(folder, fullName.c_str(), ids.data(), static_cast<std::int32_t>(ids.size()));
            // A folder can hold more matches than the table has room for; those past the 96th are
            // left out.
            for (std::size_t i = 0; i < ids.size() && table.count < kMaxResolved; ++i) {
                table.ids[table.count][0] = ids[i];
                table.ids[table.count][1] = -1;
                ++table.count;
            }
        }
    }
    // Unlike a plain name that is not found, a prefix without matches fails, and Load then skips
    // Fill.
    if (table.count == 0) {
        AKLogger::Log(AKLP_ANIMATION, 2, "WARNING: Animation not found: %s\n", fullName.c_str());
        return false;
    }
    return true;
}

void AnimationList::Fill(GameObject* owner, const Resolution& table, bool keepResolved)
{
    const std::int32_t count = std::clamp(table.count, 0, kMaxResolved);
    // The array is replaced only when it is too small, so a shorter refill keeps the array and its
    // capacity.
    if (!m_data || m_capacity < count) {
        delete[] m_data;
        m_data = nullptr;
        m_capacity = 0;
        if (count > 0) {
            // A new array starts empty everywhere: its elements are tested below.
            m_data = new std::int32_t[static_cast<std::size_t>(count)];
            std::fill(m_data, m_data + count, -1);
            m_capacity = count;
        }
    }
    // Elements past the old count may hold indices of an earlier, longer fill, and the loop below
    // would take them for resolved ones. Going from 2 elements to 5 resets elements 2 to 4.
    for (std::int32_t i = std::max(GetCount(), 0); i < count; ++i)
        m_data[i] = -1;
    SceneObject* model = owner->m_sceneObject;
    const bool hasSet = model && model->GetAnimationSet();
    std::int32_t filled = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        // The element already holds an index, so the model is not asked to prepare it again.
        if (m_data[i] != -1 && hasSet) {
            ++filled;
            continue;
        }
        const std::int32_t id = table.ids[i][0];
        std::int32_t index = -1;
        // The three reserved ids map to fixed indices and work without a model; other ids need
        // one.
        if (id == kSelfId)
            index = 0;
        else if (id == kReservedId)
            index = 1;
        else if (id == kCutsceneId)
            index = 2;
        else if (id != -1 && model)
            index = model->PrepareAnimation(id, table.ids[i][1]);
        // For results 7, -1, 9 in a new array the list becomes {7, 9} normally and {7, -1, 9} with
        // keepResolved, which tables indexed by position need. As filled never passes i, moving up
        // overwrites no element that is still to be read.
        if (index != -1)
            m_data[filled++] = index;
        else if (keepResolved)
            ++filled;
    }
    m_list.Set(m_data, filled);
}

std::int32_t AnimationList::Pick(bool oneHanded, bool grip, bool gripOffset, std::int32_t exclude) const
{
    const std::int32_t count = GetCount();
    if (count == 1)
        return GetAt(0);
    const std::uint32_t flags = GetFlags();
    // An exclude of 0 or more forces the random choice even on a list with variants.
    if ((flags & kVariantFlags) == 0 || exclude >= 0) {
        if (count <= 0)
            return -1;
        const std::int32_t r = GameRandom::Next() % count;
        const std::int32_t element = GetAt(r);
        // The step wraps around: with 3 elements, r = 2 and element 2 excluded, element 0 is
        // returned.
        return element == exclude ? GetAt((r + 1) % count) : element;
    }
    // Positions depend on which variants exist. With all three flags they are 1, 2 and 3; without
    // the one-handed one, grip is at 1 and grip offset at 2. When several are asked for,
    // one-handed wins over grip, and grip over grip offset.
    const std::int32_t oneHandedSlot = (flags & kOneHanded) ? 1 : 0;
    if (oneHanded && (flags & kOneHanded))
        return GetAt(1);
    if (grip && (flags & kGrip))
        return GetAt(1 + oneHandedSlot);
    if (gripOffset && (flags & kGripOffset))
        return GetAt(1 + oneHandedSlot + ((flags & kGrip) ? 1 : 0));
    return GetAt(0);
}
