#pragma once

#include "tymp_file_interface.h"

#include <string>

namespace tymp {
struct FileInterface::Record {
    std::string fileName; // the full name the file was opened under
    void* handle = nullptr;
    std::int32_t limited = 0; // 1 for a window on an archive's file
};
}
