#include "zanith/video/material/CLookupTableManager.h"

#include "zanith/video/IVideoDriver.h"
#include "zanith/video/image/pixelFormat.h"

#include <cstring>

namespace zanith {
namespace video {

CLookupTableManager::CLookupTableManager(IVideoDriver* driver) : SLookupTableCollection(32), m_driver(driver) {}

CLookupTableManager::~CLookupTableManager() { removeAll(false); }

boost::intrusive_ptr<ITexture>
CLookupTableManager::getLookupTable(const boost::intrusive_ptr<ILookupTableGenerator>& generator)
{
    if (!generator || !m_driver)
        return nullptr;
    const std::string& name = generator->getName();
    const std::uint16_t found = getId(name.c_str());
    if (found != InvalidId)
        return get(found);

    // The texture frees its data with delete[].
    std::uint8_t* data = new std::uint8_t[TableSize * sizeof(float)];
    generator->generate(reinterpret_cast<float*>(data), TableSize);
    STextureDesc desc;
    desc.Type = ETT_1D;
    desc.PixelFormat = EPF_LF;
    desc.Layout = 0;
    desc.Usage = 0;
    desc.Width = TableSize;
    desc.Height = 1;
    desc.Depth = 1;
    const boost::intrusive_ptr<ITexture> texture = m_driver->createTextureChecked(name.c_str(), desc);
    if (!texture) {
        delete[] data;
        return nullptr;
    }
    texture->setClientData(data, true, true);

    // The entry keeps its own copy of the name, so nothing that happens to the
    // generator later can change a key inside the collection.
    char* key = new char[name.size() + 1];
    std::memcpy(key, name.c_str(), name.size() + 1);
    const std::uint16_t id = insert(key, texture, true);
    if (id != InvalidId) {
        std::unique_lock<std::shared_mutex> lock(m_lock);
        if (SEntry* entry = entryOf(id))
            entry->properties.Generator = generator;
    }
    return texture;
}

} // namespace video
} // namespace zanith
