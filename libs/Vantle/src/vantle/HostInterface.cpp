#include "vantle/HostInterface.h"

#include "brum/FileStream.h"

namespace vantle {

brum::IOStream* HostInterface::openFile(const char* name)
{
    // A stream that does not open is handed back all the same: the caller
    // tells it by IsOpen and destroys it.
    return new brum::FileStream(name, brum::ios::READ);
}

} // namespace vantle
