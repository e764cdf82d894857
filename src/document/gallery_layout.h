// GalleryLayout: what the gallery editor shows about the index pages (rows, columns, gallery
// type, background colour, index-page navigation, title), as the stored 4556-byte record, with
// its factory defaults and its copy-out and copy-in (which reads every earlier format
// version). Plain values and pure functions; any thread, though the record itself belongs to
// the user interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "document/navigation_setup.h"
#include "platform/result.h"

namespace tamo {

inline constexpr size_t kGalleryLayoutSize = 4556;
// The record of format versions 1 and 2.
inline constexpr size_t kOldGalleryLayoutSize = 2908;

enum GalleryType : int32_t {
  kGalleryTable = 0,
  kGalleryLeftFrame = 1,
  kGalleryTopFrame = 2,
  kGalleryBottomFrame = 3,
};

inline constexpr std::string_view kGalleryTypeNames[] = {"Table", "Left frame", "Top frame",
                                                         "Bottom frame"};
inline constexpr uint32_t kDefaultBackgroundColor = 0xF2ECEC;  // 0x00BBGGRR
inline constexpr std::string_view kDefaultGalleryTitle = "My Gallery";

struct GalleryLayout {
  int32_t rows;
  int32_t columns;
  int32_t gallery_type;       // GalleryType
  uint32_t background_color;  // 0x00BBGGRR; kept equal to the effects' background colour
  int32_t legacy_placement;   // written as 0; read from format versions 1-3 only
  int32_t first_picture;      // of the editor's current page when taken; not used on loading
  int32_t picture_count;      // when taken; not used on loading
  NavigationSetup navigation;
  char title[256];  // as typed, cut to fit; the full title is kept with the workspace
};

static_assert(sizeof(GalleryLayout) == kGalleryLayoutSize);
static_assert(offsetof(GalleryLayout, rows) == 0);
static_assert(offsetof(GalleryLayout, columns) == 4);
static_assert(offsetof(GalleryLayout, gallery_type) == 8);
static_assert(offsetof(GalleryLayout, background_color) == 12);
static_assert(offsetof(GalleryLayout, legacy_placement) == 16);
static_assert(offsetof(GalleryLayout, first_picture) == 20);
static_assert(offsetof(GalleryLayout, picture_count) == 24);
static_assert(offsetof(GalleryLayout, navigation) == 28);
static_assert(offsetof(GalleryLayout, title) == 4300);

// A new workspace's layout: 3 rows, 4 columns, table, #ECECF2, default navigation, "My Gallery".
// Requires: CheckInstallationFolder(installation_folder) passed.
GalleryLayout DefaultGalleryLayout(std::string_view installation_folder);

// The record as stored: button paths in installation-folder form, legacy placement 0.
GalleryLayout CopyOutGalleryLayout(const GalleryLayout& layout,
                                   std::string_view installation_folder);

// The record from a file of format version `version` (1-5), `bytes` being its layout chunk
// (at most kGalleryLayoutSize; a shorter chunk reads as zero-filled). Versions 1-2 hold the
// 2908-byte record with the five-button navigation; versions below 4 keep the placement at
// offset 16. Button paths are expanded under this installation.
// Fails for a chunk longer than the record (the file is invalid, `*layout` is untouched) and
// when an expanded button path does not fit (the record is read, that path left stored).
Status CopyInGalleryLayout(std::span<const uint8_t> bytes, int version,
                           std::string_view installation_folder, GalleryLayout* layout);

}  // namespace tamo
