#include "zanith/io/archiveNames.h"

#include "zanith/core/makeLower.h"

namespace zanith {
namespace io {

void splitArchiveName(std::string& storedName, bool ignoreCase, bool ignorePaths, std::string& lookupName,
                      std::string& dirPath)
{
    lookupName.clear();
    dirPath.clear();
    if (storedName.empty())
        return;
    if (ignoreCase)
        core::makeLower(storedName);
    const std::string::size_type slash = storedName.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        lookupName = storedName;
    } else {
        lookupName = storedName.substr(slash + 1);
        dirPath = storedName.substr(0, slash + 1);
    }
    if (!ignorePaths)
        lookupName = storedName;
}

std::string makeArchiveLookupKey(const char* query, bool ignoreCase, bool ignorePaths)
{
    std::string key = query ? query : "";
    if (ignoreCase)
        core::makeLower(key);
    if (ignorePaths) {
        const std::string::size_type slash = key.find_last_of("/\\");
        if (slash != std::string::npos && slash != 0)
            key.erase(0, slash + 1);
    }
    return key;
}

} // namespace io
} // namespace zanith
