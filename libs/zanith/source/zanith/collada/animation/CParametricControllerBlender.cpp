/*
 * Turns weighted controller inputs into clips and weights on the children of a synchronised
 * blender. A change of input count, controller or ring mode goes through rebuild(), which groups
 * the inputs into entries and adds up the slot count. Weights need no regrouping, because entries
 * hold input indices and the weights are read when the blender is applied.
 * applyToSynchronizedBlender() then walks the entries in order and passes a running slot from one
 * to the next, so the answers lie packed in the first children.
 */
#include "zanith/collada/animation/CParametricControllerBlender.h"

#include "zanith/collada/animation/CAnimationPackage.h"
#include "zanith/collada/animation/CCylindricalParametricController3D.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSynchronizedBlender.h"
#include "zanith/os/Printer.h"

namespace zanith {
namespace collada {

// The ring mode tests the parameter and not m_owner, which is declared after it and so is not yet
// initialised at that point.
CParametricControllerBlender::CParametricControllerBlender(const boost::intrusive_ptr<CAnimationPackage>& owner)
    : IParametricController(Kind, nullptr), m_mergeRings(owner != nullptr), m_owner(owner)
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
    // A shrink drops inputs from the end, and bindings to them would index past m_inputs, so the
    // entries have to be rebuilt at once. New inputs start with weight 0 and no controller, which
    // rebuild() passes over.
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
    for (SParametricInput& input : m_inputs)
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
    // A null controller is accepted and empties the input: rebuild() then leaves it out of the
    // entries, while its weight and parameters stay stored.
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

void CParametricControllerBlender::setMergeRings(bool merge)
{
    if (!m_owner || merge == m_mergeRings)
        return;
    m_mergeRings = merge;
    rebuild();
}

// Compares controllers by address after looking up each ring's id in the owner. Callers pass a
// non-null circular controller, so an id that finds nothing cannot match. When two rings name the
// same controller, the lower ring is answered.
std::int32_t CParametricControllerBlender::findRing(const IParametricController& cylindrical,
                                                    const IParametricController* circular) const
{
    const auto* rings = dynamic_cast<const CCylindricalParametricController3D*>(&cylindrical);
    if (!m_owner || !rings)
        return SInputBinding::NoRing;
    for (std::uint32_t ring = 0; ring < 4; ++ring) {
        const char* id = rings->getRingId(ring);
        if (id && m_owner->findParametricController(id).get() == circular)
            return static_cast<std::int32_t>(ring);
    }
    return SInputBinding::NoRing;
}

void CParametricControllerBlender::rebuild()
{
    // Entries are built afresh in input order, so the result depends on that order. Example in
    // ring mode: inputs 0 and 1 name circular controllers A and B, which are rings 0 and 1 of
    // cylinder C. Input 0 creates an entry for C with binding {0, 0}; input 1 then finds that
    // entry and adds {1, 1}. With ring mode off, A and B get an entry each.
    m_entries.clear();
    for (std::uint32_t k = 0; k < m_inputs.size(); ++k) {
        const boost::intrusive_ptr<IParametricController>& controller = m_inputs[k].Controller;
        if (!controller)
            continue;
        const bool circular = controller->getKind() == 0;
        bool taken = false;
        // An input is bound to one entry at most: the first that either holds the same controller
        // or has it as a ring. Binding it twice would count its weight twice.
        for (SControllerEntry& entry : m_entries) {
            if (entry.Controller == controller) {
                entry.Bindings.push_back({k, SInputBinding::NoRing});
                taken = true;
                break;
            }
            if (circular && entry.Controller->getKind() == 4) {
                const std::int32_t ring = findRing(*entry.Controller, controller.get());
                if (ring != SInputBinding::NoRing) {
                    entry.Bindings.push_back({k, ring});
                    taken = true;
                    break;
                }
            }
        }
        if (!taken && m_mergeRings && circular && m_owner) {
            // Reached only when no existing entry took the input. The owner's order decides when
            // several cylindrical controllers list the same ring.
            for (const boost::intrusive_ptr<IParametricController>& candidate : m_owner->getParametricControllers()) {
                if (!candidate || candidate->getKind() != 4)
                    continue;
                const std::int32_t ring = findRing(*candidate, controller.get());
                if (ring != SInputBinding::NoRing) {
                    m_entries.push_back(SControllerEntry{candidate, {{k, ring}}});
                    taken = true;
                    break;
                }
            }
        }
        if (!taken) {
            m_entries.push_back(SControllerEntry{controller, {{k, SInputBinding::NoRing}}});
            // The ring weights of a cylindrical entry come from ring inputs only.
            if (controller->getKind() == 4 && !m_warnedDirectCylinder) {
                m_warnedDirectCylinder = true;
                os::Printer::logf(2, "Parametric blender input %u names cylindrical controller %s directly: its "
                                     "weight reaches no ring",
                                  k, controller->getId().c_str());
            }
        }
    }
    // Counted per entry and not per input, since inputs that share a controller share its answers.
    // Two inputs on one controller with 3 outputs need 3 slots, not 6.
    m_slotCount = 0;
    for (const SControllerEntry& entry : m_entries)
        m_slotCount += entry.Controller->getOutputCount();
}

// Writes one cylindrical entry from the given slot on and answers the next free slot. The input
// weights go in as ring weights, so the resulting record weights are written without the factor
// that plain entries get.
std::uint32_t CParametricControllerBlender::applyCylindrical(CSceneNodeAnimatorSynchronizedBlender& blender,
                                                            const SControllerEntry& entry,
                                                            const core::vector3d<float>& parameter,
                                                            std::uint32_t slot) const
{
    const auto* cylindrical = dynamic_cast<const CCylindricalParametricController3D*>(entry.Controller.get());
    if (!cylindrical)
        return slot;
    float rings[4] = {0.f, 0.f, 0.f, 0.f};
    // Inputs on the same ring add up: weights 0.25 and 0.5 on ring 1 give {0, 0.75, 0, 0}. The
    // range test also keeps NoRing, which is -1, from being used as an index.
    for (const SInputBinding& binding : entry.Bindings)
        if (binding.Ring >= 0 && binding.Ring < 4)
            rings[binding.Ring] += m_inputs[binding.Input].Weight;
    SClipWeight pairs[4];
    SEntryWeight records[4];
    const std::uint32_t answered = cylindrical->computeWeightsAtAngle(parameter, rings, pairs);
    const std::uint32_t count = cylindrical->lookupEntryWeights(pairs, static_cast<std::int32_t>(answered), records);
    for (std::uint32_t i = 0; i < count && slot < blender.getChildCount(); ++i, ++slot) {
        blender.setChildClip(slot, records[i].entry.animation, records[i].entry.clip);
        blender.setWeight(slot, records[i].weight);
    }
    return slot;
}

std::uint32_t CParametricControllerBlender::applyToSynchronizedBlender(CSceneNodeAnimatorSynchronizedBlender& blender,
                                                                      const core::vector3d<float>& parameter,
                                                                      core::vector3d<float>* resolved) const
{
    // The blender is only ever grown here; surplus children are silenced at the end instead of
    // being removed.
    if (m_slotCount > blender.getChildCount())
        blender.setChildCount(m_slotCount);
    if (resolved)
        *resolved = core::vector3d<float>(0.f, 0.f, 0.f);
    // Overwrites what setInputParameters() stored, so getInputParameters() answers this parameter
    // afterwards. The method is const, which is why m_inputs is mutable.
    for (SParametricInput& input : m_inputs)
        input.Parameters = parameter;
    std::uint32_t slot = 0;
    for (const SControllerEntry& entry : m_entries) {
        if (entry.Controller->getKind() == 4) {
            slot = applyCylindrical(blender, entry, parameter, slot);
            if (resolved)
                *resolved = parameter;
            continue;
        }
        // The sum is not normalised. Inputs of weight 0.25 and 0.5 give 0.75, and a record of
        // weight 0.4 then plays at 0.3.
        float sum = 0.f;
        for (const SInputBinding& binding : entry.Bindings)
            sum += m_inputs[binding.Input].Weight;
        SEntryWeight records[4];
        core::vector3d<float> point(0.f, 0.f, 0.f);
        const std::uint32_t count = entry.Controller->computeEntryWeights(parameter, records, &point);
        // The slot advances by the answers actually given, so an entry that answers fewer than its
        // output count leaves no gap before the next one.
        for (std::uint32_t i = 0; i < count && slot < blender.getChildCount(); ++i, ++slot) {
            blender.setChildClip(slot, records[i].entry.animation, records[i].entry.clip);
            blender.setWeight(slot, sum * records[i].weight);
        }
        if (resolved)
            *resolved += point;
    }
    // Children left over from an earlier call with more answers would otherwise keep playing at
    // their old weight. Only the weight is cleared, not the clip.
    for (; slot < blender.getChildCount(); ++slot)
        blender.setWeight(slot, 0.f);
    return 1;
}

} // namespace collada
} // namespace zanith
