#include "vantle/player/PermanentStringCache.h"

#include "vantle/core/String.h"

#include <cstring>
#include <new>

namespace vantle {

namespace {
constexpr int kInlineChars = 13;
}

std::uint32_t PermanentStringCache::KeyHash::operator()(const String* key) const
{
    return std::uint32_t(key->getHashI());
}

bool PermanentStringCache::Key::operator==(const Key& other) const
{
    return *text == *other.text;
}

PermanentStringCache::~PermanentStringCache()
{
    // The strings sit in the blocks and own nothing else: the table goes
    // first, then the blocks with the allocator.
    m_strings.clear();
}

const String* PermanentStringCache::get(const String& text)
{
    if (text.isPermanent())
        return &text;
    auto it = m_strings.find(Key{&text});
    if (it != m_strings.end())
        return it.value();
    String* copy = newString(text);
    if (!copy)
        return nullptr;
    m_strings.add(Key{copy}, copy);
    return copy;
}

String* PermanentStringCache::newString(const String& text)
{
    int length = text.length();
    // Up to 13 characters inside the string; longer texts right behind it.
    bool inline_ = length <= kInlineChars;
    std::size_t bytes = sizeof(String) + (inline_ ? 0 : std::size_t(length) + 1);
    void* place = m_blocks.allocate(bytes);
    if (!place)
        return nullptr;
    String* s = new (place) String();
    if (inline_) {
        s->setText(text.c_str(), length);
    } else {
        // The characters sit right behind the string, in the same block.
        char* chars = reinterpret_cast<char*>(s + 1);
        std::memcpy(chars, text.c_str(), std::size_t(length) + 1);
        s->m_heap.form = String::kHeapForm;
        s->m_heap.size = std::uint32_t(length) + 1;
        s->m_heap.capacity = std::uint32_t(length) + 1;
        s->m_heap.buffer = chars;
    }
    // The block memory owns both forms: destroying one frees nothing.
    s->m_flags &= ~String::kOwnsBuffer;
    s->m_flags |= String::kHashMask;
    s->getHashI();
    s->m_flags |= String::kPermanent;
    return s;
}

namespace {
PermanentStringCache* s_globalCache = nullptr;
}

const String* getGlobalPermanentString(const String& text)
{
    if (!s_globalCache)
        s_globalCache = new PermanentStringCache();
    return s_globalCache->get(text);
}

void clearGlobalPermanentStrings()
{
    delete s_globalCache;
    s_globalCache = nullptr;
}

} // namespace vantle
