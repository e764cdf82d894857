/*
 * Translates an open document into what a gallery build consumes, and folds the finished build
 * back into the output folder's record. PrepareGalleryBuild has to run first, because
 * GallerySnapshot describes the context it filled. The snapshot is taken before the build and
 * handed to RecordBuildResult afterwards, so the record tells what was built and not what the
 * document holds by then. SizeOptionsOf feeds both the context and the snapshot, which keeps the
 * sizes made and the sizes compared in step.
 */
#include "shell/build_preparation.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "document/fixed_text.h"
#include "generator/driver/prepare_context.h"
#include "generator/pages/originals.h"
#include "imaging/photo/photo_loader.h"
#include "imaging/resize/image_settings.h"

namespace tamo {

Status PrepareGalleryBuild(GalleryDocument& doc, BuildContext& ctx) {
  const ImageSettings& is = doc.image_settings();
  Size bounds = FullSizeBounds(is);
  ImagePageValues image;
  image.width_bound = bounds.width;
  image.height_bound = bounds.height;
  image.quality = is.quality;
  image.use_background_color = is.use_background_color != 0;
  image.background_color = is.background_color;
  image.use_background_image = is.use_background_image != 0;
  image.background_image = TextOf(is.background_image);
  image.border = is.draw_border != 0;
  image.border_width = is.border_width;
  image.border_color = is.border_color;
  // Passed by address: the page values refer to the document's own navigation settings.
  image.navigation = &is.navigation;
  Status prepared = PrepareBuildContext(doc.workspace(), image, doc.effects().Snapshot(), ctx);
  ctx.copy_originals = doc.extension_settings().link_original != 0;
  ctx.sizes = SizeOptionsOf(doc.extension_settings());
  return prepared;
}

std::vector<std::string> SizeSubfolders(const GalleryDocument& doc,
                                        const std::string& output_folder) {
  const AdvancedSettings& a = doc.workspace().advanced();
  auto role = [&a](FolderRoleIndex r) {
    // A role placed in the output folder itself gives an empty name here, which is why a candidate
    // below can begin with a slash.
    const std::string_view name = TextOf(a.folder_names[r]);
    return a.in_subfolder[r] == 1 ? std::string(name) : std::string();
  };
  std::vector<std::string> candidates;
  for (const ImageStep& step : kImageSteps) {
    candidates.push_back(InSubfolder(role(kImagesFolder), step.folder));
  }
  // Starts at 2 because density 1 is the plain thumbnail; the upper end matches the clamp of
  // thumb_density in SizeOptionsOf, so the two limits must change together.
  for (int d = 2; d <= 3; ++d) {
    candidates.push_back(InSubfolder(role(kThumbsFolder), ThumbDensityFolder(d)));
  }
  std::vector<std::string> out;
  for (std::string& c : candidates) {
    // With the slash left on, the path's operator/ would take the candidate as absolute, drop
    // output_folder and test a folder at the root.
    if (c.front() == '/') c.erase(0, 1);  // the role's files lie in the output folder itself
    // The error_code overload makes a missing or unreadable folder count as absent instead of
    // throwing.
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::path(output_folder) / c, ec)) {
      out.push_back(std::move(c));
    }
  }
  return out;
}

std::vector<std::string> UploadSubfolders(const GalleryDocument& doc,
                                          const std::string& output_folder) {
  std::vector<std::string> out =
      GallerySubfolders(doc.workspace().advanced(), doc.extension_settings().link_original != 0);
  for (std::string& f : SizeSubfolders(doc, output_folder)) out.push_back(std::move(f));
  return out;
}

// Out-of-range settings are pulled to the nearest limit: thumbs_hidpi 7 gives density 3 and 0
// gives 1, while image_extra_widths -1 gives no extra step.
SizeOptions SizeOptionsOf(const ExtensionSettings& x) {
  SizeOptions o;
  o.image_density = std::clamp(x.image_hidpi, 1, 2);
  o.image_steps = std::clamp(x.image_extra_widths, 0, 2);
  o.thumb_density = std::clamp(x.thumbs_hidpi, 1, 3);
  o.medium = x.medium_picture != 0;
  return o;
}

