#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "zanith/collada/animation/CAnimationBlock.h"
#include "zanith/collada/animation/CAnimationPackage.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"

// The shared table of every animation one kind of animated model can play:
// one set per resource folder, made on first use and kept until DestroyAll.
// Indices 0, 1 and 2 are the reserved "self", "&" and "cutscene"; the
// folder's animations start at 3.
//
// Loose folders hold one scene database per animation, loaded into the
// engine set on first use. Packed folders hold "TP_AnimationGraph.bsdb" or
// "FP_AnimationGraph.bsdb", whose "AnimationPackage" already carries one
// database per file; every clip of every such database is one entry.
//
// Main thread only.
class SceneAnimationSet
{
public:
    struct Animation
    {
        std::int32_t resourceId = -1;
        std::int32_t clip = -1;
        std::int32_t secondClip = -1;
        // Points at the key held by the name map: stable for the set's life.
        const char* name = "";
        std::int32_t setIndex = -1;
        std::int32_t secondSetIndex = -1;
        // 0 not loaded, 1 loaded, 2 mixed.
        std::int32_t state = 0;
        float length = 0.0f;
        std::int32_t firstAnimation = -1;
        std::int32_t secondAnimation = -1;
    };
    using IdPair = std::pair<std::int32_t, std::int32_t>;

    // Resource listings longer than this are cut (and logged).
    static constexpr std::int32_t k_maxFolderResources = 1024;

    explicit SceneAnimationSet(const std::string& folder);
    virtual ~SceneAnimationSet();
    SceneAnimationSet(const SceneAnimationSet&) = delete;
    SceneAnimationSet& operator=(const SceneAnimationSet&) = delete;

    // The set of the folder holding the resource of that name; null when the
    // resource is unknown.
    static SceneAnimationSet* GetOrCreate(const char* resourceName);
    // The set of the first animation folder whose first file's name begins
    // with prefix; null when none does.
    static SceneAnimationSet* GetOrCreateByPrefix(const char* prefix);
    static void FinalizeAll();
    static void DestroyAll();

    std::int32_t AddAnimation(const Animation& entry, const std::string& name, std::int32_t variant);
    std::int32_t FindAnimationIndex(std::int32_t resourceId, std::int32_t variant) const;
    // Writes the entry's resource id and clip; both untouched when absent.
    void FindAnimation(const char* name, std::int32_t& resourceId, std::int32_t& clip) const;
    std::int32_t FindAnimationIndexByName(const char* name, bool exact) const;
    // At most maximumCount (resource id, clip) pairs of the entries whose
    // names begin with prefix; the answer is the number written.
    std::int32_t FindAnimationsByPrefix(const char* prefix, IdPair* pairs, std::int32_t maximumCount,
                                        bool skipMixed);

    // An index outside the table is logged and answers the "self" entry.
    const Animation& GetAnimation(std::int32_t index) const;
    const char* GetAnimationName(std::int32_t index) const;
    float GetAnimationLength(std::int32_t index) const;
    std::int32_t GetAnimationCount() const { return static_cast<std::int32_t>(m_animations.size()); }

    void LoadAnimation(std::int32_t index);
    // New animators over the engine set, for the characters' animator trees.
    boost::intrusive_ptr<zanith::collada::ISceneNodeAnimator> CreateSnapShotAnimator() const;
    boost::intrusive_ptr<zanith::collada::ISceneNodeAnimator> CreateSetAnimator() const;
    std::int32_t GetMixedAnimation(std::int32_t first, std::int32_t second);
    // Lengths of the loaded entries; a packed set also pins the first block of
    // the idle, run and shooting clips its first entry's family uses. A loose
    // set loads every clip of its folder first and compiles them together:
    // its animators read only compiled clips, and a state may first ask for
    // one in play (a soldier's fall). A set made once its world's sets are
    // finalized is finalized as it is made.
    void Finalize();
    // Pins the first blocks of the first-person weapon clips whose names hold
    // one of the fragments (each weapon's name as its animations carry it),
    // releasing the weapon pins of the previous call.
    void PinWeaponAnimations(const char* const* fragments, std::int32_t count);

    bool IsPacked() const { return m_packed; }
    bool IsFinalized() const { return m_finalized; }
    std::int32_t GetGraphResourceId() const { return m_graphResourceId; }
    // The packed folder's "AnimationPackage"; null for a loose folder.
    const boost::intrusive_ptr<zanith::collada::CAnimationPackage>& GetPackage() const { return m_package; }
    const boost::intrusive_ptr<zanith::collada::CAnimationSet>& GetEngineSet() const { return m_engineSet; }
    using BlockList = std::vector<boost::intrusive_ptr<zanith::collada::CAnimationBlock>>;
    const BlockList& GetPinnedBlocks() const { return m_pinnedBlocks; }
    const BlockList& GetPinnedWeaponBlocks() const { return m_pinnedWeaponBlocks; }
    std::int64_t GetPinnedBytes() const { return m_pinnedBytes; }

    static std::map<std::string, SceneAnimationSet*> s_animationSets;

private:
    struct PrefixResult
    {
        std::int32_t count = 0;
        std::unique_ptr<IdPair[]> pairs;
    };

    static SceneAnimationSet* GetOrCreateForFolder(std::string folder);
    void AddPackedClips(const std::vector<std::pair<std::string, std::int32_t>>& files);
    // Looks up the name through the layout's rules (see FindAnimation).
    std::int32_t LookUpName(const std::string& name) const;
    std::int32_t LookUpExact(const std::string& name) const;
    // End minus start of the clip of database setIndex (clip 0 for -1);
    // false when either lies outside the engine set.
    bool ClipLength(std::int32_t setIndex, std::int32_t clip, float& length) const;
    void UpdateLengths();
    // Compiles a loose set's libraries when some were added since the last.
    void CompileLoose();
    // Keeps resident the block covering the entry's first frame.
    void PinClip(const Animation& entry, BlockList& list);
    void PinPackedFamilies();
    bool CheckIndex(std::int32_t index, const char* accessor) const;

    std::vector<Animation> m_animations;
    std::map<IdPair, std::int32_t> m_indexById;
    // Mixed entries by the indices of their two animations: the stored id
    // pair of a mixed entry can repeat for different pairs.
    std::map<IdPair, std::int32_t> m_mixedByPair;
    boost::intrusive_ptr<zanith::collada::CAnimationSet> m_engineSet;
    bool m_finalized = false;
    // The engine set's libraries at its last compile (a loose set's).
    std::size_t m_compiledLibraries = 0;
    bool m_packed = false;
    // FinalizeAll has run since the last DestroyAll.
    static bool s_allFinalized;
    boost::intrusive_ptr<zanith::collada::CAnimationPackage> m_package;
    std::int32_t m_graphResourceId = -1;
    std::map<std::string, PrefixResult> m_prefixCache;
    std::map<std::string, std::int32_t> m_indexByName;
    BlockList m_pinnedBlocks;
    BlockList m_pinnedWeaponBlocks;
    // Every byte ever pinned; not lowered when weapon pins are released.
    std::int64_t m_pinnedBytes = 0;
};
