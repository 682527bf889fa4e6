#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/core/line2d.h"
#include "zanith/core/line3d.h"
#include "zanith/core/plane3d.h"
#include "zanith/core/quaternion.h"
#include "zanith/core/rect.h"
#include "zanith/core/triangle3d.h"
#include "zanith/core/vector2d.h"
#include "zanith/core/vector3d.h"
#include "zanith/core/vector4d.h"
#include "zanith/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace video {
class ITexture;
class CLight;
} // namespace video

namespace io {

// The kinds of attribute values; each has a type string, which is also its
// element name in attribute XML.
enum E_ATTRIBUTE_KIND : std::int32_t
{
    EAK_INT = 0,
    EAK_FLOAT = 1,
    EAK_STRING = 2,
    EAK_BOOL = 3,
    EAK_ENUM = 4,
    EAK_COLOR = 5,
    EAK_COLORF = 6,
    EAK_VECTOR2D = 7,
    EAK_VECTOR3D = 8,
    EAK_VECTOR4D = 9,
    EAK_VECTOR2DI = 10,
    EAK_VECTOR3DI = 11,
    EAK_VECTOR4DI = 12,
    EAK_RECT = 13,
    EAK_MATRIX = 14,
    EAK_QUATERNION = 15,
    EAK_BOX3D = 16,
    EAK_PLANE = 17,
    EAK_TRIANGLE = 18,
    EAK_LINE2D = 19,
    EAK_LINE3D = 20,
    EAK_STRINGWARRAY = 21,
    EAK_FLOATLIST = 22,
    EAK_INTLIST = 23,
    EAK_BINARY = 24,
    EAK_TEXTURE = 25,
    EAK_LIGHT = 26,
    EAK_USER_POINTER = 27,
    // 28 is not used.
    EAK_UNKNOWN = 29
};

// One named, typed value. Every kind answers every getter and setter: what a
// kind does not implement gives the defaults below (getters) or does nothing
// (setters). Conversions never fail; text that does not parse gives 0, false
// or the empty value.
class IAttribute : public IReferenceCounted
{
public:
    IAttribute(const char* attributeName, bool isReadOnly) : name(attributeName ? attributeName : ""), readOnly(isReadOnly) {}

    virtual int getInt() const { return 0; }
    virtual float getFloat() const { return 0.0f; }
    virtual video::SColorf getColorf() const { return video::SColorf(1.0f, 1.0f, 1.0f, 1.0f); }
    virtual video::SColor getColor() const { return video::SColor(0xFFFFFFFFu); }
    // Default: getStringW with each character cut to its low 8 bits.
    virtual std::string getString() const;
    virtual std::wstring getStringW() const { return std::wstring(); }
    virtual std::vector<std::wstring> getStringWArray() const { return {}; }
    virtual bool getBool() const { return false; }
    // Writes up to maxLength bytes into target.
    virtual void getBinary(void* target, int maxLength) const {}
    virtual core::vector3df getVector3D() const { return core::vector3df(0, 0, 0); }
    virtual core::vector4df getVector4D() const { return core::vector4df(0, 0, 0, 0); }
    virtual core::recti getRect() const { return core::recti(0, 0, 0, 0); }
    virtual core::quaternion getQuaternion() const { return core::quaternion(0, 0, 0, 1); }
    virtual core::CMatrix4 getMatrix() const { return core::CMatrix4(); }
    virtual core::triangle3df getTriangle() const;
    virtual core::vector2df getVector2D() const { return core::vector2df(0, 0); }
    virtual core::vector2di getVector2DI() const { return core::vector2di(0, 0); }
    virtual core::vector3di getVector3DI() const { return core::vector3di(0, 0, 0); }
    virtual core::vector4di getVector4DI() const { return core::vector4di(0, 0, 0, 0); }
    virtual core::line2df getLine2d() const { return core::line2df(0, 0, 1, 1); }
    virtual core::line2di getLine2di() const { return core::line2di(0, 0, 1, 1); }
    virtual core::line3df getLine3d() const;
    virtual core::line3di getLine3di() const;
    virtual core::vector2di getIntPair() const { return core::vector2di(0, 0); }
    // Default: the empty box, inverted so that adding a point makes a box of it.
    virtual core::aabbox3df getBBox() const { return core::aabbox3df(); }
    virtual core::plane3df getPlane() const { return core::plane3df(core::vector3df(0, 1, 0), 0.0f); }
    virtual boost::intrusive_ptr<video::ITexture> getTexture() const;
    virtual boost::intrusive_ptr<video::CLight> getLight() const;
    // Valid while the attribute and its text live.
    virtual const char* getEnum() const { return nullptr; }
    virtual void* getUserPointer() const { return nullptr; }

    virtual void setInt(int value) {}
    virtual void setFloat(float value) {}
    virtual void setString(const char* text) {}
    // Default: each character cut to its low 8 bits, then setString.
    virtual void setStringW(const wchar_t* text);
    virtual void setStringWArray(const std::vector<std::wstring>& strings) {}
    virtual void setColorf(video::SColorf color) {}
    virtual void setColor(video::SColor color) {}
    virtual void setBool(bool value) {}
    virtual void setBinary(const void* data, int length) {}
    virtual void setVector2D(const core::vector2df& v) {}
    virtual void setVector3D(const core::vector3df& v) {}
    virtual void setVector4D(const core::vector4df& v) {}
    virtual void setRect(const core::recti& r) {}
    virtual void setQuaternion(core::quaternion q) {}
    virtual void setMatrix(const core::CMatrix4& m) {}
    virtual void setTriangle(core::triangle3df t) {}
    virtual void setVector2DI(core::vector2di v) {}
    virtual void setVector3DI(core::vector3di v) {}
    virtual void setVector4DI(core::vector4di v) {}
    virtual void setLine2d(const core::line2df& l) {}
    virtual void setLine2di(const core::line2di& l) {}
    virtual void setLine3d(core::line3df l) {}
    virtual void setLine3di(core::line3di l) {}
    virtual void setIntPair(int a, int b) {}
    virtual void setBBox(core::aabbox3df box) {}
    virtual void setPlane(const core::plane3df& p) {}
    virtual void setUserPointer(void* pointer) {}
    // literals ends with a null entry; it may itself be null.
    virtual void setEnum(const char* value, const char* const* literals) {}
    virtual void setTexture(const boost::intrusive_ptr<video::ITexture>& texture) {}
    virtual void setLight(const boost::intrusive_ptr<video::CLight>& light) {}

    virtual E_ATTRIBUTE_KIND getType() const = 0;
    virtual const wchar_t* getTypeString() const = 0;

    // Read and compared directly by attribute sets.
    std::string name;
    // Carried for the producers and consumers of sets; no operation looks at it.
    bool readOnly;
};

} // namespace io
} // namespace zanith
