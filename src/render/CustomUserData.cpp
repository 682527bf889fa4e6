/*
 * Plain, non-atomic reference counting that ends in self-deletion.
 */
#include "render/CustomUserData.h"

void CustomUserData::grab()
{
    ++m_references;
}

void CustomUserData::drop()
{
    // A drop without any grab takes the count from 0 to -1 and deletes too.
    if (--m_references <= 0)
        delete this;
}
