#pragma once

#include "tymp_handlable.h"

namespace tymp {
class DataObj;

// An emitter: one playing instance of a data source. So far it carries what the
// registries need.
class EmitterObj : public Handlable {
public:
    EmitterObj(std::uint64_t id, std::uint32_t slot, DataObj* dataSource) : Handlable(id, slot), m_dataSource(dataSource)
    {
    }

    DataObj* GetDataSource() const { return m_dataSource; }

private:
    DataObj* m_dataSource;
};
}
