/*
 * Builds a document and resets its records to the factory state, keeping the values that live in
 * two places in step. Create makes the workspace first, since that is the step that can fail, and
 * the constructor then applies the defaults.
 */
#include "document/storage/gallery_document.h"

namespace tamo {

Result<std::unique_ptr<GalleryDocument>> GalleryDocument::Create(std::string installation_folder,
                                                                 std::string output_folder) {
  auto ws = Workspace::Create(std::move(installation_folder), std::move(output_folder));
  if (!ws.ok()) return ws.error();
  return std::make_unique<GalleryDocument>(CreateKey(), std::move(ws.value()));
}

GalleryDocument::GalleryDocument(CreateKey, std::unique_ptr<Workspace> workspace)
    : workspace_(std::move(workspace)) {
  ApplyFactoryDefaults();
}

void GalleryDocument::ApplyFactoryDefaults() {
  // Comes first: it resets the advanced record, and the marker bit is then added to the fresh
  // option bits.
  workspace_->ApplyFactoryDefaults();
  // New galleries keep the pictures' markers, without the location and identifying ones.
  workspace_->advanced().option_bits |= kRetainJpegMarkers;
  extension_ = NewExtensionSettings();
  image_settings_ = DefaultImageSettings(installation_folder());
  // The current format version: the factory record needs no conversion.
  effects_.SetEffectSettings(DefaultEffectSettings(), 5);
  overlays_.objects().clear();
  overlays_.set_selected(-1);
  // After the clearing above, so that the emptied list is the saved state.
  overlays_.MarkSaved();
}

void GalleryDocument::SetBackgroundColor(uint32_t color) {
  workspace_->layout().background_color = color;
  effects_.SetThumbnailBackground(color);
}

PhotoOptions PhotoOptionsOf(const GalleryDocument& doc) {
  PhotoOptions photo;
  photo.auto_orient = doc.extension_settings().auto_orient != 0;
  photo.convert_to_srgb = doc.extension_settings().convert_to_srgb != 0;
  return photo;
}

}  // namespace tamo
