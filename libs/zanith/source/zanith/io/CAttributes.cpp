/*
 * Stores named values of many kinds in a tree of groups and reads them back by name or by
 * position. One group is current: adding, finding and indexing work on it alone, and entering,
 * leaving or clearing moves it. A call by name goes through findAttribute to the group's find,
 * which scans a short list and uses a hash index for a long one; the attribute object found then
 * handles the call. An add call appends without looking for the name, while a set call by name
 * looks first. The index may trail the list until a lookup needs it.
 */
#include "zanith/io/CAttributes.h"

#include "zanith/io/CBBoxAttribute.h"
#include "zanith/io/CBinaryAttribute.h"
#include "zanith/io/CBoolAttribute.h"
#include "zanith/io/CColorAttribute.h"
#include "zanith/io/CColorfAttribute.h"
#include "zanith/io/CEnumAttribute.h"
#include "zanith/io/CFloatAttribute.h"
#include "zanith/io/CIntAttribute.h"
#include "zanith/io/CLightAttribute.h"
#include "zanith/io/CLine2dAttribute.h"
#include "zanith/io/CLine3dAttribute.h"
#include "zanith/io/CMatrixAttribute.h"
#include "zanith/io/CPlaneAttribute.h"
#include "zanith/io/CQuaternionAttribute.h"
#include "zanith/io/CRectAttribute.h"
#include "zanith/io/CStringAttribute.h"
#include "zanith/io/CStringWArrayAttribute.h"
#include "zanith/io/CTextureAttribute.h"
#include "zanith/io/CTriangleAttribute.h"
#include "zanith/io/CUserPointerAttribute.h"
#include "zanith/io/CVector2DAttribute.h"
#include "zanith/io/CVector2DIAttribute.h"
#include "zanith/io/CVector3DAttribute.h"
#include "zanith/io/CVector3DIAttribute.h"
#include "zanith/io/CVector4DAttribute.h"
#include "zanith/io/CVector4DIAttribute.h"
#include "zanith/io/attributeText.h"
#include "zanith/video/material/CLight.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zanith {
namespace io {

namespace {

const char* orEmpty(const char* name) { return name ? name : ""; }

// The lengths are compared first, so memcmp stays inside both strings and the name need not end in
// a null.
bool sameName(const std::string& stored, const char* name, std::size_t length)
{
    return stored.size() == length && std::memcmp(stored.data(), name, length) == 0;
}

// Appends the number in decimal: "group" and 3 give "group3", a null prefix and 3 give "3". The
// longest 32-bit number, -2147483648, takes 11 characters and so fits with its null.
std::string numberedName(const char* prefix, int number)
{
    char digits[17];
    std::snprintf(digits, 16, "%d", number);
    return std::string(orEmpty(prefix)) + digits;
}

} // namespace

// Starts in the root group. Both current pointers aim into this object's own m_root, so a
// memberwise copy would still point at the source's groups.
CAttributes::CAttributes(const boost::intrusive_ptr<video::IVideoDriver>& driver)
    : m_root(""), m_currentGroup(&m_root), m_currentAttributes(&m_root.attributes), m_driver(driver)
{
}

// Drops the driver reference first, then the group tree; the root's own attributes go afterwards,
// when m_root is destroyed as a member.
CAttributes::~CAttributes()
{
    m_driver.reset();
    releaseChildren();
}

// Below this many attributes a scan is as quick as a hash lookup.
constexpr std::size_t INDEXED_GROUP_SIZE = 16;

namespace {

// FNV-1a over the name's bytes, its bits then mixed so that names differing
// only in their last characters spread over the table's low bits.
std::uint32_t nameHash(const char* name, std::size_t length)
{
    std::uint32_t hash = 2166136261u;
    // The cast keeps bytes above 127 from being sign-extended, so a name hashes alike whether char
    // is signed or not.
    for (std::size_t i = 0; i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    hash ^= hash >> 16;
    return hash;
}

} // namespace

// Gives the position of the first attribute of that name, or -1. Both paths agree on duplicates:
// the scan meets the earliest one first, and the index keeps the earliest one.
int CAttributes::CContext::find(const char* name, std::size_t length) const
{
    if (attributes.size() < INDEXED_GROUP_SIZE) {
        for (std::size_t i = 0; i < attributes.size(); ++i) {
            if (sameName(attributes[i]->name, name, length))
                return static_cast<int>(i);
        }
        return -1;
    }
    // The acquire pairs with the release store in catchUp: a thread that sees the full count also
    // sees the table entries behind it.
    if (m_indexed.load(std::memory_order_acquire) != attributes.size())
        catchUp();
    // An entry holds the hash in its upper 32 bits and the position plus one in its lower 32, so
    // that 0 can mean an empty slot. Position 20 is stored as 21, and 20 is returned.
    const std::uint64_t entry = m_index[slotOf(name, length, nameHash(name, length))];
    return entry == 0 ? -1 : static_cast<int>(static_cast<std::uint32_t>(entry) - 1);
}

// Returns the slot that holds the name or, if none does, the empty slot where it belongs; find and
// insertIndex both rely on this. The table size must be a power of two, because the mask stands in
// for a modulo.
std::size_t CAttributes::CContext::slotOf(const char* name, std::size_t length, std::uint32_t hash) const
{
    const std::size_t mask = m_index.size() - 1;
    // A collision moves on to the next slot and wraps at the end: of 64 slots, slot 63 is followed
    // by slot 0. The loop ends because indexFrom keeps at least half the slots empty.
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = m_index[slot];
        if (entry == 0)
            return slot;
        if (static_cast<std::uint32_t>(entry >> 32) == hash &&
            sameName(attributes[static_cast<std::uint32_t>(entry) - 1]->name, name, length))
            return slot;
    }
}

void CAttributes::CContext::insertIndex(std::size_t index) const
{
    const std::string& name = attributes[index]->name;
    const std::uint32_t hash = nameHash(name.data(), name.size());
    std::uint64_t& entry = m_index[slotOf(name.data(), name.size(), hash)];
    // An earlier attribute of the same name keeps its place.
    if (entry == 0)
        entry = (static_cast<std::uint64_t>(hash) << 32) | static_cast<std::uint32_t>(index + 1);
}

void CAttributes::CContext::catchUp() const
{
    // Lookups only read the list, so concurrent ones may meet here; the first
    // extends the index, the others find it done.
    std::lock_guard<std::mutex> lock(m_indexLock);
    // Relaxed order is enough here, since the lock already makes the work of an earlier holder
    // visible.
    const std::size_t indexed = m_indexed.load(std::memory_order_relaxed);
    if (indexed == attributes.size())
        return;
    indexFrom(indexed);
    m_indexed.store(attributes.size(), std::memory_order_release);
}

void CAttributes::CContext::indexFrom(std::size_t first) const
{
    // Sized once for the whole list, at most half full; entries already in
    // the table move with their hash.
    if (2 * attributes.size() > m_index.size()) {
        // The first table has 64 slots, enough for 32 attributes; 33 need 66, so the size doubles
        // to 128 and stays a power of two.
        std::size_t size = m_index.empty() ? 64 : m_index.size();
        while (2 * attributes.size() > size)
            size *= 2;
        std::vector<std::uint64_t> old(size, 0);
        old.swap(m_index);
        const std::size_t mask = size - 1;
        for (std::uint64_t entry : old) {
            if (entry == 0)
                continue;
            // The stored hash gives the new slot without reading the name. The first free slot
            // will do, because the names already in the table differ from each other.
            std::size_t slot = static_cast<std::size_t>(entry >> 32) & mask;
            while (m_index[slot] != 0)
                slot = (slot + 1) & mask;
            m_index[slot] = entry;
        }
    }
    for (std::size_t i = first; i < attributes.size(); ++i)
        insertIndex(i);
}

// Shares ownership of the attribute and leaves the index alone: its count now differs from the
// list's size, which sends the next lookup in a large group to catchUp.
void CAttributes::CContext::append(IAttribute* attribute)
{
    attributes.push_back(boost::intrusive_ptr<IAttribute>(attribute));
}

void CAttributes::CContext::erase(std::size_t index)
{
    attributes.erase(attributes.begin() + static_cast<std::ptrdiff_t>(index));
    // Every later index moved: the next lookup of a large group rebuilds the index.
    m_index.clear();
    // The count has to fall with the table. Left at 20, it would match the list again after one
    // removal and one append, and find would then search the emptied table.
    m_indexed.store(0, std::memory_order_relaxed);
}

// Resets the index and its count together with the list, for the same reason as in erase.
void CAttributes::CContext::clearAttributes()
{
    attributes.clear();
    attributes.shrink_to_fit();
    m_index.clear();
    m_index.shrink_to_fit();
    m_indexed.store(0, std::memory_order_relaxed);
}

// Searches the current group only. The pointer is borrowed: the list holds the reference, so do
// not keep it past an erase or a clear.
IAttribute* CAttributes::findAttributeObject(const char* name) const
{
    const int index = findAttribute(name);
    return index < 0 ? nullptr : (*m_currentAttributes)[static_cast<std::size_t>(index)].get();
}

// Turns a bad position into null, on which the calls by index rely to skip a write or return a
// default.
IAttribute* CAttributes::attributeAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_currentAttributes->size())
        return nullptr;
    return (*m_currentAttributes)[static_cast<std::size_t>(index)].get();
}

