/*
 * Registers shaders by name and id, keeps a batch baker in each entry's properties, and writes
 * shader descriptions to XML files. init has to come first: it supplies the driver, through which
 * the file system is reached, and the folder that writeShader puts its files in. Bakers are made
 * when first asked for and can be dropped singly or, when unused, together; a later request makes
 * a new one. The free function at the end supplies a registered placeholder for a name that has no
 * shader.
 */
#include "zanith/video/shader/IShaderManager.h"

#include "brum/Fs.h"
#include "zanith/io/CXMLAttributesWriter.h"
#include "zanith/io/IAttributes.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/io/IWriteFile.h"
#include "zanith/os/Printer.h"
#include "zanith/video/CGenericBaker.h"
#include "zanith/video/shader/CNullShader.h"
#include "zanith/video/IVideoDriver.h"

#include <cstring>
#include <mutex>

namespace zanith {
namespace video {

IShaderManager::IShaderManager() : SShaderCollection(32) {}

IShaderManager::~IShaderManager() = default;

void IShaderManager::init(IVideoDriver* driver, bool addFolder)
{
    m_driver = driver;
    io::IFileSystem* fileSystem = driver ? driver->getFileSystem() : nullptr;
    const char* folder = fileSystem ? fileSystem->getWorkingDirectory() : nullptr;
    // Null and empty both become ".", because writeShader puts "/" after the folder and an empty
    // one would turn "sky" into a path at the root.
    m_shaderFolder = folder && *folder ? folder : ".";
    if (addFolder)
        addSearchPath(m_shaderFolder.c_str(), false);
}

std::uint16_t IShaderManager::removeUnusedShaders() { return removeAll(false); }

void IShaderManager::unloadShaders()
{
    for (const_iterator it = begin(); it != end(); ++it) {
        if (it.value())
            it.value()->unload();
    }
}

boost::intrusive_ptr<IBatchBaker> IShaderManager::createBatchBaker(IShader* shader)
{
    return new CGenericBaker(shader);
}

bool IShaderManager::addShader(const boost::intrusive_ptr<IShader>& shader)
{
    if (!shader)
        return false;
    return insert(shader->getName(), shader, false) != InvalidId;
}

bool IShaderManager::addShader(const char* name, const boost::intrusive_ptr<IShader>& shader)
{
    if (!shader)
        return false;
    const char* text = name ? name : "";
    const std::size_t length = std::strlen(text);
    // The entry gets its own copy, passed with true, so the caller's text need not outlive the
    // call. The other overload passes false and borrows the shader's name.
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return insert(copy, shader, true) != InvalidId;
}

void IShaderManager::addSearchPath(const char* folder, bool atFront)
{
    const std::string path = folder ? folder : "";
    // Compares the plain text, so "a" and "a/" are two folders. A folder already listed keeps its
    // place, even when atFront is asked for.
    for (const std::string& existing : m_searchPaths) {
        if (existing == path)
            return;
    }
    if (atFront)
        m_searchPaths.insert(m_searchPaths.begin(), path);
    else
        m_searchPaths.push_back(path);
}

boost::intrusive_ptr<IBatchBaker> IShaderManager::getBatchBaker(std::uint16_t id)
{
    SEntry* entry;
    {
        std::shared_lock<std::shared_mutex> lock(m_lock);
        entry = entryOf(id);
        if (!entry)
            return nullptr;
    }
    // createBatchBaker is virtual, so a derived manager can supply another kind of baker. The
    // result is kept in the entry, and later requests share it.
    if (!entry->properties.BatchBaker)
        entry->properties.BatchBaker = createBatchBaker(entry->value.get());
    return entry->properties.BatchBaker;
}

void IShaderManager::resetBatchBaker(std::uint16_t id)
{
    // Takes the lock exclusively because the entry is changed here, whereas getBatchBaker takes it
    // shared for its lookup.
    std::unique_lock<std::shared_mutex> lock(m_lock);
    if (SEntry* entry = entryOf(id))
        entry->properties.BatchBaker.reset();
}

std::uint16_t IShaderManager::releaseUnusedBatchBakers()
{
    // Has to come before the counting: any baker reference given up by the driver here would
    // otherwise keep that baker's count above 1 and the baker in place.
    if (m_driver)
        m_driver->clearBatchingState();
    std::uint16_t released = 0;
    for (const_iterator it = begin(); it != end(); ++it) {
        SEntry* entry = entryOf(it.id());
        boost::intrusive_ptr<IBatchBaker>& baker = entry->properties.BatchBaker;
        // A count of 1 means that the entry holds the only reference. baker refers to the entry's
        // own pointer, so the reset empties the entry while the shader stays registered.
        if (baker && baker->getReferenceCount() == 1) {
            baker.reset();
            ++released;
        }
    }
    return released;
}

bool IShaderManager::writeShader(IShader* shader, const char* name)
{
    if (!shader || !name || !*name)
        return false;
    // The name is checked before it is joined to the folder, so a refused name never reaches the
    // file system.
    if (!brum::fs::StaysInsideFolder(name, false)) {
        os::Printer::log("shader file name outside the shader folder refused", name, 3);
        return false;
    }
    io::IFileSystem* fileSystem = m_driver ? m_driver->getFileSystem() : nullptr;
    if (!fileSystem)
        return false;
    const std::size_t length = std::strlen(name);
    std::string path = m_shaderFolder + "/" + name;
    // "sky" becomes "sky.shd" and "sky.shd" stays as it is. The length test comes first, since for
    // a name such as "ab" name + length - 4 would point before the text. The comparison is
    // case-sensitive: "sky.SHD" becomes "sky.SHD.shd".
    if (length < 4 || std::strcmp(name + length - 4, ".shd") != 0)
        path += ".shd";
    // Open the file first: an XML writer over no file would report success
    // without writing anything.
    const io::IWriteFilePtr file = fileSystem->createAndWriteFile(path.c_str(), false, false);
    if (!file)
        return false;
    const boost::intrusive_ptr<io::IXMLWriter> xml = fileSystem->createXMLWriter(file);
    if (!xml)
        return false;
    // The set only borrows a driver that someone already holds: a driver still
    // being built must not be released by the set.
    boost::intrusive_ptr<IVideoDriver> driver;
    // m_driver cannot be null at this point, because the file system was obtained from it. When
    // nobody holds the driver yet, the attributes are created with a null driver.
    if (m_driver->getReferenceCount() > 0)
        driver = m_driver;
    const boost::intrusive_ptr<io::IAttributes> attributes = fileSystem->createEmptyAttributes(driver);
    if (!attributes)
        return false;
    shader->serializeAttributes(attributes.get());
    io::CXMLAttributesWriter writer(xml, true, nullptr);
    return writer.write(attributes.get());
}

boost::intrusive_ptr<IShader> getOrCreateNullShader(IShaderManager* manager, const char* name)
{
    if (!manager)
        return nullptr;
    // Any shader already registered under the name is returned, so repeated calls with one name
    // give the same shader.
    const std::uint16_t existing = manager->getId(name);
    if (existing != IShaderManager::InvalidId)
        return manager->get(existing);
    // The id is needed before registration because the shader stores it when it is built. No other
    // shader may be registered between this call and addShader, or the stored id could differ from
    // the entry's.
    const std::uint16_t id = manager->getNextId();
    if (id == IShaderManager::InvalidId)
        return nullptr;
    boost::intrusive_ptr<IShader> shader(new CNullShader(id, name, manager->getVideoDriver()));
    // If the registration is refused, the local pointer holds the only reference left and releases
    // the new shader on return.
    if (!manager->addShader(shader))
        return nullptr;
    return shader;
}

} // namespace video
} // namespace zanith
