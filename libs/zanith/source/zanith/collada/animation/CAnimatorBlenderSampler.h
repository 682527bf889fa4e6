#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/vector3d.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>

namespace zanith {
namespace video {
class IVideoDriver;
}
namespace scene {
class ISceneNode;
}
namespace collada {

class CAnimationSet;
class CColladaDatabase;
class CSceneNodeAnimatorSynchronizedBlender;
class IAnimationDictionary;
struct SAnimationClipRef;

// Measures what a blend of up to four animations does to one node of a model:
// a private copy of the database's scene is played by a synchronised blender of
// four children from the start of the blend's cycle, in steps of 33 ms, and the
// node (named by its unique id) is read at the end: its position, its
// displacement over the cycle, or the direction from its parent to it.
class CAnimatorBlenderSampler : public IReferenceCounted
{
public:
    enum E_MODE : std::int32_t
    {
        EM_POSITION = 0,
        EM_DISPLACEMENT = 1,
        EM_DIRECTION = 2
    };
    static constexpr std::int32_t ChildCount = 4;
    static constexpr float StepMs = 33.f;
    // Passes of one advanceTo beyond which the play stops (with a level-2 line).
    static constexpr std::uint32_t MaxSteps = 100000;

    // Child 0 plays at weight 1, the others at 0. A database without a scene
    // leaves the sampler without one: every measure answers (0, 0, 0).
    CAnimatorBlenderSampler(video::IVideoDriver* driver, const CColladaDatabase& database,
                            const boost::intrusive_ptr<CAnimationSet>& animationSet, const std::string& nodeName,
                            std::int32_t mode);
    ~CAnimatorBlenderSampler() override;

    void setMode(std::int32_t mode) { m_mode = mode; }
    std::int32_t getMode() const { return m_mode; }
    // Child i plays animations[i] for i < n (n cut to 0 ... 4); children n to 3
    // get weight 0, the others keep theirs.
    void setAnimations(const SAnimationClipRef* animations, std::int32_t n);
    // As setAnimations with the dictionary's entries at the global clip numbers.
    void setAnimationsById(const boost::intrusive_ptr<IAnimationDictionary>& dictionary, const std::uint32_t* ids,
                           std::int32_t n);
    // Child i's weight := weights[i] below min (n, animation count); the rest of
    // the animated children get 0.
    void setWeights(const float* weights, std::int32_t n);
    std::int32_t getAnimationCount() const { return m_animationCount; }

    // Plays the blend from the start of its cycle to phase (0 to 1) of its
    // duration. A duration that is not positive and finite advances by 0 only.
    void advanceTo(float phase);
    // The measure of the current mode; (0, 0, 0) for another mode or no node.
    core::vector3d<float> sample();

    const boost::intrusive_ptr<scene::ISceneNode>& getRoot() const { return m_root; }
    const boost::intrusive_ptr<CSceneNodeAnimatorSynchronizedBlender>& getBlender() const { return m_blender; }

private:
    // Advances the root's animators by dt milliseconds, then refreshes the
    // absolute transformations of the whole tree.
    void advance(float dt);

    boost::intrusive_ptr<scene::ISceneNode> m_root;
    boost::intrusive_ptr<CAnimationSet> m_animationSet;
    std::string m_nodeName;
    std::int32_t m_mode;
    boost::intrusive_ptr<CSceneNodeAnimatorSynchronizedBlender> m_blender;
    std::int32_t m_animationCount = 0;
};

} // namespace collada
} // namespace zanith