void CAttributes::append(IAttribute* attribute)
{
    m_currentGroup->append(attribute);
}

// Past the constructor, the current group is moved only here, so that both pointers keep naming
// the same group.
void CAttributes::makeCurrent(CContext* group)
{
    m_currentGroup = group;
    m_currentAttributes = &group->attributes;
}

void CAttributes::releaseChildren()
{
    // Each group is held only by its parent, so detaching the children of every
    // group before dropping it keeps each release to one level.
    std::vector<boost::intrusive_ptr<CContext>> pending;
    pending.swap(m_root.children);
    while (!pending.empty()) {
        // Moved out before the pop, so that the group outlives its place in the stack and goes, by
        // then childless, at the end of this round.
        boost::intrusive_ptr<CContext> group = std::move(pending.back());
        pending.pop_back();
        for (auto& child : group->children)
            pending.push_back(std::move(child));
        group->children.clear();
    }
}

// General operations.

int CAttributes::getAttributeCount() const
{
    return static_cast<int>(m_currentAttributes->size());
}

// The text belongs to the attribute and must not be used after it is gone; a bad position gives
// null.
const char* CAttributes::getAttributeName(int index) const
{
    IAttribute* attribute = attributeAt(index);
    return attribute ? attribute->name.c_str() : nullptr;
}

