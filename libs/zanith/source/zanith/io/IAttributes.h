#pragma once

#include "zanith/io/IAttribute.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zanith {
namespace io {

// A named, typed property sheet: a tree of groups, each holding an ordered list
// of attributes. Every operation works on the current group only. Names are
// compared byte for byte; several attributes may share a name, and lookups by
// name see the first. A null name counts as the empty name.
//
// Missing names and indices out of range are never errors: gets give fixed
// defaults (kind EAK_UNKNOWN, "unknown", -1, the missing value of a kind), sets
// by index do nothing and sets by name append a new attribute.
class IAttributes : public IReferenceCounted
{
public:
    // General operations.
    virtual int getAttributeCount() const = 0;
    // Points into the attribute's own storage; null when out of range.
    virtual const char* getAttributeName(int index) const = 0;
    virtual E_ATTRIBUTE_KIND getAttributeType(const char* name) const = 0;
    virtual E_ATTRIBUTE_KIND getAttributeType(int index) const = 0;
    virtual const wchar_t* getAttributeTypeString(const char* name) const = 0;
    virtual const wchar_t* getAttributeTypeString(int index) const = 0;
    virtual bool existsAttribute(const char* name) const = 0;
    virtual int findAttribute(const char* name) const = 0;
    // Empties the whole tree and makes the top-level group current.
    virtual void clear() = 0;
    // Makes the child group of that name current, creating it when missing.
    virtual void enterGroup(const char* name) = 0;
    // The name followed by the number in decimal ("light" and 2 give "light2").
    virtual void enterGroup(const char* name, int number) = 0;
    // "group" followed by the number in decimal.
    virtual void enterGroup(int number) = 0;
    // At the top-level group this stays where it is.
    virtual void leaveGroup() = 0;
    virtual int getChildGroupCount() const = 0;
    // An index out of range stays in the current group.
    virtual void enterChildGroup(int index) = 0;
    // Empty for the top-level group.
    virtual const std::string& getGroupName() const = 0;

    // Integers.
    virtual void addInt(const char* name, int value, bool readOnly) = 0;
    virtual void addIntFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setInt(const char* name, int value) = 0;
    virtual int getInt(const char* name) const = 0;
    virtual int getIntAt(int index) const = 0;
    virtual void setIntAt(int index, int value) = 0;

    // Floats.
    virtual void addFloat(const char* name, float value, bool readOnly) = 0;
    virtual void addFloatFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setFloat(const char* name, float value) = 0;
    virtual float getFloat(const char* name) const = 0;
    virtual float getFloatAt(int index) const = 0;
    virtual void setFloatAt(int index, float value) = 0;

    // Narrow text. A null value adds the empty text; setString with a null value
    // removes the first attribute of that name, whatever its kind.
    virtual void addString(const char* name, const char* value, bool readOnly) = 0;
    virtual void setString(const char* name, const char* value) = 0;
    virtual std::string getString(const char* name) const = 0;
    // The text of getString, cut to fit capacity bytes including its terminator.
    virtual void copyString(const char* name, char* target, std::size_t capacity) const = 0;
    virtual std::string getStringAt(int index) const = 0;
    virtual void setStringAt(int index, const char* value) = 0;

    // Wide text, as narrow text.
    virtual void addStringW(const char* name, const wchar_t* value, bool readOnly) = 0;
    virtual void setStringW(const char* name, const wchar_t* value) = 0;
    virtual std::wstring getStringW(const char* name) const = 0;
    // The text of getStringW, cut to fit capacity characters including its terminator.
    virtual void copyStringW(const char* name, wchar_t* target, std::size_t capacity) const = 0;
    virtual std::wstring getStringWAt(int index) const = 0;
    virtual void setStringWAt(int index, const wchar_t* value) = 0;

    // Bytes. A length below 1 gives no bytes; gets write at most maxLength bytes
    // and leave target untouched when the attribute is missing.
    virtual void addBinary(const char* name, const void* data, int length, bool readOnly) = 0;
    virtual void addBinaryFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setBinary(const char* name, const void* data, int length) = 0;
    virtual void getBinary(const char* name, void* target, int maxLength) const = 0;
    virtual void getBinaryAt(int index, void* target, int maxLength) const = 0;
    virtual void setBinaryAt(int index, const void* data, int length) = 0;

    // Lists of wide strings.
    virtual void addStringWArray(const char* name, const std::vector<std::wstring>& value, bool readOnly) = 0;
    virtual void setStringWArray(const char* name, const std::vector<std::wstring>& value) = 0;
    virtual std::vector<std::wstring> getStringWArray(const char* name) const = 0;
    virtual std::vector<std::wstring> getStringWArrayAt(int index) const = 0;
    virtual void setStringWArrayAt(int index, const std::vector<std::wstring>& value) = 0;

