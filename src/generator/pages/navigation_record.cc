/*
 * Turns a button setup into ready-made HTML and, in the same loop, appends the matching copy-list
 * entries, so the image name in the HTML and the name of the copied file come from one decision.
 * UniqueTargetName checks against the list as it stands, so an entry must be appended before the
 * next button's name is chosen.
 */
#include "generator/pages/navigation_record.h"

#include "document/fixed_text.h"
#include "platform/paths.h"

namespace tamo {
namespace {

// The colour values belong to the identity: one source recoloured in two ways makes two output
// files, which need two names.
bool SameFile(const ExtraFile& a, const ExtraFile& b) {
  return a.source == b.source && a.hue == b.hue && a.saturation == b.saturation &&
         a.lightness == b.lightness;
}

// A target name that no earlier entry uses for a different file.
std::string UniqueTargetName(const std::vector<ExtraFile>& list, const ExtraFile& entry,
                             std::string name) {
  int n = 2;
  bool clash = true;
  while (clash) {
    clash = false;
    for (const ExtraFile& other : list) {
      if (other.target_name == name && !SameFile(other, entry)) {
        // The number goes onto the current name, so with "play" and "play2" both taken by other
        // files the result is "play23". The scan then starts over, because the new name may match
        // an entry already passed.
        name += std::to_string(n++);
        clash = true;
        break;
      }
    }
  }
  return name;
}

}  // namespace

NavigationRecord PrepareNavigationRecord(const NavigationSetup& setup, std::string_view link_prefix,
                                         std::string_view graphics_subfolder,
                                         std::vector<ExtraFile>& copy_list,
                                         const ImageSizeReader& read_size) {
  NavigationRecord rec;
  rec.text_only = (setup.bits & kNavigationTextOnly) != 0;
  rec.mode = InapplicableModeOf(setup.bits);
  rec.placement = setup.placement;
  for (int k = 0; k < kNavigationButtonCount; ++k) {
    std::string_view source = TextOf(setup.image[k]);
    std::string_view label = TextOf(setup.text[k]);
    ExtraFile entry;
    entry.source = std::string(source);
    entry.recolour = HasColorCorrection(setup);
    entry.hue = setup.hue;
    entry.saturation = setup.saturation;
    entry.lightness = setup.lightness;
    entry.target_subfolder = std::string(graphics_subfolder);
    entry.target_name = UniqueTargetName(copy_list, entry, std::string(StemOf(source)));
    std::string image_link =
        std::string(link_prefix) + entry.target_name + std::string(ExtensionOf(source));
    copy_list.push_back(entry);

    int w = 0;
    int h = 0;
    // Both sizes are reset on failure, since the reader may have written one of them before giving
    // up; an empty reader counts as a failure.
    if (!rec.text_only && !(read_size && read_size(entry.source, &w, &h))) w = h = 0;
    rec.width[k] = w;
    rec.height[k] = h;
    if (!setup.enabled[k]) {
      rec.html[k].clear();
    } else if (rec.text_only) {
      rec.html[k] = std::string(label);
    } else {
      rec.html[k] = "<img src=\"" + image_link + "\" width=\"" + std::to_string(w) +
                    "\" height=\"" + std::to_string(h) + "\" alt=\"" + std::string(label) +
                    "\" border=\"0\">";
    }
    // Stands outside the `enabled` check, so the play and pause images and labels are recorded
    // even for a disabled button.
    if (k == kButtonPlay) {
      rec.play_image = image_link;
      rec.play_label = std::string(label);
    } else if (k == kButtonPause) {
      rec.pause_image = image_link;
      rec.pause_label = std::string(label);
    }
  }
  return rec;
}

}  // namespace tamo
