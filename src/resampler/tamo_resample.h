// The exports of libtamoresample.so, the separate resampling library that the program loads
// from "bitmaps.dat". A context is made for one (source size, target size, 4 bytes per pixel)
// combination and holds its own weight tables and scratch rows, so several threads may each run
// their own init / resize / close sequence at the same time; one context serves one thread at a
// time.
//
// Pixels are 4 bytes each with no row padding (stride 4 * width). The filter is a Lanczos-3
// window whose support widens with the reduction, so downscales average every source pixel and
// upscales interpolate; all four bytes of every target pixel are filtered and written. Weights
// are 14-bit fixed point and sum exactly to one per target pixel, so a solid colour stays solid.
#pragma once

#include <cstdint>

extern "C" {

// Makes a context in *context. Returns 0, -1 for sizes below 1 or a pixel size other than 4,
// -2 when memory runs out.
int resize_init(int src_width, int src_height, int dst_width, int dst_height, int bytes_per_pixel,
                void** context);

// Resamples `src` into `dst` with the sizes given to resize_init. The heights passed here may be
// those sizes or the same rounded down to even; every row of the context's target height is
// written either way. Returns 0, or -1 when the sizes do not belong to the context.
// Requires: src holds src_width x (context source height) pixels and dst room for the target.
int resize(void* context, const uint8_t* src, uint8_t* dst, int src_width, int src_height,
           int dst_width, int dst_height, int bytes_per_pixel);

// Frees a context (null is allowed).
void resize_close(void* context);

// The weight table of one axis (0 horizontal, 1 vertical): for target index i, weights
// weights[i * (*stride)] ... of count[i] source pixels starting at first[i], in 1/16384 units.
// Returns the number of target positions, or -1 for a bad axis or context.
int resize_get_tabs(void* context, int axis, const int32_t** first, const int32_t** count,
                    const int16_t** weights, int* stride);
}