E_ATTRIBUTE_KIND CAttributes::getAttributeType(const char* name) const
{
    IAttribute* attribute = findAttributeObject(name);
    return attribute ? attribute->getType() : EAK_UNKNOWN;
}

E_ATTRIBUTE_KIND CAttributes::getAttributeType(int index) const
{
    IAttribute* attribute = attributeAt(index);
    return attribute ? attribute->getType() : EAK_UNKNOWN;
}

const wchar_t* CAttributes::getAttributeTypeString(const char* name) const
{
    IAttribute* attribute = findAttributeObject(name);
    return attribute ? attribute->getTypeString() : L"unknown";
}

const wchar_t* CAttributes::getAttributeTypeString(int index) const
{
    IAttribute* attribute = attributeAt(index);
    return attribute ? attribute->getTypeString() : L"unknown";
}

bool CAttributes::existsAttribute(const char* name) const
{
    return findAttributeObject(name) != nullptr;
}

// A null name is looked up as the empty name. A position holds only until an earlier attribute is
// erased, as the later ones then move down.
int CAttributes::findAttribute(const char* name) const
{
    name = orEmpty(name);
    return m_currentGroup->find(name, std::strlen(name));
}

// makeCurrent is needed at the end because the group that was current may just have been freed.
void CAttributes::clear()
{
    releaseChildren();
    m_root.clearAttributes();
    makeCurrent(&m_root);
}

