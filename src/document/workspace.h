// Workspace: the open document — the settings records with their copy-out and copy-in, the
// picture list, the output folder, the gallery title, the custom-text count, the workspace
// path and the change flags — together with the notification queue the front end drains. One
// object per open document; nothing of it is process-wide. The records, title, output folder
// and path belong to the user interface thread; the picture list and the flags may be used from
// any thread, as their headers say.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "document/advanced_settings.h"
#include "document/change_flags.h"
#include "document/gallery_layout.h"
#include "document/notifications.h"
#include "document/picture_list.h"
#include "document/preferences.h"
#include "platform/result.h"

namespace tamo {

inline constexpr int kMaxCustomTextCount = kMaxCustomTexts;
// The output folder box holds at most this many characters.
inline constexpr size_t kMaxOutputFolderLength = 259;

class Workspace {
 public:
  // A workspace with every record at its factory defaults, no pictures, the title
  // "My Gallery" and `output_folder` (at start-up the platform's default output folder).
  // Fails when the installation folder or the output folder is too long for the records.
  static Result<std::unique_ptr<Workspace>> Create(std::string installation_folder,
                                                   std::string output_folder);
  struct CreateKey {
   private:
    CreateKey() = default;
    friend class Workspace;
  };
  // Use Create().
  Workspace(CreateKey, std::string installation_folder, std::string output_folder);
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const std::string& installation_folder() const { return installation_folder_; }

  // The records as the editors hold them.
  GalleryLayout& layout() { return layout_; }
  const GalleryLayout& layout() const { return layout_; }
  AdvancedSettings& advanced() { return advanced_; }
  const AdvancedSettings& advanced() const { return advanced_; }
  Preferences& preferences() { return preferences_; }
  const Preferences& preferences() const { return preferences_; }
  // The imaging and publishing records join the workspace here, beside the records above:
  // ImageSettings (imaging/resize), EffectSettings with its own lock (imaging/effects), the
  // overlay list (imaging/overlay) and FtpSettings (publish).

  PictureList& pictures() { return pictures_; }
  const PictureList& pictures() const { return pictures_; }
  NotificationSink& notifications() { return notifications_; }
  ChangeFlags& flags() { return flags_; }
  const ChangeFlags& flags() const { return flags_; }

  // Layout, advanced settings and preferences at their factory defaults (start-up); clears
  // SettingsModified.
  void ApplyFactoryDefaults();
  // "New Workspace": no pictures, no workspace path, the title "My Gallery", no custom texts;
  // the output folder stays. Loading the default style is the caller's next step.
  void NewWorkspace();

  // Copy-out of the layout for saving (button paths in stored form); the copy also becomes
  // the last stored layout that change detection compares with.
  GalleryLayout CopyOutLayout();
  // Copy-in from a file of format `version`; see CopyInGalleryLayout. The layout title is
  // not the workspace title: the document loader decides which title the workspace keeps.
  Status CopyInLayout(std::span<const uint8_t> bytes, int version);
  // True when the layout differs from the one last stored or loaded.
  bool LayoutChanged() const;
  // The layout as it is becomes the last stored one (after the loader has corrected it).
  void MarkLayoutStored() { last_stored_layout_ = layout_; }

  // Copy-out of the advanced settings for saving; clears SettingsModified.
  AdvancedSettings CopyOutAdvanced();
  // Copy-in from a stored chunk (see CopyInAdvancedSettings); clears SettingsModified.
  Status CopyInAdvanced(std::span<const uint8_t> bytes);
  // "Restore defaults" of the advanced record; clears SettingsModified.
  void ResetAdvanced();

  // The full gallery title, of any length. Setting it also puts as much as fits (whole UTF-8
  // characters) into the layout record.
  const std::string& title() const { return title_; }
  void SetTitle(std::string title);

  // The text of the output folder box. Fails (and keeps the old one) for a text longer than
  // kMaxOutputFolderLength; a different folder makes the next changed-only build a full one.
  const std::string& output_folder() const { return output_folder_; }
  Status SetOutputFolder(std::string folder);

  // How many custom texts each picture carries (0-20).
  int custom_text_count() const { return custom_text_count_; }
  // Clamped to 0-20.
  void SetCustomTextCount(int count);
  // "<Add New Custom Text>": one more, up to 20.
  void AddCustomText();

  // The path of the workspace file; empty when the workspace has not been saved or loaded.
  const std::string& workspace_path() const { return workspace_path_; }
  void SetWorkspacePath(std::string path) { workspace_path_ = std::move(path); }

 private:
  const std::string installation_folder_;
  NotificationSink notifications_;
  ChangeFlags flags_;
  GalleryLayout layout_;
  GalleryLayout last_stored_layout_;
  AdvancedSettings advanced_;
  Preferences preferences_;
  PictureList pictures_;
  std::string output_folder_;
  std::string title_;
  int custom_text_count_ = 0;
  std::string workspace_path_;
};

}  // namespace tamo
