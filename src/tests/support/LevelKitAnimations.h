#pragma once

// The level kit's animation transitions: "transitions.trans" files. Part of
// the level kit (LevelKit.h).

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "AnimationPackageBuilders.h"
#include "AnimationTimelineFixtures.h"
#include "KeyedAnimationBuilders.h"
#include "level/AnimatorTreeSelector.h"
#include "level/SceneAnimationSet.h"
#include "level/SceneObject.h"
#include "support/LevelKit.h"
#include "support/SceneObjectModels.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"
#include "zanith/collada/animation/CTimelineController.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"

namespace gametest {

// One entry of a transitions file. An empty transition is stored with the
// length noTransitionLength (0, or a negative length) and no bytes.
struct TransitionEntry
{
    std::string from;
    std::string to;
    std::string transition;
    std::int32_t noTransitionLength = 0;
};

// The count, then per entry name A, name B, an ignored word, the transition
// name and another ignored word; count overrides the stored count when set.
inline Bytes BuildTransitionsFile(const std::vector<TransitionEntry>& entries, std::int32_t count = -1)
{
    RecordBytes out;
    out.Word(count >= 0 ? count : static_cast<std::int32_t>(entries.size()));
    for (const TransitionEntry& entry : entries) {
        out.String(entry.from).String(entry.to).Word(7);
        if (entry.transition.empty())
            out.Word(entry.noTransitionLength);
        else
            out.String(entry.transition);
        out.Word(9);
    }
    return out.Get();
}

// A loose animation folder "data/animations/<prefix>/" in the resources: one
// resource per lookup name ("walk_bsdb" is the file "walk.bsdb"), ids from
// firstId on in order, so that the folder's animation set lists them at
// indices 3, 4, ... When the first name does not begin with the prefix, a
// resource "<prefix>folder_txt" (no animation) comes first, so that the
// prefix still finds the folder. Answers the next free id.
inline std::int32_t AddAnimationFolder(LevelResources& resources, std::int32_t firstId, const std::string& prefix,
                                       const std::vector<std::string>& names)
{
    const std::string folder = "data/animations/" + prefix + "/";
    std::int32_t id = firstId;
    if (names.empty() || names.front().compare(0, prefix.size(), prefix) != 0) {
        resources.SetNamed(id, prefix + "folder_txt", {0});
        resources.SetPath(id++, folder + prefix + "folder.txt");
    }
    for (const std::string& name : names) {
        std::string file = name;
        const std::size_t cut = file.rfind("_bsdb");
        if (cut != std::string::npos)
            file.replace(cut, 5, ".bsdb");
        resources.SetNamed(id, name, {0});
        resources.SetPath(id++, folder + file);
    }
    return id;
}

// A track of a keyed animation: the name of its target and the target's kind.
struct KeyedTrack
{
    std::string target;
    std::uint32_t kind = 1;
};

// A resident keyed animation file over 0-3000 ms with the tracks given,
// every value 0 (enough for the animation set to report each track's target
// name and kind), its clips (by default one of the whole range) and, when
// given, a block of timed events of kind 4.
inline Bytes KeyedAnimationFile(const std::vector<KeyedTrack>& tracks,
                                const std::vector<std::pair<std::int32_t, std::int32_t>>& clips = {{0, 3000}},
                                const std::vector<zanith::test::SEventKey>& events = {})
{
    zanith::test::SKeyedAnimationSpec spec;
    spec.times = {0, 3000};
    spec.resident = true;
    spec.clips = clips;
    for (const KeyedTrack& t : tracks) {
        zanith::test::SKeyedTrackSpec track;
        track.target = t.target;
        track.kind = t.kind;
        track.elements = zanith::test::keyedElements(t.kind);
        track.values.assign(2 * track.elements, 0.0f);
        spec.tracks.push_back(track);
    }
    zanith::test::SceneDatabaseBuilder animation;
    zanith::test::writeKeyedAnimation(animation, spec, "");
    if (!events.empty())
        animation.relative(animation.root(), zanith::collada::CSceneNodeAnimatorSet::EventsBlockOffset,
                           zanith::test::writeEventsBlock(animation, 4, events));
    const std::string text = animation.buildText();
    return Bytes(text.begin(), text.end());
}

// A resident keyed animation of one clip over 0 to length ms whose one
// track moves the node of uid target from the origin to (travel, 0, 0).
inline Bytes KeyedClipFile(std::int32_t length, const std::string& target, float travel)
{
    zanith::test::SKeyedAnimationSpec spec;
    spec.times = {0, length};
    spec.resident = true;
    spec.clips = {{0, length}};
    zanith::test::SKeyedTrackSpec track;
    track.target = target;
    track.kind = 1;
    track.elements = zanith::test::keyedElements(1);
    track.values = {0.0f, 0.0f, 0.0f, travel, 0.0f, 0.0f};
    track.times = spec.times;
    spec.tracks.push_back(track);
    zanith::test::SceneDatabaseBuilder animation;
    zanith::test::writeKeyedAnimation(animation, spec, "");
    const std::string text = animation.buildText();
    return Bytes(text.begin(), text.end());
}

// One clip of a packed folder's clip database, in milliseconds.
struct PackedClip
{
    std::string name;
    std::int32_t start = 0;
    std::int32_t end = 0;
};

// A packed animation folder (its path holds "/animations/"): the graph file
// graphFile ("TP_AnimationGraph.bsdb" or "FP_AnimationGraph.bsdb") whose
// "AnimationPackage" lists one database of the folder, "<graph>Clips.bsdb";
// its clips are the set's entries at 3, 4, ..., named after the clips (lower
// case), and its key data is two resident segments, 0-500 and 500-1000 ms.
// A marker resource named marker comes first when given, so that a prefix
// finds the folder; the package carries the graph descriptions and the
// parametric controllers (each writing its description) given, the
// controllers sampling the clips through the dictionary "main" (global clip
// k: the folder's clip k). The sets open their databases through the
// collada resource files (a ModelScope). Answers the next free id.
inline std::int32_t AddPackedAnimationFolder(LevelResources& resources, std::int32_t firstId, const std::string& folder,
                                             const std::string& graphFile, const std::vector<PackedClip>& clips,
                                             const std::string& marker = "",
                                             const std::vector<zanith::test::SGraphDesc>& graphs = {},
                                             const decltype(zanith::test::SPackageDesc::controllers)& controllers = {})
{
    const auto lookupName = [](std::string file) {
        for (char& c : file)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        file[file.rfind('.')] = '_';
        return file;
    };
    const auto bytes = [](const std::string& text) { return Bytes(text.begin(), text.end()); };
    const std::string clipFile = graphFile.substr(0, graphFile.rfind('.')) + "Clips.bsdb";
    zanith::test::SceneDatabaseBuilder graph;
    zanith::test::SPackageDesc package;
    package.name = "AnimationPackage";
    package.files = {{"clips", clipFile}};
    package.graphs = graphs;
    package.controllers = controllers;
    if (!controllers.empty()) {
        zanith::test::SPackageDictionary dictionary{"main", "", {}};
        for (std::size_t k = 0; k < clips.size(); ++k)
            dictionary.entries.push_back({"c" + std::to_string(k), "clips", clips[k].name});
        package.dictionaries = {dictionary};
    }
    zanith::test::writePackages(graph, {package});
    zanith::test::SceneDatabaseBuilder library;
    const std::vector<zanith::test::AnimationSegment> segments = {{0, 500, true, Bytes(16, 1), {}},
                                                                  {500, 1000, true, Bytes(32, 2), {}}};
    library.animationSegments(segments, zanith::test::AnimationStream(segments), "");
    std::vector<zanith::test::SClip> table;
    for (const PackedClip& clip : clips)
        table.emplace_back(clip.name, clip.start, clip.end);
    zanith::test::writeClipTable(library, table);

    std::int32_t id = firstId;
    if (!marker.empty()) {
        resources.SetNamed(id, marker, {0});
        resources.SetPath(id++, folder + "/" + marker + ".txt");
    }
    resources.SetNamed(id, lookupName(graphFile), bytes(graph.buildText()));
    resources.SetPath(id++, folder + "/" + graphFile);
    resources.SetNamed(id, lookupName(clipFile), bytes(library.buildText()));
    resources.SetPath(id++, folder + "/" + clipFile);
    return id;
}

// A model ("Hips" over the pivot "Pivot", uid "node1", made its pivot) with
// a loose animation folder of clips, each moving the pivot from the origin
// to (travel, 0, 0) over its length: the object plays them at 3, 4, ... in
// order, loaded; the callers build its trees. The sets go with it.
class ClipModel
{
public:
    struct Clip
    {
        std::string name;
        std::int32_t length = 0;
        float travel = 0.0f;
    };