// Goes into the first child group of that name, or appends a new one when there is none. Merely
// entering an absent group to read from it therefore adds an empty group to the tree.
void CAttributes::enterGroup(const char* name)
{
    name = orEmpty(name);
    const std::size_t length = std::strlen(name);
    for (const auto& child : m_currentGroup->children) {
        if (sameName(child->name, name, length)) {
            makeCurrent(child.get());
            return;
        }
    }
    boost::intrusive_ptr<CContext> child(new CContext(name));
    // The link upward is a plain pointer and owns nothing, so parent and child do not keep each
    // other alive.
    child->parent = m_currentGroup;
    m_currentGroup->children.push_back(child);
    makeCurrent(child.get());
}

void CAttributes::enterGroup(const char* name, int number)
{
    enterGroup(numberedName(name, number).c_str());
}

void CAttributes::enterGroup(int number)
{
    enterGroup(numberedName("group", number).c_str());
}

// A group without a parent stays current, so a surplus call at the root changes nothing.
void CAttributes::leaveGroup()
{
    if (m_currentGroup->parent)
        makeCurrent(m_currentGroup->parent);
}

int CAttributes::getChildGroupCount() const
{
    return static_cast<int>(m_currentGroup->children.size());
}

// A bad index leaves the current group as it was and gives no sign of it. Check against
// getChildGroupCount first, or a paired leaveGroup steps out of the outer group.
void CAttributes::enterChildGroup(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_currentGroup->children.size())
        makeCurrent(m_currentGroup->children[static_cast<std::size_t>(index)].get());
}

// The reference points into the group and ends with it, for example on clear.
const std::string& CAttributes::getGroupName() const
{
    return m_currentGroup->name;
}

// The families of one value each. A value added from text starts empty (every
// number 0, no texture, light or pointer) and then parses the text itself.

#define ZANITH_ATTRIBUTES_FAMILY(Kind, InType, OutType, makeAttribute, emptyValue, missingValue) \
    void CAttributes::add##Kind(const char* name, InType value, bool readOnly)                   \
    {                                                                                            \
        append(makeAttribute(name, value, readOnly));                                            \
    }                                                                                            \
    void CAttributes::add##Kind##FromText(const char* name, const wchar_t* text, bool readOnly)  \
    {                                                                                            \
        IAttribute* attribute = makeAttribute(name, emptyValue, readOnly);                       \
        append(attribute);                                                                       \
        attribute->setStringW(text);                                                             \
    }                                                                                            \
    void CAttributes::set##Kind(const char* name, InType value)                                  \
    {                                                                                            \
        if (IAttribute* attribute = findAttributeObject(name))                                   \
            attribute->set##Kind(value);                                                         \
        else                                                                                     \
            append(makeAttribute(name, value, false));                                           \
    }                                                                                            \
    OutType CAttributes::get##Kind(const char* name) const                                       \
    {                                                                                            \
        IAttribute* attribute = findAttributeObject(name);                                       \
        return attribute ? attribute->get##Kind() : static_cast<OutType>(missingValue);          \
    }                                                                                            \
    OutType CAttributes::get##Kind##At(int index) const                                          \
    {                                                                                            \
        IAttribute* attribute = attributeAt(index);                                              \
        return attribute ? attribute->get##Kind() : static_cast<OutType>(missingValue);          \
    }                                                                                            \
    void CAttributes::set##Kind##At(int index, InType value)                                     \
    {                                                                                            \
        if (IAttribute* attribute = attributeAt(index))                                          \
            attribute->set##Kind(value);                                                         \
    }

