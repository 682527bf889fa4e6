#include "vantle/HostInterface.h"

#include "vantle/core/log.h"
#include "vantle/player/loadIntoTarget.h"

#include "brum/Console.h"
#include "brum/FileStream.h"

namespace vantle {

brum::IOStream* HostInterface::openFile(const char* name)
{
    if (!name || !isContainedPath(name)) {
        logError("error: refused file name '%s'\n", name ? name : "");
        return nullptr;
    }
    // A stream that does not open is handed back all the same: the caller
    // tells it by IsOpen and destroys it.
    return new brum::FileStream(name, brum::ios::READ);
}

bool HostInterface::findFont(const FontRequest& request, FontFileInfo* info)
{
    FontFile file;
    if (!getFontFile(request.name, &file))
        return false;
    info->fileName = file.fileName;
    return true;
}

void HostInterface::log(int, const char* text)
{
    brum::Print("%s", text);
}

} // namespace vantle
