#pragma once

#include "zanith/io/IAttributes.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace zanith {
namespace video {
class IVideoDriver;
}

namespace io {

// The attribute set: a tree of groups held by value from its top-level group.
// Values are stored and converted by the attribute objects; the set only keeps
// them in order, finds them and walks the groups. Texture and light attributes
// that it creates get the set's video driver, which may be null.
class CAttributes : public IAttributes
{
public:
    // One group: its name, its attributes in the order of addition and its
    // child groups in the order of creation.
    class CContext : public IReferenceCounted
    {
    public:
        explicit CContext(const char* groupName) : name(groupName ? groupName : "") {}

        std::string name;
        std::vector<boost::intrusive_ptr<IAttribute>> attributes;
        std::vector<boost::intrusive_ptr<CContext>> children;
        CContext* parent = nullptr;

        // The index of the first attribute of a name, or -1. Large groups keep
        // a hash index beside the list (the list stays the order). The index
        // is brought up to date by the lookups themselves, so that filling a
        // group costs no index work; lookups on several threads at once stay safe.
        int find(const char* name, std::size_t length) const;
        void append(IAttribute* attribute);
        void erase(std::size_t index);
        void clearAttributes();

    private:
        // Adds the attributes not yet in the index (all of them when there is none).
        void catchUp() const;
        void indexFrom(std::size_t first) const;

        // Where the name's probe sequence finds it, or the empty slot it would take.
        std::size_t slotOf(const char* name, std::size_t length, std::uint32_t hash) const;
        void insertIndex(std::size_t index) const;

        // An open-addressed table (a power of two in size, at most half full)
        // of the name's hash in the high half and the attribute's index + 1 in
        // the low half; 0 is empty. It holds the first m_indexed attributes.
        // Names are compared with the attributes' own, which never change.
        mutable std::vector<std::uint64_t> m_index;
        mutable std::atomic<std::size_t> m_indexed{0};
        // Taken only to extend the index.
        mutable std::mutex m_indexLock;
    };

    explicit CAttributes(const boost::intrusive_ptr<video::IVideoDriver>& driver);
    ~CAttributes() override;

    int getAttributeCount() const override;
    const char* getAttributeName(int index) const override;
    E_ATTRIBUTE_KIND getAttributeType(const char* name) const override;
    E_ATTRIBUTE_KIND getAttributeType(int index) const override;
    const wchar_t* getAttributeTypeString(const char* name) const override;
    const wchar_t* getAttributeTypeString(int index) const override;
    bool existsAttribute(const char* name) const override;
    int findAttribute(const char* name) const override;
    void clear() override;
    void enterGroup(const char* name) override;
    void enterGroup(const char* name, int number) override;
    void enterGroup(int number) override;
    void leaveGroup() override;
    int getChildGroupCount() const override;
    void enterChildGroup(int index) override;
    const std::string& getGroupName() const override;

#define ZANITH_ATTRIBUTES_FAMILY(Kind, InType, OutType)                                      \
    void add##Kind(const char* name, InType value, bool readOnly) override;                  \
    void add##Kind##FromText(const char* name, const wchar_t* text, bool readOnly) override; \
    void set##Kind(const char* name, InType value) override;                                 \
    OutType get##Kind(const char* name) const override;                                      \
    OutType get##Kind##At(int index) const override;                                         \
    void set##Kind##At(int index, InType value) override;

