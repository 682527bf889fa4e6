#pragma once

#include "vantle/render/FilterJob.h"

#include <cstdint>

namespace vantle {

// The largest blur radius the passes take: the kernel table holds
// 2 x 127 + 1 weights. Larger blur sizes are clamped to it.
constexpr std::int32_t kMaxBlurRadius = 127;

// Applies the job's filter to its source view; afterwards the job's
// destination view holds the result (which may be the source's memory: the
// passes exchange the views). Only blur records filter; for other kinds, and
// when the views differ in size or are not one-byte images, no pass runs
// (a mismatch is logged) and the destination view is the source.
void applyFilter(FilterJob& job);

// One Gaussian blur pass of the filter's blur x (blur y) from the source
// view into the destination view. Taps outside the window are skipped and
// the others keep their weights, so edges fade towards zero; sums truncate
// to bytes. Nothing is written unless twice the blur size is at least 1.
void blurHorizontal(FilterJob& job);
void blurVertical(FilterJob& job);

// Writes the 2 x radius + 1 weights of a Gaussian with sigma = radius / 2,
// summing to 1; radius 0 gives the single weight 1.
void makeGaussianKernel(float* weights, std::int32_t radius);

// Copies the source window's rows (width x bytes-per-pixel bytes each) to
// the destination window; windows of different sizes copy nothing.
void copyView(const ImageView& source, const ImageView& destination);

} // namespace vantle