// Leaves the argument list open: the family macro writes it after makeAttribute, so
// ZANITH_NEW(CIntAttribute) followed by (name, value, readOnly) becomes a complete new expression.
// Attributes that need a conversion or the driver have macros of their own below.
#define ZANITH_NEW(Class) new Class

// A new colour attribute takes the 32-bit value as four floats, byte i (from
// the least significant) times the float nearest to 1/255.
#define ZANITH_NEW_COLOR(name, value, readOnly) new CColorAttribute(name, video::SColorf(value), readOnly)
#define ZANITH_NEW_TEXTURE(name, value, readOnly) new CTextureAttribute(name, value, m_driver, readOnly)
#define ZANITH_NEW_LIGHT(name, value, readOnly) new CLightAttribute(name, value, m_driver, readOnly)

// Each use defines six methods, here addInt, addIntFromText, setInt, getInt, getIntAt and
// setIntAt. Setting by name creates a missing attribute; setting by position ignores a bad one. An
// attribute that exists keeps its kind, as the call goes to its own setter. The last two arguments
// differ in purpose: the first is the value before text is parsed, the second what a getter
// returns when nothing is found. For Colorf these are (0, 0, 0, 0) and (0, 0, 0, 1).
ZANITH_ATTRIBUTES_FAMILY(Int, int, int, ZANITH_NEW(CIntAttribute), 0, 0)
ZANITH_ATTRIBUTES_FAMILY(Float, float, float, ZANITH_NEW(CFloatAttribute), 0.0f, 0.0f)
ZANITH_ATTRIBUTES_FAMILY(Bool, bool, bool, ZANITH_NEW(CBoolAttribute), false, false)
ZANITH_ATTRIBUTES_FAMILY(Color, video::SColor, video::SColor, ZANITH_NEW_COLOR, video::SColor(0), 0u)
ZANITH_ATTRIBUTES_FAMILY(Colorf, const video::SColorf&, video::SColorf, ZANITH_NEW(CColorfAttribute),
                         video::SColorf(0, 0, 0, 0), video::SColorf(0, 0, 0, 1))
ZANITH_ATTRIBUTES_FAMILY(Vector2DI, const core::vector2di&, core::vector2di, ZANITH_NEW(CVector2DIAttribute),
                         core::vector2di(0, 0), core::vector2di(0, 0))
ZANITH_ATTRIBUTES_FAMILY(Vector3DI, const core::vector3di&, core::vector3di, ZANITH_NEW(CVector3DIAttribute),
                         core::vector3di(0, 0, 0), core::vector3di(0, 0, 0))
ZANITH_ATTRIBUTES_FAMILY(Vector4DI, const core::vector4di&, core::vector4di, ZANITH_NEW(CVector4DIAttribute),
                         core::vector4di(0, 0, 0, 0), core::vector4di(0, 0, 0, 0))
ZANITH_ATTRIBUTES_FAMILY(Vector2D, const core::vector2df&, core::vector2df, ZANITH_NEW(CVector2DAttribute),
                         core::vector2df(0, 0), core::vector2df(0, 0))
ZANITH_ATTRIBUTES_FAMILY(Vector3D, const core::vector3df&, core::vector3df, ZANITH_NEW(CVector3DAttribute),
                         core::vector3df(0, 0, 0), core::vector3df(0, 0, 0))
ZANITH_ATTRIBUTES_FAMILY(Vector4D, const core::vector4df&, core::vector4df, ZANITH_NEW(CVector4DAttribute),
                         core::vector4df(0, 0, 0, 0), core::vector4df(0, 0, 0, 0))
ZANITH_ATTRIBUTES_FAMILY(Rect, const core::recti&, core::recti, ZANITH_NEW(CRectAttribute), core::recti(0, 0, 0, 0),
                         core::recti(0, 0, 0, 0))
