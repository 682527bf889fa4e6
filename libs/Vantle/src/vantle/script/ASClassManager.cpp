#include "vantle/script/ASClassManager.h"

#include "vantle/core/String.h"
#include "vantle/player/Player.h"

#include <cstring>

namespace vantle {

bool ASClassManager::NameKey::operator==(const NameKey& other) const
{
    return text == other.text || *text == *other.text;
}

std::uint32_t ASClassManager::NameKeyHash::operator()(const NameKey& key) const
{
    return std::uint32_t(key.text->getHashI());
}

void ASClassManager::init(Player* player)
{
    m_player = player;
}

std::int32_t ASClassManager::getNameId(const String& text, bool shared)
{
    Player* player = m_player.get();
    if (!player)
        return -1;
    const String* name = player->getPermanentString(text);
    if (!name)
        return -1;
    if (shared) {
        auto it = m_nameIndex.find(NameKey{name});
        if (it != m_nameIndex.end())
            return it.value();
    }
    std::int32_t id = m_names.size();
    if (shared)
        m_nameIndex.add(NameKey{name}, id);
    m_names.push_back(name);
    return id;
}

const String* ASClassManager::getName(std::int32_t id) const
{
    return id >= 0 && id < m_names.size() ? m_names[id] : nullptr;
}

void splitClassName(const String& fullName, String* packageName, String* className)
{
    const char* text = fullName.c_str();
    const char* dot = std::strrchr(text, '.');
    if (!dot) {
        *packageName = "";
        *className = fullName;
        return;
    }
    String head;
    head.resize(int(dot - text));
    std::memcpy(head.buffer(), text, std::size_t(dot - text));
    *packageName = head;
    *className = dot + 1;
}

} // namespace vantle
