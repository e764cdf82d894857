// Settings that the stored records have no field for, kept in an extension block after the last
// record of a workspace or settings file. Readers of format 5 stop before the block, so every
// such reader still reads the file; this program's reader takes the entries it knows and skips
// the others. The block is keyed and versioned:
//
//   magic "TPRX", uint8 block version, uint32 entry count, then per entry a uint16 name
//   length, the name (no NUL), a uint32 value length and the value bytes.
//
// Version 1 holds the photo entries (orientation, colour, private markers) and the link to the
// originals; version 2 adds the size entries (extra image widths, thumbnails for dense screens,
// the medium picture). A reader of either version takes the entries it knows whatever the
// version says.
//
// Every setting here is one little-endian int32 named by its settings key. A file without the
// block was written before these settings existed: it gets each setting's "old" value, the
// look that gallery had when it was saved; new documents get the "new" values. To add a
// setting, add a field and a row of kExtensionKeys. Plain data and pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamo {

struct ExtensionSettings {
  // Pictures are turned upright by their EXIF Orientation before the user's quarter turns.
  int32_t auto_orient = 1;
  // Pictures with an embedded colour profile (or the EXIF Adobe RGB marker) are converted to
  // sRGB.
  int32_t convert_to_srgb = 1;
  // With "Retain JPEG Markers": the kept markers lose location and identifying data (GPS,
  // location properties, serial numbers, owner name).
  int32_t remove_private_markers = 1;
  // Thumbnails that link to the original pictures: 1 links to copies of them that the build
  // puts into the gallery's "originals" folder, 0 to the files on this computer ("file://").
  int32_t link_original = 1;
  // The densest screen the full-size images are written for: 1 the one size of the image
  // settings; 2 also up to twice it (never larger than the picture).
  int32_t image_hidpi = 1;
  // Widths between the written sizes, so that every screen finds one close to its need: 1 a
  // half and three quarters of the image; 2 also one and a half times it (with image_hidpi 2).
  int32_t image_extra_widths = 0;
  // The densest screen the thumbnails are written for, 1 to 3: the 2x and 3x thumbnails carry
  // the effects at twice and three times the scale.
  int32_t thumbs_hidpi = 1;
  // The medium picture of the advanced settings' medium group is written.
  int32_t medium_picture = 0;

  bool operator==(const ExtensionSettings&) const = default;
};

struct ExtensionKey {
  std::string_view name;  // the settings key, also the entry's name in the block
  int32_t ExtensionSettings::*field;
  int32_t new_value;  // new documents and the factory settings
  int32_t old_value;  // files written before the setting existed
};

inline constexpr ExtensionKey kExtensionKeys[] = {
    {"image.auto_orient", &ExtensionSettings::auto_orient, 1, 0},
    // Dropping a profile without converting the pixels was plainly wrong: old galleries are
    // converted too.
    {"image.convert_to_srgb", &ExtensionSettings::convert_to_srgb, 1, 1},
    // An old gallery that kept its markers kept all of them.
    {"advanced.retain_jpeg_markers.remove_private", &ExtensionSettings::remove_private_markers, 1,
     0},
    // An old gallery linking to the originals linked to the files on the photographer's disk;
    // copying them would upload full-size originals nobody chose to publish.
    {"advanced.link_original", &ExtensionSettings::link_original, 1, 0},
    // A new gallery writes one size of each picture, as galleries always did; styles ask for
    // more.
    {"image.hidpi", &ExtensionSettings::image_hidpi, 1, 1},
    {"image.extra_widths", &ExtensionSettings::image_extra_widths, 0, 0},
    {"effects.hidpi", &ExtensionSettings::thumbs_hidpi, 1, 1},
    {"advanced.medium_picture", &ExtensionSettings::medium_picture, 0, 0},
};

inline constexpr char kExtensionMagic[4] = {'T', 'P', 'R', 'X'};
inline constexpr uint8_t kExtensionBlockVersion = 2;

// The settings of new documents, and of files without the block.
ExtensionSettings NewExtensionSettings();
ExtensionSettings OldExtensionSettings();

// The whole block.
std::vector<uint8_t> ExtensionBlockBytes(const ExtensionSettings& settings);

// True when `bytes` begin with the block's magic.
bool StartsExtensionBlock(std::span<const uint8_t> bytes);

struct ExtensionBlockRead {
  ExtensionSettings settings;
  std::vector<std::string> warnings;  // entries that were skipped
  size_t size = 0;                    // bytes of the block
};

// Reads a block from the start of `bytes` over `base` (the values of settings the block does
// not name). Nothing when the block is cut short or claims more than it may hold.
std::optional<ExtensionBlockRead> ReadExtensionBlock(std::span<const uint8_t> bytes,
                                                     const ExtensionSettings& base);

}  // namespace tamo