ZANITH_ATTRIBUTES_FAMILY(Matrix, const core::CMatrix4&, core::CMatrix4, ZANITH_NEW(CMatrixAttribute),
                         core::CMatrix4(core::CMatrix4::EM4CONST_ZERO), core::CMatrix4())
// A missing rotation reads as (0, 1, 0, 0), not the identity.
ZANITH_ATTRIBUTES_FAMILY(Quaternion, const core::quaternion&, core::quaternion, ZANITH_NEW(CQuaternionAttribute),
                         core::quaternion(0, 0, 0, 0), core::quaternion(0, 1, 0, 0))
ZANITH_ATTRIBUTES_FAMILY(BBox, const core::aabbox3df&, core::aabbox3df, ZANITH_NEW(CBBoxAttribute),
                         core::aabbox3df(0, 0, 0, 0, 0, 0), core::aabbox3df(0, 0, 0, 0, 0, 0))
ZANITH_ATTRIBUTES_FAMILY(Plane, const core::plane3df&, core::plane3df, ZANITH_NEW(CPlaneAttribute),
                         core::plane3df(core::vector3df(0, 0, 0), 0.0f), core::plane3df(core::vector3df(0, 1, 0), 0.0f))
ZANITH_ATTRIBUTES_FAMILY(Triangle, const core::triangle3df&, core::triangle3df, ZANITH_NEW(CTriangleAttribute),
                         core::triangle3df(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), core::vector3df(0, 0, 0)),
                         core::triangle3df(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), core::vector3df(0, 0, 0)))
ZANITH_ATTRIBUTES_FAMILY(Line2d, const core::line2df&, core::line2df, ZANITH_NEW(CLine2dAttribute),
                         core::line2df(0, 0, 0, 0), core::line2df(0, 0, 0, 0))
ZANITH_ATTRIBUTES_FAMILY(Line3d, const core::line3df&, core::line3df, ZANITH_NEW(CLine3dAttribute),
                         core::line3df(0, 0, 0, 0, 0, 0), core::line3df(0, 0, 0, 0, 0, 0))
ZANITH_ATTRIBUTES_FAMILY(Texture, const boost::intrusive_ptr<video::ITexture>&, boost::intrusive_ptr<video::ITexture>,
                         ZANITH_NEW_TEXTURE, nullptr, nullptr)
ZANITH_ATTRIBUTES_FAMILY(Light, const boost::intrusive_ptr<video::CLight>&, boost::intrusive_ptr<video::CLight>,
                         ZANITH_NEW_LIGHT, nullptr, nullptr)
ZANITH_ATTRIBUTES_FAMILY(UserPointer, void*, void*, ZANITH_NEW(CUserPointerAttribute), nullptr, nullptr)

#undef ZANITH_NEW_LIGHT
#undef ZANITH_NEW_TEXTURE
#undef ZANITH_NEW_COLOR
#undef ZANITH_NEW
#undef ZANITH_ATTRIBUTES_FAMILY

// Narrow text.

void CAttributes::addString(const char* name, const char* value, bool readOnly)
{
    // A second attribute of the same name is kept, but lookups by name find the first one; the
    // later one is then reached only by its position.
    append(new CStringAttribute(name, orEmpty(value), readOnly));
}

// Null means removal: it erases the attribute found and does nothing when there is none. Any other
// value, the empty text included, updates the attribute or appends a writable one. After a removal
// the later positions shift down by one.
void CAttributes::setString(const char* name, const char* value)
{
    const int index = findAttribute(name);
    if (index < 0) {
        if (value)
            append(new CStringAttribute(name, value, false));
        return;
    }
    if (value)
        (*m_currentAttributes)[static_cast<std::size_t>(index)]->setString(value);
    else
        m_currentGroup->erase(static_cast<std::size_t>(index));
}