// The result borrows the resampler, the overlays and the overlay cache by pointer, so the document
// and the library must outlive the build that uses it.
BuildEnvironment GalleryBuildEnvironment(GalleryDocument& doc, const ResamplerLibrary* resampler) {
  BuildEnvironment env;
  const Preferences& p = doc.workspace().preferences();
  env.resampler = resampler;
  env.effects = doc.effects().Snapshot();
  env.overlays = &doc.overlays();
  env.overlay_cache = &doc.overlay_cache();
  env.overwrite_mode = static_cast<OverwriteMode>(p.overwrite_mode);
  env.resize_small = p.resize_small != 0;
  // Clearing deletes only the files this gallery's builds recorded writing (env.written).
  env.clear_output = p.clear_output != 0;
  env.photo = PhotoOptionsOf(doc);
  env.remove_private_markers = doc.extension_settings().remove_private_markers != 0;
  return env;
}

BuildSnapshot GallerySnapshot(GalleryDocument& doc, const BuildContext& ctx) {
  BuildSnapshot s = TakeSnapshot(ctx, doc.effects().Snapshot(), doc.overlays().Write(),
                                 doc.workspace().preferences().resize_small != 0);
  // Turning and colour change every output; the private markers only the images.
  const ExtensionSettings& x = doc.extension_settings();
  // Comparing with 0 first folds each stored flag to 0 or 1, so settings of 1 and 2 yield the same
  // text, such as " orient1 srgb0", and do not look like a change.
  const std::string photo = " photo" + std::to_string(kPhotoRulesVersion) + " orient" +
                            std::to_string(x.auto_orient != 0) + " srgb" +
                            std::to_string(x.convert_to_srgb != 0);
  s.effects += photo;
  s.image += photo + " private" + std::to_string(x.remove_private_markers != 0);
  // The further sizes are files of their own: a change of them makes the pictures again.
  const SizeOptions sizes = SizeOptionsOf(x);
  s.effects += " " + sizes.ThumbText();
  s.image += " " + sizes.ImageText();
  return s;
}

void RecordBuildResult(GalleryDocument& doc, const BuildContext& ctx, const BuildSnapshot& now,
                       BuildResult result, int request, bool clear_output, SnapshotFile& record) {
  switch (result) {
    case BuildResult::kFailed:
    case BuildResult::kCancelled:
      // Every bit of kBuildAll must be set, so a partial request leaves the snapshots alone. After
      // a clearing build that stopped early, the old snapshots would describe files that may be
      // gone.
      if (clear_output && (request & kBuildAll) == kBuildAll) {
        record.kinds[kFullBuild].reset();  // the next changed-only build remakes everything
        record.kinds[kFirstPageBuild].reset();
      }
      // Leaves before the saves below, so sizes, tags and overlay texts of an unfinished build do
      // not replace those of the last good one.
      return;
    case BuildResult::kOk:
      record.kinds[kFullBuild] = now;
      record.kinds[kFirstPageBuild] = now;
      break;
    case BuildResult::kPreviewDone:
      // The full-build snapshot stays as it was, since a preview does not bring the whole gallery
      // up to date.
      record.kinds[kFirstPageBuild] = now;
      break;
  }
  SaveOutputSizes(ctx, now, record);
  SaveMetadataTags(ctx, now, record);
  record.overlay_texts =
      SaveOverlayTexts(doc.overlay_cache(), static_cast<int>(doc.overlays().objects().size()));
}

// Tests for entries, not for their contents: an id with an empty file list would still count, so
// the caller erases such an id first.
bool RecordWorthKeeping(const SnapshotFile& record) {
  return !record.written.empty() || record.kinds[kFullBuild] || record.kinds[kFirstPageBuild];
}

std::string GalleryStartPage(const BuildContext& ctx) {
  // The parts are joined without a separator, so output_folder has to end with one.
  return ctx.output_folder + std::string(ctx.frames_used ? TextOf(ctx.settings.frames_page)
                                                         : TextOf(ctx.settings.index_page));
}

}  // namespace tamo
