#include "zanith/collada/addEffects.h"

#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/SEffectSource.h"
#include "zanith/core/ProcessBuffer.h"
#include "zanith/io/contentName.h"
#include "zanith/os/Printer.h"

#include <cstring>
#include <memory>
#include <string>

namespace zanith {
namespace collada {

namespace {

struct ProcessBufferRelease
{
    void operator()(char* block) const { core::releaseProcessBuffer(block); }
};

} // namespace

bool addEffects(SEffectSourceList& list, const char* reference)
{
    const char* text = reference ? reference : "";
    const char* hash = std::strchr(text, '#');
    const char* effectName = hash ? hash + 1 : nullptr;

    // The file part is copied out of the reference into scratch memory; a
    // thread without scratch memory keeps it in an ordinary string.
    std::unique_ptr<char, ProcessBufferRelease> block;
    std::string ordinary;
    const char* fileName = nullptr;
    if (!hash) {
        fileName = text;
    } else if (hash != text) {
        const std::size_t length = static_cast<std::size_t>(hash - text);
        block.reset(static_cast<char*>(core::allocProcessBuffer(static_cast<std::uint32_t>(length + 1))));
        if (block) {
            std::memcpy(block.get(), text, length);
            block.get()[length] = '\0';
            fileName = block.get();
        } else {
            ordinary.assign(text, length);
            fileName = ordinary.c_str();
        }
    }

    CColladaDatabase database((boost::intrusive_ptr<CResFile>()));
    if (fileName) {
        // A name that leaves the data folders counts as a file that is not there.
        if (!io::isContainedName(fileName))
            os::Printer::logf(3, "Scene database name refused: %s", fileName);
        else
            database = CColladaDatabase(fileName, nullptr);
        if (!database.getResFile()) {
            os::Printer::log("effect file not file", fileName, 3);
            return false;
        }
    } else {
        // "#name" resolves against the material's own database, the list's
        // first entry; without one there is nothing to search.
        if (list.empty()) {
            os::Printer::log("effect reference without a material effect to resolve it", effectName, 3);
            return false;
        }
        database = list.front().Database;
    }

    if (effectName) {
        const res::SRecord effect = database.findEffect(effectName);
        if (!effect) {
            const std::string message =
                std::string("effect not found in ") + (database.getResFile() ? database.getResFile()->getPath() : "");
            os::Printer::log(message.c_str(), effectName, 3);
            return false;
        }
        list.push_back(SEffectSource{database, effect});
        return true;
    }

    const std::uint32_t count = database.getEffectCount();
    for (std::uint32_t i = 0; i < count; ++i)
        list.push_back(SEffectSource{database, database.getEffect(i)});
    return true;
}

} // namespace collada
} // namespace zanith
