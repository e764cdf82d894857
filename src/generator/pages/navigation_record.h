// NavigationRecord: the navigation buttons of one page kind (index pages or image pages)
// turned into HTML once before a build, and PrepareNavigationRecord, which makes it from a
// NavigationSetup and lists the button images the build copies into its graphics folder.
// Plain values; the preparation runs on the thread that prepares the build.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "document/navigation_setup.h"
#include "generator/pages/extra_file.h"

namespace tamo {

inline constexpr int kPlayButtonSlot = kButtonPlay;

struct NavigationRecord {
  // Per button: "" when not used, the label when text-only, else an image element.
  std::array<std::string, kNavigationButtonCount> html;
  std::array<int, kNavigationButtonCount> width{};   // 0 when text-only or unreadable
  std::array<int, kNavigationButtonCount> height{};  //
  bool text_only = false;
  InapplicableButtonMode mode = kInapplicableShowAll;
  int placement = kPlacementTop;  // NavigationPlacement
  std::string play_image;         // link path of the play button image
  std::string pause_image;        //
  std::string play_label;
  std::string pause_label;
};

// Reads the pixel size of an image file; false when it cannot be read.
using ImageSizeReader = std::function<bool(const std::string& path, int* width, int* height)>;

// Makes the record of `setup`. `link_prefix` is the link from the page kind's folder to the
// graphics folder followed by "/" ("" when graphics is the output folder and the pages lie
// there too); `graphics_subfolder` is the copy target ("" for the output folder). Appends one
// copy-list entry per button, renaming a button whose base name is already taken in the list
// by another file or other colour values (play.gif, play2.gif, ...).
NavigationRecord PrepareNavigationRecord(const NavigationSetup& setup, std::string_view link_prefix,
                                         std::string_view graphics_subfolder,
                                         std::vector<ExtraFile>& copy_list,
                                         const ImageSizeReader& read_size);

}  // namespace tamo
