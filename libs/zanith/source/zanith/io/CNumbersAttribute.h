#pragma once

#include "zanith/io/IAttribute.h"

namespace zanith {
namespace io {

// A fixed number of components, all floats or all 32-bit integers, read and
// written as any of the numeric value forms by copying components in order:
// a vector3d read as a colour gives x, y, z as red, green, blue. Missing
// components read as 0; values beyond the count are dropped. Floats become
// integers by truncation toward zero.
class CNumbersAttribute : public IAttribute
{
public:
    CNumbersAttribute(const char* name, unsigned componentCount, bool floatMode, bool readOnly);

    int getInt() const override;
    float getFloat() const override;
    video::SColorf getColorf() const override;
    // Channels of getColorf times 255, truncated and held to 0..255.
    video::SColor getColor() const override;
    // The components separated by ", ".
    std::string getString() const override;
    std::wstring getStringW() const override;
    bool getBool() const override;
    core::vector3df getVector3D() const override;
    core::vector4df getVector4D() const override;
    // A missing lower-right corner takes the upper-left one.
    core::recti getRect() const override;
    core::quaternion getQuaternion() const override;
    // The identity overwritten by the components from m0 on.
    core::CMatrix4 getMatrix() const override;
    core::triangle3df getTriangle() const override;
    core::vector2df getVector2D() const override;
    core::line2df getLine2d() const override;
    core::line3df getLine3d() const override;
    core::aabbox3df getBBox() const override;
    core::plane3df getPlane() const override;
    core::vector2di getVector2DI() const override;
    core::vector3di getVector3DI() const override;
    core::vector4di getVector4DI() const override;

    void setInt(int value) override;
    void setFloat(float value) override;
    // Numbers separated by anything that cannot start one; missing ones become 0.
    void setString(const char* text) override;
    void setColorf(video::SColorf color) override;
    void setColor(video::SColor color) override;
    void setBool(bool value) override;
    void setVector2D(const core::vector2df& v) override;
    void setVector3D(const core::vector3df& v) override;
    void setVector4D(const core::vector4df& v) override;
    void setRect(const core::recti& r) override;
    void setQuaternion(core::quaternion q) override;
    void setMatrix(const core::CMatrix4& m) override;
    void setLine2d(const core::line2df& l) override;
    void setLine2di(const core::line2di& l) override;
    void setIntPair(int a, int b) override;
    void setPlane(const core::plane3df& p) override;
    void setVector2DI(core::vector2di v) override;
    void setVector3DI(core::vector3di v) override;
    void setVector4DI(core::vector4di v) override;
    void setTriangle(core::triangle3df t) override;
    void setLine3d(core::line3df l) override;
    void setBBox(core::aabbox3df box) override;

    virtual std::vector<float> getFloatList() const;
    virtual std::vector<int> getIntList() const;
    virtual void setSixFloats(const float* values);
    virtual void setNineFloats(const float* values);
    virtual void setTwoInts(const int* values);
    virtual void setFloatList(const std::vector<float>& values);
    virtual void setIntList(const std::vector<int>& values);
    virtual bool isNumbers() const { return true; }
    virtual bool isFloat() const { return m_isFloatMode; }

    E_ATTRIBUTE_KIND getType() const override { return m_isFloatMode ? EAK_FLOATLIST : EAK_INTLIST; }
    const wchar_t* getTypeString() const override { return m_isFloatMode ? L"floatlist" : L"intlist"; }

protected:
    float componentFloat(unsigned index) const;
    int componentInt(unsigned index) const;
    // Every component 0, then the values from component 0 on, as far as both reach.
    void storeFloats(const float* values, unsigned count);
    void storeInts(const int* values, unsigned count);

    // The colour integer: alpha in bits 0-7, red 8-15, green 16-23, blue 24-31.
    int getColorInt() const;
    void setColorInt(int value);
    // A colour integer given as a float (getFloat gives it unsigned) back to its 32 bits.
    static int colorIntFromFloat(float value);
    // The components separated by ", ", as narrow or wide text.
    template <class String>
    String componentText() const;

    std::vector<int> m_intComponents;
    std::vector<float> m_floatComponents;
    unsigned m_componentCount;
    bool m_isFloatMode;
};

} // namespace io
} // namespace zanith
