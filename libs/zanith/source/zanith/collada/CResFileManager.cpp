#include "zanith/collada/CResFileManager.h"

namespace zanith {
namespace collada {

CResFileManager* CResFileManager::Inst = nullptr;

CResFileManager::CResFileManager(IDevice* device) : m_device(device) { Inst = this; }

CResFileManager::~CResFileManager()
{
    if (Inst == this)
        Inst = nullptr;
}

} // namespace collada
} // namespace zanith
