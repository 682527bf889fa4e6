#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/collada/animation/CAnimationIOClipParam.h"
#include "zanith/collada/animation/CAnimationIOParamTemplate.h"
#include "zanith/collada/animation/CAnimationIOStringParam.h"
#include "zanith/core/quaternion.h"
#include "zanith/core/vector2d.h"
#include "zanith/core/vector3d.h"
#include "zanith/res/SRecord.h"

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace zanith {
namespace collada {

class CAnimationPackage;

// The typed input parameters of an animation graph, built from the graph's
// parameter description ({count, offset} of 12-byte records: name, kind, value
// offset) and found by name. Records come in ascending name order; a description
// out of order is still served, by a linear search.
class CAnimationIO : public IReferenceCounted
{
public:
    using ParamPtr = boost::intrusive_ptr<CAnimationIOParam>;
    using IntParam = CAnimationIOParamTemplate<int>;
    using FloatParam = CAnimationIOParamTemplate<float>;
    using Vector2Param = CAnimationIOParamTemplate<core::vector2d<float>>;
    using Vector3Param = CAnimationIOParamTemplate<core::vector3d<float>>;
    using QuaternionParam = CAnimationIOParamTemplate<core::quaternion>;

    CAnimationIO(const CAnimationPackage* package, const res::SRecord& description);

    // The parameter of one record with its default value; none for an unknown kind.
    static ParamPtr createParameter(const CAnimationPackage* package, const res::SRecord& record);

    std::uint32_t getParameterCount() const { return static_cast<std::uint32_t>(m_parameters.size()); }
    // None when the index is not below the count.
    ParamPtr getParameter(std::uint32_t index) const;

    std::uint8_t getParameterType(const char* name) const;
    boost::intrusive_ptr<IntParam> getIntParameter(const char* name) const;
    boost::intrusive_ptr<FloatParam> getFloatParameter(const char* name) const;
    boost::intrusive_ptr<CAnimationIOStringParam> getStringParameter(const char* name) const;
    boost::intrusive_ptr<Vector2Param> getVector2Parameter(const char* name) const;
    boost::intrusive_ptr<Vector3Param> getVector3Parameter(const char* name) const;
    boost::intrusive_ptr<CAnimationIOClipParam> getClipParameter(const char* name) const;

    int getInt(const char* name) const;
    float getFloat(const char* name) const;
    std::string getString(const char* name) const;
    core::vector2d<float> getVector2(const char* name) const;
    core::vector3d<float> getVector3(const char* name) const;
    int getClip(const char* name) const;

    void setInt(const char* name, int value);
    void setFloat(const char* name, float value);
    void setString(const char* name, const std::string& value);
    void setVector2(const char* name, const core::vector2d<float>& value);
    void setVector3(const char* name, const core::vector3d<float>& value);
    void setClip(const char* name, int value);

    void setAllChanged(bool changed);
    void notifyAll();

private:
    CAnimationIOParam* find(const char* name, std::uint32_t kind) const;
    CAnimationIOParam* find(const char* name) const;

    std::vector<ParamPtr> m_parameters;
    bool m_sorted = true;
};

} // namespace collada
} // namespace zanith
