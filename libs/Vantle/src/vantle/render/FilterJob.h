#pragma once

#include "vantle/render/ImageView.h"

namespace vantle {

struct FilterRecord;

// One software filter run: the record (not owned) and the two views. The
// passes exchange the views between them; when applyFilter returns the
// destination view holds the result.
struct FilterJob
{
    const FilterRecord* filter = nullptr;
    ImageView source;
    ImageView destination;
};

} // namespace vantle