    // Bools.
    virtual void addBool(const char* name, bool value, bool readOnly) = 0;
    virtual void addBoolFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setBool(const char* name, bool value) = 0;
    virtual bool getBool(const char* name) const = 0;
    virtual bool getBoolAt(int index) const = 0;
    virtual void setBoolAt(int index, bool value) = 0;

    // Enumerations: a text with a list of literals ended by a null entry.
    virtual void addEnum(const char* name, const char* value, const char* const* literals, bool readOnly) = 0;
    virtual void addEnumByIndex(const char* name, int valueIndex, const char* const* literals, bool readOnly) = 0;
    virtual void setEnum(const char* name, const char* value, const char* const* literals) = 0;
    virtual const char* getEnum(const char* name) const = 0;
    // The position of the literal equal to the attribute's text, byte for byte; -1 when none.
    virtual int getEnumIndex(const char* name, const char* const* literals) const = 0;
    virtual int getEnumIndexAt(int index, const char* const* literals) const = 0;
    virtual const char* getEnumAt(int index) const = 0;
    // Replaces out with the attribute's literals when it is an enumeration; else leaves it.
    virtual void getEnumLiterals(const char* name, std::vector<std::string>& out) const = 0;
    virtual void getEnumLiteralsAt(int index, std::vector<std::string>& out) const = 0;
    virtual void setEnumAt(int index, const char* value, const char* const* literals) = 0;

    // Colours as one 32-bit value.
    virtual void addColor(const char* name, video::SColor value, bool readOnly) = 0;
    virtual void addColorFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setColor(const char* name, video::SColor value) = 0;
    virtual video::SColor getColor(const char* name) const = 0;
    virtual video::SColor getColorAt(int index) const = 0;
    virtual void setColorAt(int index, video::SColor value) = 0;

    // Colours as four floats.
    virtual void addColorf(const char* name, const video::SColorf& value, bool readOnly) = 0;
    virtual void addColorfFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setColorf(const char* name, const video::SColorf& value) = 0;
    virtual video::SColorf getColorf(const char* name) const = 0;
    virtual video::SColorf getColorfAt(int index) const = 0;
    virtual void setColorfAt(int index, const video::SColorf& value) = 0;

    // Integer vectors.
    virtual void addVector2DI(const char* name, const core::vector2di& value, bool readOnly) = 0;
    virtual void addVector2DIFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setVector2DI(const char* name, const core::vector2di& value) = 0;
    virtual core::vector2di getVector2DI(const char* name) const = 0;
    virtual core::vector2di getVector2DIAt(int index) const = 0;
    virtual void setVector2DIAt(int index, const core::vector2di& value) = 0;

    virtual void addVector3DI(const char* name, const core::vector3di& value, bool readOnly) = 0;
    virtual void addVector3DIFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setVector3DI(const char* name, const core::vector3di& value) = 0;
    virtual core::vector3di getVector3DI(const char* name) const = 0;
    virtual core::vector3di getVector3DIAt(int index) const = 0;
    virtual void setVector3DIAt(int index, const core::vector3di& value) = 0;

    virtual void addVector4DI(const char* name, const core::vector4di& value, bool readOnly) = 0;
    virtual void addVector4DIFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setVector4DI(const char* name, const core::vector4di& value) = 0;
    virtual core::vector4di getVector4DI(const char* name) const = 0;
    virtual core::vector4di getVector4DIAt(int index) const = 0;
    virtual void setVector4DIAt(int index, const core::vector4di& value) = 0;

    // Float vectors.
    virtual void addVector2D(const char* name, const core::vector2df& value, bool readOnly) = 0;
    virtual void addVector2DFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setVector2D(const char* name, const core::vector2df& value) = 0;
    virtual core::vector2df getVector2D(const char* name) const = 0;
    virtual core::vector2df getVector2DAt(int index) const = 0;
    virtual void setVector2DAt(int index, const core::vector2df& value) = 0;

    virtual void addVector3D(const char* name, const core::vector3df& value, bool readOnly) = 0;
    virtual void addVector3DFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setVector3D(const char* name, const core::vector3df& value) = 0;
    virtual core::vector3df getVector3D(const char* name) const = 0;
    virtual core::vector3df getVector3DAt(int index) const = 0;
    virtual void setVector3DAt(int index, const core::vector3df& value) = 0;

    virtual void addVector4D(const char* name, const core::vector4df& value, bool readOnly) = 0;
    virtual void addVector4DFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setVector4D(const char* name, const core::vector4df& value) = 0;
    virtual core::vector4df getVector4D(const char* name) const = 0;
    virtual core::vector4df getVector4DAt(int index) const = 0;
    virtual void setVector4DAt(int index, const core::vector4df& value) = 0;

    // Integer rectangles.
    virtual void addRect(const char* name, const core::recti& value, bool readOnly) = 0;
    virtual void addRectFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setRect(const char* name, const core::recti& value) = 0;
    virtual core::recti getRect(const char* name) const = 0;
    virtual core::recti getRectAt(int index) const = 0;
    virtual void setRectAt(int index, const core::recti& value) = 0;

