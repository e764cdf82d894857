// libheif, loaded at the first HEIF or AVIF picture rather than at program start: it pulls in
// the HEVC and AV1 codecs, which would cost every run of the programs their loading time. The
// table is filled once, on whichever thread asks first, and is read-only afterwards; libheif's
// own calls may then be made from any thread.
#pragma once

#include <libheif/heif.h>

#include "platform/result.h"
#include "platform/shared_library.h"

namespace tamo {

struct HeifApi {
  SharedLibrary library;
  decltype(&::heif_context_alloc) context_alloc = nullptr;
  decltype(&::heif_context_free) context_free = nullptr;
  decltype(&::heif_context_set_maximum_image_size_limit) set_maximum_image_size_limit = nullptr;
  decltype(&::heif_context_read_from_memory_without_copy) read_from_memory = nullptr;
  decltype(&::heif_context_get_primary_image_handle) get_primary_image_handle = nullptr;
  decltype(&::heif_image_handle_release) handle_release = nullptr;
  decltype(&::heif_image_handle_get_width) handle_width = nullptr;
  decltype(&::heif_image_handle_get_height) handle_height = nullptr;
  decltype(&::heif_image_handle_get_list_of_metadata_block_IDs) metadata_ids = nullptr;
  decltype(&::heif_image_handle_get_metadata_size) metadata_size = nullptr;
  decltype(&::heif_image_handle_get_metadata) metadata = nullptr;
  decltype(&::heif_image_handle_get_color_profile_type) color_profile_type = nullptr;
  decltype(&::heif_image_handle_get_raw_color_profile_size) raw_color_profile_size = nullptr;
  decltype(&::heif_image_handle_get_raw_color_profile) raw_color_profile = nullptr;
  decltype(&::heif_image_handle_get_nclx_color_profile) nclx_profile = nullptr;
  decltype(&::heif_nclx_color_profile_free) nclx_free = nullptr;
  decltype(&::heif_decoding_options_alloc) options_alloc = nullptr;
  decltype(&::heif_decoding_options_free) options_free = nullptr;
  decltype(&::heif_decode_image) decode_image = nullptr;
  decltype(&::heif_image_get_plane_readonly) plane = nullptr;
  decltype(&::heif_image_get_width) image_width = nullptr;
  decltype(&::heif_image_get_height) image_height = nullptr;
  decltype(&::heif_image_release) image_release = nullptr;
};

// The loaded library, or why it could not be loaded.
const Result<HeifApi>& Heif();

}  // namespace tamo
