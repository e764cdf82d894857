// BuildContext: the working record of one build. The build preparation fills it from the
// workspace (settings, title, pictures, navigation records, table strings) before the build
// thread starts; the build driver and the page writers read it and write the per-build fields
// named below. It belongs to the one build that uses it: one thread at a time.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/advanced_settings.h"
#include "document/fixed_text.h"
#include "document/picture_entry.h"
#include "generator/pages/extra_file.h"
#include "generator/pages/navigation_record.h"
#include "generator/pages/table_strings.h"
#include "generator/sizes/picture_sizes.h"

namespace tamo {

struct BuildContext {
  // The build copy of the advanced settings (font size texts filled): page and folder names,
  // naming, templates (full paths), colours, slide show, autorun, link target, options.
  AdvancedSettings settings{};
  // Full path of the output folder, ending in "/".
  std::string output_folder;
  // The installation folder, for the templates folder ("templates/...").
  std::string installation_folder;
  // The gallery title text as typed.
  std::string title;
  // Thumbnails per index page; the driver may change them for "Always one page" during a
  // build and restores them afterwards.
  int rows = 3;
  int columns = 4;
  int gallery_type = 0;  // GalleryType
  bool frames_used = false;
  // No page per picture (thumbnails do not link to image pages); cleared by the driver for a
  // slide show inside the image pages.
  bool no_image_pages = false;
  // Image pages: background image (full path, "" none) and colour ("#RRGGBB" or ""), border
  // colour and width; full-size width, height and JPEG quality.
  std::string image_background_image;
  std::string image_background_color;
  std::string image_border_color;
  int image_border_width = 0;
  int image_width = 0;
  int image_height = 0;
  int image_quality = 80;
  // Highlighted ("rollover") thumbnails are made.
  bool rollover_enabled = false;
  // How many custom texts each picture carries (0-20).
  int custom_text_count = 0;
  NavigationRecord index_navigation;
  NavigationRecord image_navigation;
  TableStrings table_strings;
  // The pictures in gallery order; the build writes names and sizes into them.
  std::vector<PictureEntry*> pictures;
  // Files copied into the output after the pages.
  std::vector<ExtraFile> copy_list;
  // With the link target "original image": the thumbnails link to copies of the originals
  // that the build puts into the gallery (true), or to the files on this computer.
  bool copy_originals = false;
  // The further sizes of images and thumbnails the build writes, and per picture what the
  // pictures stage wrote or kept of them (the pages offer them).
  SizeOptions sizes;
  std::unordered_map<const PictureEntry*, PictureSizes> picture_sizes;

  int picture_count() const { return static_cast<int>(pictures.size()); }

  // The folder of an output role relative to the output folder: its subfolder name when the
  // role is placed in its subfolder and the name is set, else "" (the output folder).
  std::string_view RoleFolder(FolderRoleIndex role) const {
    if (settings.in_subfolder[role] != 1) return {};
    return TextOf(settings.folder_names[role]);
  }
  // The full path of `file` in a folder given relative to the output folder.
  std::string OutputPath(std::string_view folder, std::string_view file) const {
    std::string p = output_folder;
    if (!folder.empty()) p.append(folder).append("/");
    p.append(file);
    return p;
  }
};

}  // namespace tamo