std::string CAttributes::getString(const char* name) const
{
    IAttribute* attribute = findAttributeObject(name);
    return attribute ? attribute->getString() : std::string();
}

void CAttributes::copyString(const char* name, char* target, std::size_t capacity) const
{
    // A missing attribute is copied as an empty string.
    copyStringBounded(getString(name), target, capacity);
}

std::string CAttributes::getStringAt(int index) const
{
    IAttribute* attribute = attributeAt(index);
    return attribute ? attribute->getString() : std::string();
}

// Unlike setString, this never removes: a null value is passed on to the attribute.
void CAttributes::setStringAt(int index, const char* value)
{
    if (IAttribute* attribute = attributeAt(index))
        attribute->setString(value);
}

// Wide text.

void CAttributes::addStringW(const char* name, const wchar_t* value, bool readOnly)
{
    // Wide and narrow text share one attribute class; the pointer type picks the constructor.
    append(new CStringAttribute(name, value ? value : L"", readOnly));
}

// Follows the same rules as setString, with null again erasing the attribute.
void CAttributes::setStringW(const char* name, const wchar_t* value)
{
    const int index = findAttribute(name);
    if (index < 0) {
        if (value)
            append(new CStringAttribute(name, value, false));
        return;
    }
    if (value)
        (*m_currentAttributes)[static_cast<std::size_t>(index)]->setStringW(value);
    else
        m_currentGroup->erase(static_cast<std::size_t>(index));
}

std::wstring CAttributes::getStringW(const char* name) const
{
    IAttribute* attribute = findAttributeObject(name);
    return attribute ? attribute->getStringW() : std::wstring();
}

void CAttributes::copyStringW(const char* name, wchar_t* target, std::size_t capacity) const
{
    copyStringBounded(getStringW(name), target, capacity);
}

std::wstring CAttributes::getStringWAt(int index) const
{
    IAttribute* attribute = attributeAt(index);
    return attribute ? attribute->getStringW() : std::wstring();
}

void CAttributes::setStringWAt(int index, const wchar_t* value)
{
    if (IAttribute* attribute = attributeAt(index))
        attribute->setStringW(value);
}

// Bytes.

void CAttributes::addBinary(const char* name, const void* data, int length, bool readOnly)
{
    append(new CBinaryAttribute(name, data, length, readOnly));
}

void CAttributes::addBinaryFromText(const char* name, const wchar_t* text, bool readOnly)
{
    IAttribute* attribute = new CBinaryAttribute(name, nullptr, 0, readOnly);
    // Appended before the text is parsed, so the list already owns the attribute if parsing
    // throws.
    append(attribute);
    attribute->setStringW(text);
}

void CAttributes::setBinary(const char* name, const void* data, int length)
{
    if (IAttribute* attribute = findAttributeObject(name))
        attribute->setBinary(data, length);
    else
        append(new CBinaryAttribute(name, data, length, false));
}

// A missing attribute leaves the target untouched and nothing reports it, so the caller should
// fill the target beforehand or ask existsAttribute.
void CAttributes::getBinary(const char* name, void* target, int maxLength) const
{
    if (IAttribute* attribute = findAttributeObject(name))
        attribute->getBinary(target, maxLength);
}

void CAttributes::getBinaryAt(int index, void* target, int maxLength) const
{
    if (IAttribute* attribute = attributeAt(index))
        attribute->getBinary(target, maxLength);
}

void CAttributes::setBinaryAt(int index, const void* data, int length)
{
    if (IAttribute* attribute = attributeAt(index))
        attribute->setBinary(data, length);
}

// Lists of wide strings.

void CAttributes::addStringWArray(const char* name, const std::vector<std::wstring>& value, bool readOnly)
{
    append(new CStringWArrayAttribute(name, value, readOnly));
}

// An empty list is stored like any other value; it does not remove the attribute.
void CAttributes::setStringWArray(const char* name, const std::vector<std::wstring>& value)
{
    if (IAttribute* attribute = findAttributeObject(name))
        attribute->setStringWArray(value);
    else
        append(new CStringWArrayAttribute(name, value, false));
}

