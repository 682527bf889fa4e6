#include "kolvane/RequestBase.h"

namespace kolvane {

Result RequestBase::SetLibrary(webmoor::Webmoor* library)
{
    m_library = library;
    return kSuccess;
}

} // namespace kolvane
