/*
 * Judges a name by its text alone, without asking the file system.
 */
#include "zanith/io/contentName.h"

#include <cctype>
#include <cstring>

namespace zanith {
namespace io {

bool isContainedName(const char* name)
{
    if (!name || !*name || name[0] == '/' || name[0] == '\\')
        return false;
    if (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return false;
    int depth = 0;
    const char* part = name;
    while (*part) {
        std::size_t length = std::strcspn(part, "/\\");
        if (length == 2 && part[0] == '.' && part[1] == '.') {
            // Tested at every step, since the final depth can hide a climb: "../a" would end at 0
            // but fails here at -1, while "a/../b" runs 1, 0, 1.
            if (--depth < 0)
                return false;
        } else if (length > 0 && !(length == 1 && part[0] == '.')) {
            ++depth;
        }
        part += length;
        if (*part)
            ++part;
    }
    return true;
}

} // namespace io
} // namespace zanith
