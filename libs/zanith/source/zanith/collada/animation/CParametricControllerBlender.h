#pragma once

#include "zanith/collada/animation/IParametricController.h"

#include <vector>

namespace zanith {
namespace collada {

class CAnimationPackage;

// Plays the answers of several controllers at once on one synchronised
// blender. Each input names a controller and carries a weight and a parameter;
// inputs naming the same controller share one entry, whose answers are scaled
// by the sum of their weights and written into consecutive children.
//
// Ring mode joins circular controllers into the cylindrical controller of the
// owner that lists them as its rings: such an input joins that cylindrical
// entry as its ring, and the inputs' weights become the ring weights the
// cylindrical controller places its point with. A circular controller whose
// cylindrical controller is already an entry is folded into it in either mode.
class CParametricControllerBlender : public IParametricController
{
public:
    static constexpr std::uint32_t Kind = 5;

    // Controllers named by id are looked up in the owner (may be empty); ring
    // mode starts on exactly when there is an owner.
    explicit CParametricControllerBlender(const boost::intrusive_ptr<CAnimationPackage>& owner);
    ~CParametricControllerBlender() override;

    std::string getId() const override { return std::string(); }
    // The sum of the output counts of the entries.
    std::uint32_t getOutputCount() const override { return m_slotCount; }
    std::uint32_t computeWeights(const core::vector3d<float>&, SClipWeight*, core::vector3d<float>*) const override
    {
        return 0;
    }
    // Always answers 1; children after the last answered pair get weight 0. The
    // resolved point is the sum of the plain entries' points, or the parameter
    // once a cylindrical entry has played.
    std::uint32_t applyToSynchronizedBlender(CSceneNodeAnimatorSynchronizedBlender& blender,
                                             const core::vector3d<float>& parameter,
                                             core::vector3d<float>* resolved) const override;

    // Input indices outside the inputs are ignored (getters answer defaults).
    void setInputCount(std::uint32_t count);
    std::uint32_t getInputCount() const { return static_cast<std::uint32_t>(m_inputs.size()); }
    void setWeight(std::uint32_t input, float weight);
    float getWeight(std::uint32_t input) const;
    void setInputParameters(std::uint32_t input, const core::vector3d<float>& parameters);
    void setAllInputParameters(const core::vector3d<float>& parameters);
    core::vector3d<float> getInputParameters(std::uint32_t input) const;
    void setController(std::uint32_t input, const boost::intrusive_ptr<IParametricController>& controller);
    // The owner's controller of that id; nothing changes when there is none.
    void setControllerById(std::uint32_t input, const std::string& id);
    boost::intrusive_ptr<IParametricController> getController(std::uint32_t input) const;
    // Changes the ring mode (and rebuilds) only when there is an owner.
    void setMergeRings(bool merge);
    bool getMergeRings() const { return m_mergeRings; }

    // An input of the blender: its parameter vector, weight and controller.
    struct SParametricInput
    {
        core::vector3d<float> Parameters{0.f, 0.f, 0.f};
        float Weight = 0.f;
        boost::intrusive_ptr<IParametricController> Controller;
    };
    // Ring 0 to 3 of a cylindrical entry, or NoRing.
    struct SInputBinding
    {
        static constexpr std::int32_t NoRing = -1;
        std::uint32_t Input;
        std::int32_t Ring;
    };
    struct SControllerEntry
    {
        boost::intrusive_ptr<IParametricController> Controller;
        std::vector<SInputBinding> Bindings;
    };
    const std::vector<SControllerEntry>& getEntries() const { return m_entries; }

private:
    void rebuild();
    // The first ring of the cylindrical controller whose id names, among the
    // owner's controllers, the circular one; NoRing when none or without owner.
    std::int32_t findRing(const IParametricController& cylindrical, const IParametricController* circular) const;
    std::uint32_t applyCylindrical(CSceneNodeAnimatorSynchronizedBlender& blender, const SControllerEntry& entry,
                                   const core::vector3d<float>& parameter, std::uint32_t slot) const;

    bool m_mergeRings;
    bool m_warnedDirectCylinder = false; // logged once per blender
    boost::intrusive_ptr<CAnimationPackage> m_owner;
    std::uint32_t m_slotCount = 0;
    mutable std::vector<SParametricInput> m_inputs;
    std::vector<SControllerEntry> m_entries;
};

} // namespace collada
} // namespace zanith
