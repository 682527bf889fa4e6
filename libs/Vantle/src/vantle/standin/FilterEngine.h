#pragma once

namespace vantle {

// The renderer's filter engine: while one exists, filters are applied to
// whole layers and text draws no filter emulation of its own. Only its
// instance pointer is known yet (null: no engine).
class FilterEngine
{
public:
    static FilterEngine* s_instance;
};

} // namespace vantle