    ZANITH_ATTRIBUTES_FAMILY(Int, int, int)
    ZANITH_ATTRIBUTES_FAMILY(Float, float, float)
    ZANITH_ATTRIBUTES_FAMILY(Bool, bool, bool)
    ZANITH_ATTRIBUTES_FAMILY(Color, video::SColor, video::SColor)
    ZANITH_ATTRIBUTES_FAMILY(Colorf, const video::SColorf&, video::SColorf)
    ZANITH_ATTRIBUTES_FAMILY(Vector2DI, const core::vector2di&, core::vector2di)
    ZANITH_ATTRIBUTES_FAMILY(Vector3DI, const core::vector3di&, core::vector3di)
    ZANITH_ATTRIBUTES_FAMILY(Vector4DI, const core::vector4di&, core::vector4di)
    ZANITH_ATTRIBUTES_FAMILY(Vector2D, const core::vector2df&, core::vector2df)
    ZANITH_ATTRIBUTES_FAMILY(Vector3D, const core::vector3df&, core::vector3df)
    ZANITH_ATTRIBUTES_FAMILY(Vector4D, const core::vector4df&, core::vector4df)
    ZANITH_ATTRIBUTES_FAMILY(Rect, const core::recti&, core::recti)
    ZANITH_ATTRIBUTES_FAMILY(Matrix, const core::CMatrix4&, core::CMatrix4)
    ZANITH_ATTRIBUTES_FAMILY(Quaternion, const core::quaternion&, core::quaternion)
    ZANITH_ATTRIBUTES_FAMILY(BBox, const core::aabbox3df&, core::aabbox3df)
    ZANITH_ATTRIBUTES_FAMILY(Plane, const core::plane3df&, core::plane3df)
    ZANITH_ATTRIBUTES_FAMILY(Triangle, const core::triangle3df&, core::triangle3df)
    ZANITH_ATTRIBUTES_FAMILY(Line2d, const core::line2df&, core::line2df)
    ZANITH_ATTRIBUTES_FAMILY(Line3d, const core::line3df&, core::line3df)
    ZANITH_ATTRIBUTES_FAMILY(Texture, const boost::intrusive_ptr<video::ITexture>&, boost::intrusive_ptr<video::ITexture>)
    ZANITH_ATTRIBUTES_FAMILY(Light, const boost::intrusive_ptr<video::CLight>&, boost::intrusive_ptr<video::CLight>)
    ZANITH_ATTRIBUTES_FAMILY(UserPointer, void*, void*)
#undef ZANITH_ATTRIBUTES_FAMILY

    void addString(const char* name, const char* value, bool readOnly) override;
    void setString(const char* name, const char* value) override;
    std::string getString(const char* name) const override;
    void copyString(const char* name, char* target, std::size_t capacity) const override;
    std::string getStringAt(int index) const override;
    void setStringAt(int index, const char* value) override;

    void addStringW(const char* name, const wchar_t* value, bool readOnly) override;
    void setStringW(const char* name, const wchar_t* value) override;
    std::wstring getStringW(const char* name) const override;
    void copyStringW(const char* name, wchar_t* target, std::size_t capacity) const override;
    std::wstring getStringWAt(int index) const override;
    void setStringWAt(int index, const wchar_t* value) override;

    void addBinary(const char* name, const void* data, int length, bool readOnly) override;
    void addBinaryFromText(const char* name, const wchar_t* text, bool readOnly) override;
    void setBinary(const char* name, const void* data, int length) override;
    void getBinary(const char* name, void* target, int maxLength) const override;
    void getBinaryAt(int index, void* target, int maxLength) const override;
    void setBinaryAt(int index, const void* data, int length) override;

    void addStringWArray(const char* name, const std::vector<std::wstring>& value, bool readOnly) override;
    void setStringWArray(const char* name, const std::vector<std::wstring>& value) override;
    std::vector<std::wstring> getStringWArray(const char* name) const override;
    std::vector<std::wstring> getStringWArrayAt(int index) const override;
    void setStringWArrayAt(int index, const std::vector<std::wstring>& value) override;

    void addEnum(const char* name, const char* value, const char* const* literals, bool readOnly) override;
    void addEnumByIndex(const char* name, int valueIndex, const char* const* literals, bool readOnly) override;
    void setEnum(const char* name, const char* value, const char* const* literals) override;
    const char* getEnum(const char* name) const override;
    int getEnumIndex(const char* name, const char* const* literals) const override;
    int getEnumIndexAt(int index, const char* const* literals) const override;
    const char* getEnumAt(int index) const override;
    void getEnumLiterals(const char* name, std::vector<std::string>& out) const override;
    void getEnumLiteralsAt(int index, std::vector<std::string>& out) const override;
    void setEnumAt(int index, const char* value, const char* const* literals) override;

private:
    // The first attribute of exactly that name in the current group, or null.
    IAttribute* findAttributeObject(const char* name) const;
    // The attribute at that index of the current group, or null when out of range.
    IAttribute* attributeAt(int index) const;
    void append(IAttribute* attribute);
    void makeCurrent(CContext* group);
    // Lets every group below the root go without recursing, however deep the tree.
    void releaseChildren();

    CContext m_root;
    CContext* m_currentGroup;
    std::vector<boost::intrusive_ptr<IAttribute>>* m_currentAttributes;
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
};

} // namespace io
} // namespace zanith