std::vector<std::wstring> CAttributes::getStringWArray(const char* name) const
{
    IAttribute* attribute = findAttributeObject(name);
    return attribute ? attribute->getStringWArray() : std::vector<std::wstring>();
}

std::vector<std::wstring> CAttributes::getStringWArrayAt(int index) const
{
    IAttribute* attribute = attributeAt(index);
    return attribute ? attribute->getStringWArray() : std::vector<std::wstring>();
}

void CAttributes::setStringWArrayAt(int index, const std::vector<std::wstring>& value)
{
    if (IAttribute* attribute = attributeAt(index))
        attribute->setStringWArray(value);
}

// Enumerations.

namespace {

// Gives the position of the attribute's text in the caller's literals, not in the list the
// attribute carries. The match is exact, case included, and the literals must end in null:
// "center" among "upperLeft", "lowerRight", "center" gives 2. No attribute, no text or no match
// gives -1.
int enumIndex(const IAttribute* attribute, const char* const* literals)
{
    if (!attribute || !literals)
        return -1;
    const char* text = attribute->getEnum();
    if (!text)
        return -1;
    for (int i = 0; literals[i]; ++i) {
        if (std::strcmp(text, literals[i]) == 0)
            return i;
    }
    return -1;
}

// The kind is tested because the static_cast is valid only for an enumeration attribute. With any
// other kind, or none, out keeps its old contents; otherwise they are replaced.
void copyLiterals(const IAttribute* attribute, std::vector<std::string>& out)
{
    if (attribute && attribute->getType() == EAK_ENUM)
        out = static_cast<const CEnumAttribute*>(attribute)->literals;
}

} // namespace

void CAttributes::addEnum(const char* name, const char* value, const char* const* literals, bool readOnly)
{
    append(new CEnumAttribute(name, value, literals, readOnly));
}

void CAttributes::addEnumByIndex(const char* name, int valueIndex, const char* const* literals, bool readOnly)
{
    addEnum(name, "", literals, readOnly);
    // The new attribute is reached as the last of the list, where append has just put it; a lookup
    // by name could find an earlier one of the same name.
    m_currentAttributes->back()->setInt(valueIndex);
}

// The literals are handed over on both paths, so an existing attribute receives them along with
// the value.
void CAttributes::setEnum(const char* name, const char* value, const char* const* literals)
{
    if (IAttribute* attribute = findAttributeObject(name))
        attribute->setEnum(value, literals);
    else
        append(new CEnumAttribute(name, value, literals, false));
}

// Null tells a missing attribute; otherwise the pointer comes from the attribute and should be
// copied before the attribute is changed or removed.
const char* CAttributes::getEnum(const char* name) const
{
    IAttribute* attribute = findAttributeObject(name);
    return attribute ? attribute->getEnum() : nullptr;
}

int CAttributes::getEnumIndex(const char* name, const char* const* literals) const
{
    return enumIndex(findAttributeObject(name), literals);
}

int CAttributes::getEnumIndexAt(int index, const char* const* literals) const
{
    return enumIndex(attributeAt(index), literals);
}

const char* CAttributes::getEnumAt(int index) const
{
    IAttribute* attribute = attributeAt(index);
    return attribute ? attribute->getEnum() : nullptr;
}

void CAttributes::getEnumLiterals(const char* name, std::vector<std::string>& out) const
{
    copyLiterals(findAttributeObject(name), out);
}

void CAttributes::getEnumLiteralsAt(int index, std::vector<std::string>& out) const
{
    copyLiterals(attributeAt(index), out);
}

void CAttributes::setEnumAt(int index, const char* value, const char* const* literals)
{
    if (IAttribute* attribute = attributeAt(index))
        attribute->setEnum(value, literals);
}

} // namespace io
} // namespace zanith