    // Matrices; missing gives the identity.
    virtual void addMatrix(const char* name, const core::CMatrix4& value, bool readOnly) = 0;
    virtual void addMatrixFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setMatrix(const char* name, const core::CMatrix4& value) = 0;
    virtual core::CMatrix4 getMatrix(const char* name) const = 0;
    virtual core::CMatrix4 getMatrixAt(int index) const = 0;
    virtual void setMatrixAt(int index, const core::CMatrix4& value) = 0;

    // Quaternions; missing gives (0, 1, 0, 0).
    virtual void addQuaternion(const char* name, const core::quaternion& value, bool readOnly) = 0;
    virtual void addQuaternionFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setQuaternion(const char* name, const core::quaternion& value) = 0;
    virtual core::quaternion getQuaternion(const char* name) const = 0;
    virtual core::quaternion getQuaternionAt(int index) const = 0;
    virtual void setQuaternionAt(int index, const core::quaternion& value) = 0;

    // Boxes; missing gives all six edges 0.
    virtual void addBBox(const char* name, const core::aabbox3df& value, bool readOnly) = 0;
    virtual void addBBoxFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setBBox(const char* name, const core::aabbox3df& value) = 0;
    virtual core::aabbox3df getBBox(const char* name) const = 0;
    virtual core::aabbox3df getBBoxAt(int index) const = 0;
    virtual void setBBoxAt(int index, const core::aabbox3df& value) = 0;

    // Planes; missing gives the normal (0, 1, 0) with distance 0.
    virtual void addPlane(const char* name, const core::plane3df& value, bool readOnly) = 0;
    virtual void addPlaneFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setPlane(const char* name, const core::plane3df& value) = 0;
    virtual core::plane3df getPlane(const char* name) const = 0;
    virtual core::plane3df getPlaneAt(int index) const = 0;
    virtual void setPlaneAt(int index, const core::plane3df& value) = 0;

    virtual void addTriangle(const char* name, const core::triangle3df& value, bool readOnly) = 0;
    virtual void addTriangleFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setTriangle(const char* name, const core::triangle3df& value) = 0;
    virtual core::triangle3df getTriangle(const char* name) const = 0;
    virtual core::triangle3df getTriangleAt(int index) const = 0;
    virtual void setTriangleAt(int index, const core::triangle3df& value) = 0;

    virtual void addLine2d(const char* name, const core::line2df& value, bool readOnly) = 0;
    virtual void addLine2dFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setLine2d(const char* name, const core::line2df& value) = 0;
    virtual core::line2df getLine2d(const char* name) const = 0;
    virtual core::line2df getLine2dAt(int index) const = 0;
    virtual void setLine2dAt(int index, const core::line2df& value) = 0;

    virtual void addLine3d(const char* name, const core::line3df& value, bool readOnly) = 0;
    virtual void addLine3dFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setLine3d(const char* name, const core::line3df& value) = 0;
    virtual core::line3df getLine3d(const char* name) const = 0;
    virtual core::line3df getLine3dAt(int index) const = 0;
    virtual void setLine3dAt(int index, const core::line3df& value) = 0;

    // Textures, resolved from text through the set's video driver.
    virtual void addTexture(const char* name, const boost::intrusive_ptr<video::ITexture>& value, bool readOnly) = 0;
    virtual void addTextureFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setTexture(const char* name, const boost::intrusive_ptr<video::ITexture>& value) = 0;
    virtual boost::intrusive_ptr<video::ITexture> getTexture(const char* name) const = 0;
    virtual boost::intrusive_ptr<video::ITexture> getTextureAt(int index) const = 0;
    virtual void setTextureAt(int index, const boost::intrusive_ptr<video::ITexture>& value) = 0;

    // Lights.
    virtual void addLight(const char* name, const boost::intrusive_ptr<video::CLight>& value, bool readOnly) = 0;
    virtual void addLightFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setLight(const char* name, const boost::intrusive_ptr<video::CLight>& value) = 0;
    virtual boost::intrusive_ptr<video::CLight> getLight(const char* name) const = 0;
    virtual boost::intrusive_ptr<video::CLight> getLightAt(int index) const = 0;
    virtual void setLightAt(int index, const boost::intrusive_ptr<video::CLight>& value) = 0;

    // Untyped pointers, never owned.
    virtual void addUserPointer(const char* name, void* value, bool readOnly) = 0;
    virtual void addUserPointerFromText(const char* name, const wchar_t* text, bool readOnly) = 0;
    virtual void setUserPointer(const char* name, void* value) = 0;
    virtual void* getUserPointer(const char* name) const = 0;
    virtual void* getUserPointerAt(int index) const = 0;
    virtual void setUserPointerAt(int index, void* value) = 0;
};

using IAttributesPtr = boost::intrusive_ptr<IAttributes>;

} // namespace io
} // namespace zanith
