// The settings key table: every stored setting of a document under one stable, documented
// name ("layout.rows", "image.quality", "effects.normal.shadow.blur", "overlay.1.text", ...)
// with its type, factory default and meaning. One table drives `tamo-cli show`, `set`,
// `build --set` and `--set-list`. Values are numbers, texts, "#RRGGBB" colours and choice
// names; a bad key or value is one error and changes nothing. Per-overlay keys are
// "overlay.N.<field>" with N counted from 1; setting a field of overlay count + 1 adds a new
// overlay. Call on the thread that owns the document.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/storage/gallery_document.h"
#include "platform/result.h"

namespace tamo {

struct SettingInfo {
  std::string name;           // overlay keys are listed as "overlay.N.<field>"
  std::string type;           // "integer 1-100", "0|1", "#RRGGBB", "text (up to 255 bytes)", ...
  std::string default_value;  // the factory default (per-overlay keys: a new text overlay's)
  std::string meaning;
};

// Sets one setting from its text value. Fails, changing nothing, for an unknown key or a value
// the key does not take; the message names the key and what it takes.
Status SetSetting(GalleryDocument& doc, std::string_view key, std::string_view value);

// "KEY=VALUE" as the command line takes it; see SetSetting.
Status ApplySettingAssignment(GalleryDocument& doc, std::string_view assignment);

// The current value of a setting as SetSetting takes it back; fails for an unknown key.
Result<std::string> GetSetting(const GalleryDocument& doc, std::string_view key);

// Every key with its type, factory default and meaning, in table order. The defaults come
// from a factory document of this installation.
// Requires: the installation folder is short enough for the records.
std::vector<SettingInfo> ListSettings(std::string_view installation_folder);

// Every key with its current value, in table order; the overlay keys once per overlay.
std::vector<std::pair<std::string, std::string>> CurrentSettings(const GalleryDocument& doc);

}  // namespace tamo
