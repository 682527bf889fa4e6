/*
 * Maps pairs of animation indices to the transition played between them. Read builds such a map
 * from a stream: it lowers the names with LowerCase, resolves both ends of an entry through
 * FindAnimations and the transition through PrepareNamed, and hands the indices to Add. It fills a
 * temporary table and moves the result into m_pairs after the last entry, so a failed read leaves
 * the earlier pairs in place. Find and GetPairCount then work on m_pairs alone.
 */
#include "world/AnimationTransitions.h"

#include <cctype>
#include <cstring>
#include <limits>

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "level/SceneObject.h"

namespace {

// Must hold before a cast to 16 bits: 32767 passes, while 32768 would wrap to a negative number.
// Refusing negatives also keeps -1 free to mean "none" in Find.
bool FitsSlot(std::int32_t value)
{
    return value >= 0 && value <= std::numeric_limits<std::int16_t>::max();
}

// A 32-bit length and that many bytes; false once the reader is bad.
bool ReadName(RecordReader& in, std::string& out)
{
    char* text = in.ReadString();
    // The text is copied before its buffer is released below; a null result becomes an empty name.
    out = text ? text : "";
    CustomFree(text);
    return !in.IsBad();
}

// The index of the animation of that name in the model's set, prepared for
// play; -1 when the set has none.
std::int32_t PrepareNamed(SceneObject* model, const std::string& name)
{
    std::int32_t id = -1;
    std::int32_t variant = -1;
    model->GetAnimationSet()->FindAnimation(name.c_str(), id, variant);
    return id == -1 ? -1 : model->PrepareAnimation(id, variant);
}

} // namespace

std::string AnimationTransitions::LowerCase(const char* text)
{
    std::string out(text ? text : "");
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF, which a signed char above 127 would give.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void AnimationTransitions::Add(std::int32_t from, std::int32_t transition, std::int32_t to)
{
    // Tested before m_pairs[from] is touched, since that lookup would create an empty row. The
    // from index is a 32-bit key, so its sign is the one limit on it.
    if (from < 0 || !FitsSlot(transition) || !FitsSlot(to))
        return;
    // emplace leaves an existing pair as it is.
    m_pairs[from].emplace(static_cast<std::int16_t>(to), static_cast<std::int16_t>(transition));
}

std::int32_t AnimationTransitions::Find(std::int32_t from, std::int32_t to) const
{
    const auto row = m_pairs.find(from);
    // Without the range test a to of 65537 would be cut to 1 and could match another animation's
    // cell.
    if (row == m_pairs.end() || !FitsSlot(to))
        return -1;
    const auto cell = row->second.find(static_cast<std::int16_t>(to));
    return cell == row->second.end() ? -1 : cell->second;
}

std::int32_t AnimationTransitions::GetPairCount() const
{
    std::int32_t count = 0;
    for (const auto& row : m_pairs)
        count += static_cast<std::int32_t>(row.second.size());
    return count;
}

std::int32_t AnimationTransitions::FindAnimations(const char* name, std::int32_t* out, std::int32_t max,
                                                  SceneObject* model, bool* variants)
{
    const SceneAnimationSet* set = model ? model->GetAnimationSet() : nullptr;
    if (!name || !out || max < 1 || !set)
        return 0;
    const char* star = std::strchr(name, '*');
    if (star) {
        // "run*" gives length 3 and compares "run"; "*" alone gives 0 and matches each entry with
        // a resource. Text after the star is ignored, and variants is left alone.
        const std::size_t length = static_cast<std::size_t>(star - name);
        std::int32_t count = 0;
        for (std::int32_t index = 0; index < set->GetAnimationCount() && count < max; ++index) {
            const SceneAnimationSet::Animation& entry = set->GetAnimation(index);
            if (entry.resourceId >= 0 && std::strncmp(entry.name, name, length) == 0)
                out[count++] = model->GetAnimationIndex(entry.resourceId, entry.clip);
        }
        return count;
    }
    std::int32_t id = -1;
    std::int32_t variant = -1;
    set->FindAnimation(name, id, variant);
    // A name that is not found still counts as one result, so callers have to check the index;
    // Read leaves that to Add, which refuses negative ones.
    out[0] = model->GetAnimationIndex(id, variant);
    if (!variants || !*variants)
        return 1;
    const std::string oneHanded = std::string(name) + "_1h";
    id = -1;
    variant = -1;
    set->FindAnimation(oneHanded.c_str(), id, variant);
    if (id == -1) {
        *variants = false;
        return 1;
    }
    if (max < 2)
        return 1;
    out[1] = model->GetAnimationIndex(id, variant);
    return 2;
}

bool AnimationTransitions::Read(RecordReader& in, const std::string& prefix, SceneObject* model)
{
    if (!model || !model->GetAnimationSet())
        return false;
    const std::int32_t count = in.ReadInt();
    // A reader that is already bad skips this return, so that the failure reaches the log line at
    // the end.
    if (!in.IsBad() && count < 1)
        return false;
    AnimationTransitions read(m_path);
    const std::string lowerPrefix = LowerCase(prefix.c_str());
    // Once a name without a one-handed variant is met, no later name of the
    // file looks for one.
    bool variants = true;
    std::string name;
    std::int32_t from[kMaxFound];
    std::int32_t to[kMaxFound];
    if (!in.IsBad() && in.CheckCount(count, kMinEntryBytes)) {
        for (std::int32_t entry = 0; entry < count && !in.IsBad(); ++entry) {
            if (!ReadName(in, name))
                break;
            const std::string nameA = lowerPrefix + LowerCase(name.c_str());
            const std::int32_t a = FindAnimations(nameA.c_str(), from, kMaxFound, model, &variants);
            if (!ReadName(in, name))
                break;
            const std::string nameB = lowerPrefix + LowerCase(name.c_str());
            const std::int32_t b = FindAnimations(nameB.c_str(), to, kMaxFound, model, &variants);
            // The ignored words still have to be read, or the next field would start at the wrong
            // place.
            in.ReadInt();
            const std::int32_t lengthT = in.ReadInt();
            std::int32_t plain = -1;
            // Without a transition name this stays at 0 or below, which rules out the paired case,
            // and plain stays -1, which Add refuses.
            std::int32_t oneHanded = lengthT;
            if (lengthT >= 1 && in.CheckCount(lengthT, 1)) {
                name.assign(static_cast<std::size_t>(lengthT), '\0');
                in.Read(name.data(), lengthT);
                const std::string transition = lowerPrefix + LowerCase(name.c_str());
                plain = PrepareNamed(model, transition + "_bsdb");
                oneHanded = variants ? PrepareNamed(model, transition + "_1h_bsdb") : -1;
            }
            in.ReadInt();
            if (in.IsBad())
                break;
            // Plain goes with plain and one-handed with one-handed, each with its own transition,
            // so the two stances are never mixed.
            if (a == 2 && oneHanded > 0 && b == 2) {
                read.Add(from[0], plain, to[0]);
                read.Add(from[1], oneHanded, to[1]);
                continue;
            }
            // Otherwise each from is joined to each to by the plain transition: a = 3 and b = 2
            // offer six pairs to Add.
            for (std::int32_t i = 0; i < a; ++i)
                for (std::int32_t j = 0; j < b; ++j)
                    read.Add(from[i], plain, to[j]);
        }
    }
    if (in.IsBad()) {
        AKLogger::Log(AKLP_ANIMATION, 3, "Damaged animation transitions file %s: %s\n", m_path.c_str(),
                      in.GetError());
        return false;
    }
    m_pairs = std::move(read.m_pairs);
    return true;
}
