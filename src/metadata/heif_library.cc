#include "metadata/heif_library.h"

#include <utility>

namespace tamo {
namespace {

Result<HeifApi> LoadHeifApi() {
  // Kept mapped to the end: decodes on other threads may still run while the process exits.
  Result<SharedLibrary> library =
      SharedLibrary::Open(TAMO_LIBHEIF_SONAME, SharedLibrary::Unload::kNever);
  if (!library) return library.error();
  HeifApi api{std::move(library.value())};
  SymbolBinder bind(api.library);
  bind(api.context_alloc, "heif_context_alloc")(api.context_free, "heif_context_free");
  bind(api.set_maximum_image_size_limit, "heif_context_set_maximum_image_size_limit");
  bind(api.read_from_memory, "heif_context_read_from_memory_without_copy");
  bind(api.get_primary_image_handle, "heif_context_get_primary_image_handle");
  bind(api.handle_release, "heif_image_handle_release");
  bind(api.handle_width, "heif_image_handle_get_width")(api.handle_height,
                                                        "heif_image_handle_get_height");
  bind(api.metadata_ids, "heif_image_handle_get_list_of_metadata_block_IDs");
  bind(api.metadata_size, "heif_image_handle_get_metadata_size");
  bind(api.metadata, "heif_image_handle_get_metadata");
  bind(api.color_profile_type, "heif_image_handle_get_color_profile_type");
  bind(api.raw_color_profile_size, "heif_image_handle_get_raw_color_profile_size");
  bind(api.raw_color_profile, "heif_image_handle_get_raw_color_profile");
  bind(api.nclx_profile, "heif_image_handle_get_nclx_color_profile")(
      api.nclx_free, "heif_nclx_color_profile_free");
  bind(api.options_alloc, "heif_decoding_options_alloc")(api.options_free,
                                                         "heif_decoding_options_free");
  bind(api.decode_image, "heif_decode_image")(api.plane, "heif_image_get_plane_readonly");
  bind(api.image_width, "heif_image_get_width")(api.image_height, "heif_image_get_height");
  bind(api.image_release, "heif_image_release");
  if (!bind.status()) return bind.status().error();
  return api;
}

}  // namespace

const Result<HeifApi>& Heif() {
  static const Result<HeifApi> api = LoadHeifApi();
  return api;
}

}  // namespace tamo
