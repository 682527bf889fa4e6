#pragma once

#include <cstdint>
#include <map>
#include <string>

class RecordReader;
class SceneObject;

// The transition animations of one animation set: for a pair of the set's
// animation indices (from, to), the animation an object plays in between when
// it switches from the first to the second. Tables are read from a
// "transitions.trans" file (a count N, then N entries of a "from" name, a "to"
// name, an ignored word, a transition name whose length may be 0 or less for
// none, and an ignored word; lengths and the count are 32-bit, names carry no
// terminator) and shared by every object whose animations come from the same
// file.
class AnimationTransitions
{
public:
    // The most animations one name of the file may select.
    static constexpr std::int32_t kMaxFound = 100;
    // The smallest stored entry: five 32-bit words.
    static constexpr std::int32_t kMinEntryBytes = 20;

    explicit AnimationTransitions(std::string path) : m_path(std::move(path)) {}

    // The file the table was read from.
    const std::string& GetPath() const { return m_path; }
    // A transition below 0, a from or to below 0, or indices that do not fit
    // the table's 16-bit slots add nothing; an existing (from, to) pair keeps
    // its first transition.
    void Add(std::int32_t from, std::int32_t transition, std::int32_t to);
    // The transition from one animation to another, or -1 for none.
    std::int32_t Find(std::int32_t from, std::int32_t to) const;
    std::int32_t GetPairCount() const;

    // The entries of a transitions file, whose names are looked up after the
    // prefix (both in lower case) in the model's animation set. False when
    // the file holds no entry (a count below 1), and, with one level-3 log
    // line, when it is damaged (a count or length the file cannot hold, or
    // cut short): then nothing of it is kept.
    bool Read(RecordReader& in, const std::string& prefix, SceneObject* model);

    // The model's animation indices for a name into out (at most max), and
    // how many. A name with "*" lists, in the set's order, every animation
    // whose name begins with the part before it. A plain name gives its
    // animation's index (-1 when the set has none); while variants is set its
    // one-handed variant (name + "_1h") follows as a second index, and a
    // name without that variant clears variants for good.
    static std::int32_t FindAnimations(const char* name, std::int32_t* out, std::int32_t max, SceneObject* model,
                                       bool* variants);

    // ASCII capitals to lower case, as the file's names and prefixes are used.
    static std::string LowerCase(const char* text);

private:
    using Pairs = std::map<std::int32_t, std::map<std::int16_t, std::int16_t>>;

    std::string m_path;
    Pairs m_pairs;
};
