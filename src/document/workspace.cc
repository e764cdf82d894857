/*
 * Keeps the settings records, title, output folder and custom text count of one open document in
 * step with its change flags. Create checks the folders before construction, since the constructor
 * has no way to return an error. Copy-out and copy-in move records to and from their stored form,
 * and for the layout they also refresh the snapshot that LayoutChanged compares with.
 */
#include "document/workspace.h"

#include "document/fixed_text.h"
#include "document/installation_layout.h"
#include "document/record_bytes.h"

namespace tamo {

namespace {

// The longest prefix of `text` of at most `limit` bytes that does not split a UTF-8 character.
std::string_view CutToCharacters(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  // text[end] is the first byte dropped; while it is a continuation byte the cut moves back. With
  // limit 4 and "abc" plus a two-byte character, text[4] is a continuation byte, so 3 bytes
  // remain.
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

Result<std::unique_ptr<Workspace>> Workspace::Create(std::string installation_folder,
                                                     std::string output_folder) {
  if (Status s = CheckInstallationFolder(installation_folder); !s.ok()) return s.error();
  if (output_folder.size() > kMaxOutputFolderLength) {
    return Error{"output folder path too long: " + output_folder};
  }
  return std::make_unique<Workspace>(CreateKey(), std::move(installation_folder),
                                     std::move(output_folder));
}

// pictures_ is given the addresses of notifications_ and flags_, so both must stay declared before
// it in the class.
Workspace::Workspace(CreateKey, std::string installation_folder, std::string output_folder)
    : installation_folder_(std::move(installation_folder)),
      pictures_(&notifications_, &flags_),
      output_folder_(std::move(output_folder)) {
  ApplyFactoryDefaults();
  last_stored_layout_ = layout_;
  title_ = std::string(kDefaultGalleryTitle);
}

void Workspace::ApplyFactoryDefaults() {
  layout_ = DefaultGalleryLayout(installation_folder_);
  advanced_ = FactoryAdvancedSettings(installation_folder_);
  preferences_ = FactoryPreferences();
  flags_.settings_modified = false;
}

// SetTitle changes the layout record but not its snapshot, so LayoutChanged can report true
// afterwards.
void Workspace::NewWorkspace() {
  pictures_.ClearPictures();
  workspace_path_.clear();
  SetTitle(std::string(kDefaultGalleryTitle));
  custom_text_count_ = 0;
  flags_.settings_modified = false;
  flags_.SetFullRebuildNeeded();
}

// The count is refreshed first so that the snapshot and the returned copy agree on it. The
// snapshot takes layout_ itself, not the converted copy, because LayoutChanged compares it with
// layout_.
GalleryLayout Workspace::CopyOutLayout() {
  layout_.picture_count = pictures_.count();
  last_stored_layout_ = layout_;
  return CopyOutGalleryLayout(layout_, installation_folder_);
}

Status Workspace::CopyInLayout(std::span<const uint8_t> bytes, int version) {
  Status s = CopyInGalleryLayout(bytes, version, installation_folder_, &layout_);
  // Taken even when the copy-in failed, so whatever it left in layout_ counts as unchanged.
  last_stored_layout_ = layout_;
  return s;
}

bool Workspace::LayoutChanged() const { return !SameRecordBytes(layout_, last_stored_layout_); }

AdvancedSettings Workspace::CopyOutAdvanced() {
  flags_.settings_modified = false;
  return CopyOutAdvancedSettings(advanced_, installation_folder_);
}

Status Workspace::CopyInAdvanced(std::span<const uint8_t> bytes) {
  Status s = CopyInAdvancedSettings(bytes, installation_folder_, &advanced_);
  // A chunk of a size outside these bounds, both inclusive, leaves the modified flag as it was.
  bool read = bytes.size() >= kFontSizeIndexBytes && bytes.size() <= kAdvancedSettingsSize;
  if (read) flags_.settings_modified = false;
  return s;
}

void Workspace::ResetAdvanced() {
  advanced_ = FactoryAdvancedSettings(installation_folder_);
  flags_.settings_modified = false;
}

void Workspace::SetTitle(std::string title) {
  title_ = std::move(title);
  SetText(layout_.title, CutToCharacters(title_, sizeof layout_.title - 1));
}

Status Workspace::SetOutputFolder(std::string folder) {
  if (folder.size() > kMaxOutputFolderLength) {
    return Error{"output folder path too long: " + folder};
  }
  if (folder != output_folder_) {
    output_folder_ = std::move(folder);
    flags_.SetFullRebuildNeeded();
  }
  return Status::Ok();
}

void Workspace::SetCustomTextCount(int count) {
  custom_text_count_ = count < 0 ? 0 : (count > kMaxCustomTextCount ? kMaxCustomTextCount : count);
}

void Workspace::AddCustomText() { SetCustomTextCount(custom_text_count_ + 1); }

}  // namespace tamo
