#include "zanith/collada/animation/CParametricControllerBlender.h"

#include "zanith/collada/animation/CAnimationPackage.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSynchronizedBlender.h"

namespace zanith {
namespace collada {

CParametricControllerBlender::CParametricControllerBlender(const boost::intrusive_ptr<CAnimationPackage>& owner)
    : IParametricController(Kind, nullptr), m_owner(owner)
{
}

CParametricControllerBlender::~CParametricControllerBlender()
{
    m_entries.clear();
    m_inputs.clear();
    m_owner.reset();
}

void CParametricControllerBlender::setInputCount(std::uint32_t count)
{
    if (count == m_inputs.size())
        return;
    m_inputs.resize(count);
    rebuild();
}

void CParametricControllerBlender::setWeight(std::uint32_t input, float weight)
{
    if (input < m_inputs.size())
        m_inputs[input].Weight = weight;
}

float CParametricControllerBlender::getWeight(std::uint32_t input) const
{
    return input < m_inputs.size() ? m_inputs[input].Weight : 0.f;
}

void CParametricControllerBlender::setInputParameters(std::uint32_t input, const core::vector3d<float>& parameters)
{
    if (input < m_inputs.size())
        m_inputs[input].Parameters = parameters;
}

void CParametricControllerBlender::setAllInputParameters(const core::vector3d<float>& parameters)
{
    for (SInput& input : m_inputs)
        input.Parameters = parameters;
}

core::vector3d<float> CParametricControllerBlender::getInputParameters(std::uint32_t input) const
{
    return input < m_inputs.size() ? m_inputs[input].Parameters : core::vector3d<float>(0.f, 0.f, 0.f);
}

void CParametricControllerBlender::setController(std::uint32_t input,
                                                 const boost::intrusive_ptr<IParametricController>& controller)
{
    if (input >= m_inputs.size())
        return;
    m_inputs[input].Controller = controller;
    rebuild();
}

void CParametricControllerBlender::setControllerById(std::uint32_t input, const std::string& id)
{
    if (!m_owner)
        return;
    const boost::intrusive_ptr<IParametricController>& controller = m_owner->findParametricController(id.c_str());
    if (controller)
        setController(input, controller);
}

boost::intrusive_ptr<IParametricController> CParametricControllerBlender::getController(std::uint32_t input) const
{
    return input < m_inputs.size() ? m_inputs[input].Controller : nullptr;
}

void CParametricControllerBlender::rebuild()
{
    m_entries.clear();
    for (std::uint32_t k = 0; k < m_inputs.size(); ++k) {
        const boost::intrusive_ptr<IParametricController>& controller = m_inputs[k].Controller;
        if (!controller)
            continue;
        SEntry* entry = nullptr;
        for (SEntry& candidate : m_entries)
            if (candidate.Controller == controller)
                entry = &candidate;
        if (!entry) {
            m_entries.push_back(SEntry{controller, {}});
            entry = &m_entries.back();
        }
        entry->Inputs.push_back(k);
    }
    m_slotCount = 0;
    for (const SEntry& entry : m_entries)
        m_slotCount += entry.Controller->getOutputCount();
}

std::uint32_t CParametricControllerBlender::applyToSynchronizedBlender(CSceneNodeAnimatorSynchronizedBlender& blender,
                                                                      const core::vector3d<float>& parameter,
                                                                      core::vector3d<float>* resolved) const
{
    if (m_slotCount > blender.getChildCount())
        blender.setChildCount(m_slotCount);
    if (resolved)
        *resolved = core::vector3d<float>(0.f, 0.f, 0.f);
    for (SInput& input : m_inputs)
        input.Parameters = parameter;
    std::uint32_t slot = 0;
    for (const SEntry& entry : m_entries) {
        float sum = 0.f;
        for (std::uint32_t input : entry.Inputs)
            sum += m_inputs[input].Weight;
        SEntryWeight records[4];
        core::vector3d<float> point(0.f, 0.f, 0.f);
        const std::uint32_t count = entry.Controller->computeEntryWeights(parameter, records, &point);
        for (std::uint32_t i = 0; i < count && slot < blender.getChildCount(); ++i, ++slot) {
            blender.setChildClip(slot, records[i].entry.animation, records[i].entry.clip);
            blender.setWeight(slot, sum * records[i].weight);
        }
        if (resolved)
            *resolved += point;
    }
    for (; slot < blender.getChildCount(); ++slot)
        blender.setWeight(slot, 0.f);
    return 1;
}

} // namespace collada
} // namespace zanith
