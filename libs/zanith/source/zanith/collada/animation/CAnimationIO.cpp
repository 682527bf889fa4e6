/*
 * Builds the typed parameters of a graph from their description records and serves them by name.
 * The typed getters and setters share one lookup that checks both name and kind, so a mismatch
 * yields an empty pointer, a fallback value or a write that does nothing. A write only stores the
 * value and marks the parameter changed; listeners receive it when notifyAll, or the parameter's
 * own notify, runs.
 */
#include "zanith/collada/animation/CAnimationIO.h"

#include "zanith/os/Printer.h"

#include <algorithm>
#include <cstring>

namespace zanith {
namespace collada {

CAnimationIO::CAnimationIO(const CAnimationPackage* package, const res::SRecord& description)
{
    const res::SRecordTable records = description.table(0, 12);
    m_parameters.reserve(records.size());
    for (std::uint32_t i = 0; i < records.size(); ++i) {
        ParamPtr parameter = createParameter(package, records[i]);
        if (!parameter) {
            // Every entry of the list holds a parameter, so lookups stay sound.
            os::Printer::logf(2, "Animation graph parameter %s of kind %u skipped",
                              records[i].string(0) ? records[i].string(0) : "", records[i].u32(4));
            continue;
        }
        // The test is strict, so a repeated name turns binary search off too, and the linear
        // search then yields the first of the pair. For the names a, c, b the flag drops at b,
        // since c is not below it.
        if (!m_parameters.empty() && !(m_parameters.back()->getName() < parameter->getName()))
            m_sorted = false;
        m_parameters.push_back(parameter);
    }
    if (!m_sorted)
        os::Printer::log("Animation graph parameters are not sorted by name: searched one by one", 2);
}

CAnimationIO::ParamPtr CAnimationIO::createParameter(const CAnimationPackage*, const res::SRecord& record)
{
    const char* name = record.string(0);
    // The default value sits in a block of its own, reached through the offset at byte 8 of the
    // record. Integer and float defaults lie 8 bytes into that block, while texts, clips and
    // vector components start at byte 0.
    const res::SRecord target = record.relative(8, 4);
    switch (record.u32(4)) {
    case CAnimationIOParam::EK_INT:
        return new IntParam(name, CAnimationIOParam::EK_INT, target.i32(8));
    case CAnimationIOParam::EK_FLOAT:
        return new FloatParam(name, CAnimationIOParam::EK_FLOAT, target.f32(8));
    case CAnimationIOParam::EK_STRING:
        return new CAnimationIOStringParam(name, target.string(0));
    case CAnimationIOParam::EK_VECTOR2:
        return new Vector2Param(name, CAnimationIOParam::EK_VECTOR2,
                                core::vector2d<float>(target.f32(0), target.f32(4)));
    case CAnimationIOParam::EK_VECTOR3:
        return new Vector3Param(name, CAnimationIOParam::EK_VECTOR3,
                                core::vector3d<float>(target.f32(0), target.f32(4), target.f32(8)));
    case CAnimationIOParam::EK_QUATERNION:
        return new QuaternionParam(name, CAnimationIOParam::EK_QUATERNION,
                                   core::quaternion(target.f32(0), target.f32(4), target.f32(8), target.f32(12)));
    case CAnimationIOParam::EK_CLIP:
        return new CAnimationIOClipParam(name, target.i32(0));
    default:
        return ParamPtr();
    }
}

CAnimationIO::ParamPtr CAnimationIO::getParameter(std::uint32_t index) const
{
    return index < m_parameters.size() ? m_parameters[index] : ParamPtr();
}

// Names compare as unsigned bytes, a prefix first (std::string's own order).
CAnimationIOParam* CAnimationIO::find(const char* name) const
{
    if (!name)
        return nullptr;
    const std::string key(name);
    if (!m_sorted) {
        for (const ParamPtr& parameter : m_parameters)
            if (parameter->getName() == key)
                return parameter.get();
        return nullptr;
    }
    // lower_bound needs ascending order and gives the first name not below the key, which may be
    // another name: looking for b among a and c lands on c. Hence the equality test before the
    // pointer is returned.
    auto found = std::lower_bound(m_parameters.begin(), m_parameters.end(), key,
                                  [](const ParamPtr& parameter, const std::string& k) { return parameter->getName() < k; });
    return found != m_parameters.end() && (*found)->getName() == key ? found->get() : nullptr;
}

// The kind check is what makes the static casts in the typed getters valid. It also keeps clips
// apart from integers: a clip parameter derives from the integer one, yet getIntParameter finds
// nothing under its name because the kinds differ.
CAnimationIOParam* CAnimationIO::find(const char* name, std::uint32_t kind) const
{
    CAnimationIOParam* parameter = find(name);
    return parameter && parameter->getType() == kind ? parameter : nullptr;
}

std::uint8_t CAnimationIO::getParameterType(const char* name) const
{
    const CAnimationIOParam* parameter = find(name);
    // Kinds run from 0 to 6, so narrowing to a byte loses nothing and 0xFF stays free to mean no
    // such name.
    return parameter ? static_cast<std::uint8_t>(parameter->getType()) : 0xFF;
}

boost::intrusive_ptr<CAnimationIO::IntParam> CAnimationIO::getIntParameter(const char* name) const
{
    return static_cast<IntParam*>(find(name, CAnimationIOParam::EK_INT));
}
boost::intrusive_ptr<CAnimationIO::FloatParam> CAnimationIO::getFloatParameter(const char* name) const
{
    return static_cast<FloatParam*>(find(name, CAnimationIOParam::EK_FLOAT));
}
boost::intrusive_ptr<CAnimationIOStringParam> CAnimationIO::getStringParameter(const char* name) const
{
    return static_cast<CAnimationIOStringParam*>(find(name, CAnimationIOParam::EK_STRING));
}
boost::intrusive_ptr<CAnimationIO::Vector2Param> CAnimationIO::getVector2Parameter(const char* name) const
{
    return static_cast<Vector2Param*>(find(name, CAnimationIOParam::EK_VECTOR2));
}
boost::intrusive_ptr<CAnimationIO::Vector3Param> CAnimationIO::getVector3Parameter(const char* name) const
{
    return static_cast<Vector3Param*>(find(name, CAnimationIOParam::EK_VECTOR3));
}
boost::intrusive_ptr<CAnimationIOClipParam> CAnimationIO::getClipParameter(const char* name) const
{
    return static_cast<CAnimationIOClipParam*>(find(name, CAnimationIOParam::EK_CLIP));
}

int CAnimationIO::getInt(const char* name) const
{
    const auto p = getIntParameter(name);
    return p ? p->getValue() : 0;
}
float CAnimationIO::getFloat(const char* name) const
{
    const auto p = getFloatParameter(name);
    return p ? p->getValue() : 0.0f;
}
std::string CAnimationIO::getString(const char* name) const
{
    const auto p = getStringParameter(name);
    return p ? p->getValue() : std::string();
}
core::vector2d<float> CAnimationIO::getVector2(const char* name) const
{
    const auto p = getVector2Parameter(name);
    return p ? p->getValue() : core::vector2d<float>(0, 0);
}
core::vector3d<float> CAnimationIO::getVector3(const char* name) const
{
    const auto p = getVector3Parameter(name);
    return p ? p->getValue() : core::vector3d<float>(0, 0, 0);
}
int CAnimationIO::getClip(const char* name) const
{
    const auto p = getClipParameter(name);
    // The fallback is -1 because 0 can be the index of a clip.
    return p ? p->getValue() : -1;
}

// Marks the parameter changed even when the value equals the old one, so the next notify still
// runs the listeners.
void CAnimationIO::setInt(const char* name, int value)
{
    if (const auto p = getIntParameter(name))
        p->setValue(value);
}
void CAnimationIO::setFloat(const char* name, float value)
{
    if (const auto p = getFloatParameter(name))
        p->setValue(value);
}
void CAnimationIO::setString(const char* name, const std::string& value)
{
    if (const auto p = getStringParameter(name))
        p->setValue(value);
}
void CAnimationIO::setVector2(const char* name, const core::vector2d<float>& value)
{
    if (const auto p = getVector2Parameter(name))
        p->setValue(value);
}
void CAnimationIO::setVector3(const char* name, const core::vector3d<float>& value)
{
    if (const auto p = getVector3Parameter(name))
        p->setValue(value);
}
void CAnimationIO::setClip(const char* name, int value)
{
    if (const auto p = getClipParameter(name))
        p->setValue(value);
}

// Parameters start unchanged, so notifyAll alone does not deliver their defaults; passing true
// first makes it deliver every value. Passing false drops deliveries still pending, while the
// values stay.
void CAnimationIO::setAllChanged(bool changed)
{
    for (const ParamPtr& parameter : m_parameters)
        parameter->setChanged(changed);
}

// Runs in list order, and unchanged parameters return at once. When a listener sets a parameter
// further down the list, it is delivered in this same pass; one further up waits for the next
// call.
void CAnimationIO::notifyAll()
{
    for (const ParamPtr& parameter : m_parameters)
        parameter->notify();
}

} // namespace collada
} // namespace zanith