    explicit ClipModel(const std::vector<Clip>& clips)
    {
        scope.Add(0, "clipmodel_bsdb", ModelFile({ModelNode("Hips", {ModelNode("Pivot")})}));
        std::vector<std::string> names;
        for (const Clip& clip : clips)
            names.push_back(clip.name);
        const std::int32_t first =
            AddAnimationFolder(scope.resources, 1, "clips", names) - static_cast<std::int32_t>(clips.size());
        for (std::size_t i = 0; i < clips.size(); ++i)
            scope.Add(first + static_cast<std::int32_t>(i), clips[i].name,
                      KeyedClipFile(clips[i].length, "node1", clips[i].travel));
        scope.Mount();
        object = std::make_unique<SceneObject>(0, 0);
        object->SetPivotNode("Pivot", 0, 0.0f);
        for (std::size_t i = 0; i < clips.size(); ++i)
            object->PrepareAnimation(first + static_cast<std::int32_t>(i), -1);
        if (SceneAnimationSet* set = object->GetAnimationSet())
            set->Finalize();
    }
    ~ClipModel()
    {
        object.reset();
        SceneAnimationSet::DestroyAll();
    }
    ClipModel(const ClipModel&) = delete;
    ClipModel& operator=(const ClipModel&) = delete;

    ModelScope scope;
    std::unique_ptr<SceneObject> object;
};

// Animation folders over resources of their own, for tests that mount no
// others; the sets go with the scope.
class AnimationFolders
{
public:
    AnimationFolders() = default;
    ~AnimationFolders() { SceneAnimationSet::DestroyAll(); }
    AnimationFolders(const AnimationFolders&) = delete;
    AnimationFolders& operator=(const AnimationFolders&) = delete;

