// GalleryDocument: the whole open document — the core Workspace (document records, picture
// list, output folder, title, custom-text count, flags) together with the records that live
// in imaging and publishing: the full-size ImageSettings with its per-kind build copies, the
// live thumbnail EffectSettings, the overlay list with its expansion cache, and the
// FtpSettings. Front ends own one per open document; the files, the key table and the build
// work on it. The records belong to the thread that owns the document (the user interface
// thread, or tamo-cli's main thread); the effect settings and the picture list may be used
// from any thread, as their own headers say.
#pragma once

#include <memory>
#include <string>

#include "document/storage/extension_settings.h"
#include "document/workspace.h"
#include "imaging/effects/live_effect_settings.h"
#include "imaging/overlay/overlay_object.h"
#include "imaging/overlay/overlays.h"
#include "imaging/photo/photo_loader.h"
#include "imaging/resize/image_settings.h"
#include "platform/result.h"
#include "publish/ftp_settings.h"

namespace tamo {

class GalleryDocument {
 public:
  // A document with every record at its factory defaults, no pictures, no overlays, an empty
  // FtpSettings, the title "My Gallery" and `output_folder`.
  // Fails when either folder is too long for the records.
  static Result<std::unique_ptr<GalleryDocument>> Create(std::string installation_folder,
                                                         std::string output_folder);
  struct CreateKey {
   private:
    CreateKey() = default;
    friend class GalleryDocument;
  };
  // Use Create().
  GalleryDocument(CreateKey, std::unique_ptr<Workspace> workspace);
  GalleryDocument(const GalleryDocument&) = delete;
  GalleryDocument& operator=(const GalleryDocument&) = delete;

  const std::string& installation_folder() const { return workspace_->installation_folder(); }

  Workspace& workspace() { return *workspace_; }
  const Workspace& workspace() const { return *workspace_; }
  ImageSettings& image_settings() { return image_settings_; }
  const ImageSettings& image_settings() const { return image_settings_; }
  // The image settings values of the last successful build of each kind.
  ImageBuildSnapshots& image_snapshots() { return image_snapshots_; }
  LiveEffectSettings& effects() { return effects_; }
  const LiveEffectSettings& effects() const { return effects_; }
  OverlayList& overlays() { return overlays_; }
  const OverlayList& overlays() const { return overlays_; }
  OverlayExpansionCache& overlay_cache() { return overlay_cache_; }
  FtpSettings& ftp() { return ftp_; }
  const FtpSettings& ftp() const { return ftp_; }
  // The settings stored in the files' extension block.
  ExtensionSettings& extension_settings() { return extension_; }
  const ExtensionSettings& extension_settings() const { return extension_; }

  // Every settings record at its factory defaults (what fd.gs holds): layout, advanced
  // settings (markers kept, without the private ones), preferences, image settings, effects,
  // the extension settings' new values, no overlays. Pictures, output folder,
  // title, FtpSettings and custom texts stay. Clears SettingsModified.
  void ApplyFactoryDefaults();

  // The background colour of the index pages lives twice, in the layout and in the effects;
  // sets both.
  void SetBackgroundColor(uint32_t color);

 private:
  std::unique_ptr<Workspace> workspace_;
  ImageSettings image_settings_;
  ImageBuildSnapshots image_snapshots_;
  LiveEffectSettings effects_;
  OverlayList overlays_;
  OverlayExpansionCache overlay_cache_;
  FtpSettings ftp_;
  ExtensionSettings extension_;
};

// How the document's pictures are decoded for showing and building: upright and in sRGB as its
// extension settings say (no transforms: the caller gives its own).
PhotoOptions PhotoOptionsOf(const GalleryDocument& doc);

}  // namespace tamo
