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
class CParametricControllerBlender : public IParametricController
{
public:
    static constexpr std::uint32_t Kind = 5;

    // Controllers named by id are looked up in the owner (may be empty).
    explicit CParametricControllerBlender(const boost::intrusive_ptr<CAnimationPackage>& owner);
    ~CParametricControllerBlender() override;

    std::string getId() const override { return std::string(); }
    // The sum of the output counts of the entries.
    std::uint32_t getOutputCount() const override { return m_slotCount; }
    std::uint32_t computeWeights(const core::vector3d<float>&, SClipWeight*, core::vector3d<float>*) const override
    {
        return 0;
    }
    // Always answers 1; children after the last answered pair get weight 0.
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

private:
    struct SInput
    {
        core::vector3d<float> Parameters{0.f, 0.f, 0.f};
        float Weight = 0.f;
        boost::intrusive_ptr<IParametricController> Controller;
    };
    struct SEntry
    {
        boost::intrusive_ptr<IParametricController> Controller;
        std::vector<std::uint32_t> Inputs;
    };

    void rebuild();

    boost::intrusive_ptr<CAnimationPackage> m_owner;
    std::uint32_t m_slotCount = 0;
    mutable std::vector<SInput> m_inputs;
    std::vector<SEntry> m_entries;
};

} // namespace collada
} // namespace zanith