    // Answers the id of the folder's first animation.
    std::int32_t Add(const std::string& prefix, const std::vector<std::string>& names)
    {
        m_next = AddAnimationFolder(resources, m_next, prefix, names);
        return m_next - static_cast<std::int32_t>(names.size());
    }
    void Mount() { resources.Mount(); }

    LevelResources resources;

private:
    std::int32_t m_next = 0;
};

// Puts the object's main slot at its end, or a millisecond before it, for
// the callers that ask whether the animation has finished; the selector need
// not be built (a slot without animator is made for it).
inline void SetMainSlotAtEnd(SceneObject& object, bool atEnd)
{
    AnimatorTreeSelector& selector = object.m_animatorTreeSelector;
    selector.AddChannel(g_slotMixed, 0, nullptr, nullptr);
    const float length = selector.GetEnd(g_slotMixed) - selector.GetStart(g_slotMixed);
    selector.SetTime(g_slotMixed, atEnd ? length : length - 1.0f);
}

// Gives the object's main slot a clip of the length (ms) that has played
// for the time given, for the callers that read how far it has come; the
// selector need not be built.
inline void SetMainSlotPlayed(SceneObject& object, float length, float played)
{
    AnimatorTreeSelector& selector = object.m_animatorTreeSelector;
    if (!selector.HasChannel(g_slotMixed))
        selector.AddChannel(g_slotMixed, 0, nullptr, nullptr);
    selector.SetLength(g_slotMixed, length);
    selector.SetTime(g_slotMixed, played);
}

// An engine animator that stands for a model's own animation in the tests
// of the objects that drive models: it notes the step of every application
// (what each update of the object advanced it by) and runs the test's
// action while it applies, the way an animation event fires while the
// model animates.
class StepProbe : public zanith::collada::ISceneNodeAnimator
{
public:
    void computeAnimation(float t, const boost::intrusive_ptr<zanith::collada::CAnimationTreeCookie>&) override
    {
        steps.push_back(t);
        if (onApply)
            onApply();
    }
    std::vector<float> steps;
    std::function<void()> onApply;
};

// Makes a probe the object's own animation, which the object then plays
// (index 0), and answers it.
inline boost::intrusive_ptr<StepProbe> PlayOwnProbe(SceneObject& object)
{
    boost::intrusive_ptr<StepProbe> probe(new StepProbe());
    object.m_directAnimator = probe;
    object.m_currentAnimation = 0;
    return probe;
}

// Makes a probe with a timeline of 1000 ms, not looping, the object's own
// animation that it plays, stopped at its last frame or a millisecond
// before it, for the callers that ask whether that animation has ended.
inline boost::intrusive_ptr<StepProbe> PlayOwnClipAtEnd(SceneObject& object, bool atEnd)
{
    boost::intrusive_ptr<StepProbe> probe = PlayOwnProbe(object);
    boost::intrusive_ptr<zanith::collada::CTimelineController> timeline(new zanith::collada::CTimelineController());
    timeline->setRange(0.0f, 1000.0f, true);
    timeline->setLoop(false);
    timeline->setCurrentTime(atEnd ? 1000.0f : 999.0f);
    probe->setTimelineController(timeline);
    return probe;
}

// A mark on whether the object's animation has been applied since: an
// object that holds its selector notes the hold at every application.
inline void MarkApplication(SceneObject& object)
{
    object.SetHoldSelector(true);
    object.m_holdApplied = false;
}
inline bool AppliedSinceMark(const SceneObject& object) { return object.m_holdApplied; }

// A mark on the object's animation time, which a start in modes 0 and 2
// rewinds and nothing else moves: whether the object started an animation
// since the mark.
inline void MarkAnimationTime(SceneObject& object) { object.m_animationTime = 1.0f; }
inline bool StartedSinceMark(const SceneObject& object) { return object.m_animationTime != 1.0f; }

// An animation table of the test's own: the reserved entries, then entries
// 3, 4, ... up to count (at least up to the last length given), each of its
// length in lengths (ms; otherwise the common length); entry i plays
// resource i - 3, so that resource r is the object's animation r + 3.
// Entries from firstMixed on (when given) are mixes of two clips, which
// the mixed blender's weights blend. Objects that take it play its indices.
class AnimationTable
{
public:
    explicit AnimationTable(std::int32_t count, const std::map<std::int32_t, float>& lengths = {},
                            float common = 0.0f, std::int32_t firstMixed = -1)
        : m_set("data/animations/table/")
    {
        if (!lengths.empty())
            count = std::max(count, lengths.rbegin()->first + 1);
        while (m_set.GetAnimationCount() < count) {
            const std::int32_t index = m_set.GetAnimationCount();
            const auto found = lengths.find(index);
            Add("table" + std::to_string(index), found == lengths.end() ? common : found->second,
                firstMixed >= 3 && index >= firstMixed);
        }
    }
    // Named entries after the reserved ones, in order, each of its length
    // (ms): the callers that look clips up by name.
    explicit AnimationTable(const std::vector<std::pair<std::string, float>>& named)
        : m_set("data/animations/table/")
    {
        for (const auto& [name, length] : named)
            Add(name, length);
    }
    void Attach(SceneObject& object) { object.m_animationSet = &m_set; }
    // Attached, with the object's tree built over the set with a mixed
    // blender (the callers that ask HasBlender) and, when asked, a
    // transition blender (so that a start shows its blend).
    void AttachWithBlender(SceneObject& object, bool transition = false)
    {
        Attach(object);
        object.BuildAnimatorTree(true, transition, false, false);
    }

private:
    void Add(const std::string& name, float length, bool mixed = false)
    {
        SceneAnimationSet::Animation entry;
        entry.resourceId = m_set.GetAnimationCount() - 3;
        entry.state = mixed ? 2 : 1;
        entry.length = length;
        m_set.AddAnimation(entry, name, -1);
    }

    SceneAnimationSet m_set;
};

} // namespace gametest
