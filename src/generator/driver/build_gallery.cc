#include "generator/driver/build_gallery.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "document/fixed_text.h"
#include "generator/driver/build_names.h"
#include "generator/driver/copy_files.h"
#include "generator/driver/copy_originals.h"
#include "generator/driver/input_check.h"
#include "generator/driver/output_folders.h"
#include "generator/driver/pictures_stage.h"
#include "generator/pages/image_pages.h"
#include "generator/pages/index_pages.h"
#include "generator/pages/originals.h"
#include "generator/pages/page_step.h"
#include "generator/pages/picture_tags.h"
#include "generator/pages/slide_show.h"
#include "generator/tags/expand.h"
#include "platform/paths.h"

namespace tamo {
namespace {

namespace fs = std::filesystem;

constexpr FolderRoleIndex kRoles[] = {kImagesFolder, kThumbsFolder, kPagesFolder, kGraphicsFolder};

BuildResult Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return BuildResult::kFailed;
}

// "Can't create output folder" with the folder and why.
std::string CantCreate(std::string folder, const std::string& reason) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return std::string(kCantCreateOutputFolder) + " " + folder + ": " + reason;
}

// Creates a folder the build writes into, or says why it cannot.
std::optional<std::string> CreateBuildFolder(const std::string& folder) {
  std::error_code ec = folder.size() > kMaxBuildPath + 1
                           ? std::make_error_code(std::errc::filename_too_long)
                           : CreateFolderPath(folder);
  if (!ec) return std::nullopt;
  return CantCreate(folder, ec.message());
}

std::string WithName(std::string_view format, const std::string& name) {
  size_t at = format.find("%s");
  if (at == std::string_view::npos) return std::string(format);
  return std::string(format.substr(0, at)) + name + std::string(format.substr(at + 2));
}

std::string InputInOutput(const std::string& path) { return WithName(kInputInOutputFolder, path); }

// The first file-name setting that holds a folder level: such a name could lead out of the
// output folder, and inside it would name a folder the build never makes.
std::optional<std::string_view> NameLeavingFolder(const AdvancedSettings& s) {
  for (std::string_view name :
       {TextOf(s.index_page), TextOf(s.frames_page), TextOf(s.page_extension),
        TextOf(s.images.prefix), TextOf(s.images.suffix), TextOf(s.thumbnails.prefix),
        TextOf(s.thumbnails.suffix), TextOf(s.thumbnails.second_suffix)}) {
    if (name.find_first_of("/\\") != std::string_view::npos) return name;
  }
  return std::nullopt;
}

// Restores the fields a build changes for its duration: the table, the no-image-pages flag,
// and the picture list, from which the pages leave out the pictures that could not be made.
class SavedLayout {
 public:
  explicit SavedLayout(BuildContext& ctx)
      : ctx_(ctx),
        rows_(ctx.rows),
        columns_(ctx.columns),
        no_pages_(ctx.no_image_pages),
        pictures_(ctx.pictures) {}
  ~SavedLayout() {
    ctx_.rows = rows_;
    ctx_.columns = columns_;
    ctx_.no_image_pages = no_pages_;
    ctx_.pictures = std::move(pictures_);
  }
  // "Always one page": one index page holds every thumbnail. Frames along the top or bottom
  // show the thumbnails in a strip, so the strip grows; otherwise the table gets rows.
  void FitOnePage(int count) {
    ctx_.rows = rows_;
    ctx_.columns = columns_;
    if (!(ctx_.settings.option_bits & kAlwaysOnePage) || count <= 0) return;
    if (ctx_.gallery_type == 2 || ctx_.gallery_type == 3) {
      ctx_.columns = (count + rows_ - 1) / rows_;
    } else {
      ctx_.rows = (count + columns_ - 1) / columns_;
    }
  }

 private:
  BuildContext& ctx_;
  int rows_, columns_;
  bool no_pages_;
  std::vector<PictureEntry*> pictures_;
};

}  // namespace

BuildResult BuildGallery(BuildContext& ctx, int request, BuildEnvironment& env, std::string* error,
                         BuildStats* stats) {
  if (error) error->clear();
  const AdvancedSettings& s = ctx.settings;
  int effective = request | kUseThumbnailEffects;
  // Thumbnails link to the images or their pages, or a slide show shows them.
  const bool images_used = s.link_target == kLinkImagePage || s.link_target == kLinkImage ||
                           s.slide_show.type != kSlideShowNone;
  if ((effective & kBuildPages) && !images_used) effective &= ~kBuildImages;

  // Everything the build writes or clears lies below the output folder.
  for (FolderRoleIndex role : kRoles) {
    if (!StaysBelow(ctx.RoleFolder(role))) {
      return Fail(error,
                  CantCreate(std::string(ctx.RoleFolder(role)), "outside the output folder"));
    }
  }
  if (std::optional<std::string_view> bad = NameLeavingFolder(s)) {
    return Fail(error, WithName(kCantWriteFile, ctx.output_folder + std::string(*bad)));
  }

  // Background images join the copy list.
  std::string graphics(ctx.RoleFolder(kGraphicsFolder));
  if (s.use_background_image && !TextOf(s.background_image).empty()) {
    ctx.copy_list.push_back(ExtraFile{std::string(TextOf(s.background_image)), "", graphics});
  }
  if (!ctx.image_background_image.empty()) {
    ctx.copy_list.push_back(ExtraFile{ctx.image_background_image, "", graphics});
  }

  // No input may lie where the build writes or clears: it would be overwritten or deleted, and
  // a later scan of its folder would take the gallery's own images as pictures.
  if (std::optional<std::string> input = FirstInputInOutput(ctx)) {
    return Fail(error, InputInOutput(*input));
  }
  const size_t checked_copies = ctx.copy_list.size();

  if (std::optional<std::string> e = CreateBuildFolder(ctx.output_folder)) return Fail(error, *e);

  AssignBaseNames(ctx);

  SavedLayout saved(ctx);
  const int count = ctx.picture_count();
  saved.FitOnePage(count);
  if (s.slide_show.type == kSlideShowInImagePages) ctx.no_image_pages = false;

  OverwriteGate gate(env.overwrite_mode, env.ask);
  if (env.written) gate.RecordInto(env.written, ctx.output_folder);
  // A changed-only build notes every file it writes or keeps: the earlier builds' other files
  // are deleted once it has ended well.
  const bool prune = env.changed_only && env.written && !(effective & kBuildPreview);
  WrittenFiles seen;
  if (prune) gate.RecordSeenInto(&seen);
  TagTable tags = TagTable::Main();
  tags.ResetValues();
  SetGalleryTags(tags, ctx);

  // Clearing deletes only what this gallery's builds wrote: the folder may hold the user's
  // own files, or another gallery's.
  if (env.clear_output && (effective & kBuildAll) == kBuildAll && env.written &&
      !env.changed_only) {
    const int cleared = env.written->Clear(ctx.output_folder);
    if (stats) stats->files_deleted = cleared;
  }
  for (FolderRoleIndex role : kRoles) {
    std::string_view folder = ctx.RoleFolder(role);
    if (folder.empty()) continue;
    if (std::optional<std::string> e = CreateBuildFolder(ctx.OutputPath(folder, ""))) {
      return Fail(error, *e);
    }
  }
  // The pages link to copies of the originals.
  const bool copy_originals = (effective & kBuildPages) && CopiesOriginals(ctx);
  if (copy_originals) {
    if (auto e = CreateBuildFolder(ctx.OutputPath(OriginalsFolder(s), ""))) return Fail(error, *e);
  }

  // Overlays are rendered once for the build; texts with tags are rendered per picture.
  TextRenderer renderer;
  PreparedOverlays prepared;
  const bool with_overlays = env.overlays && !env.overlays->objects().empty();
  if (with_overlays) {
    TextExpander expand = [&tags](std::string_view text) { return ExpandText(tags, text); };
    prepared =
        PrepareOverlays(*env.overlays, (effective & kBuildImages) ? count : 0, ctx.image_width,
                        ctx.image_height, expand, renderer, env.overlay_cache);
  }

  auto finish = [&](BuildResult r) {
    if (env.written) env.written->ForgetUnwritten(ctx.output_folder);
    if (with_overlays) ReleaseOverlays(prepared);
    tags.ReleaseValues();
    env.overwrite_mode = gate.mode();
    return r;
  };

  PicturesStage stage{ctx,
                      env,
                      gate,
                      tags,
                      with_overlays ? &prepared : nullptr,
                      effective,
                      stats,
                      {},
                      images_used,
                      {},
                      {},
                      {},
                      prune ? &seen : nullptr,
                      {},
                      {}};
  // The pages show every picture's EXIF and IPTC values: read them while the workers make the
  // next pictures, not one after another once all are made.
  if (effective & kBuildPages) {
    stage.after_picture = [&ctx](int i) {
      PrepareMetadataTags(*ctx.pictures[static_cast<size_t>(i)]);
    };
  }
  BuildResult staged = RunPicturesStage(stage, error);
  if (stats) stats->failed_pictures = stage.failures;
  if (env.pictures_made) {
    env.pictures_made->clear();
    for (size_t i = 0; i < stage.records.size(); ++i) {
      if (stage.records[i]) {
        (*env.pictures_made)[ctx.pictures[i]->source_path] = std::move(*stage.records[i]);
      }
    }
  }
  if (staged != BuildResult::kOk) return finish(staged);

  // The pages show, count and number only the pictures that were made.
  if (!stage.failures.empty()) {
    std::vector<char> failed(static_cast<size_t>(count), 0);
    for (const PictureFailure& f : stage.failures) failed[static_cast<size_t>(f.index)] = 1;
    std::vector<PictureEntry*> shown;
    shown.reserve(ctx.pictures.size());
    for (size_t i = 0; i < ctx.pictures.size(); ++i) {
      if (!failed[i]) shown.push_back(ctx.pictures[i]);
    }
    ctx.pictures = std::move(shown);
    saved.FitOnePage(ctx.picture_count());
    SetGalleryTags(tags, ctx);
  }

  const bool preview = effective & kBuildPreview;
  if (effective & kBuildPages) {
    PageStep step{ctx, tags, [&](const std::string& path) {
                    bool write = gate.Confirm(path);
                    if (write && stats) ++stats->pages_written;
                    return write;
                  }};
    Status st;
    if (ctx.frames_used) st = WriteFrameSetPage(step);
    if (st) st = WriteIndexPages(step, preview);
    if (st) st = WriteImagePages(step, preview);  // skips the pages itself; writes autorun
    if (st && s.slide_show.type == kSlideShowSeparatePage) st = WriteSlideShowPage(step);
    if (!st) return finish(Fail(error, st.message()));
  }

  // The page writers add the slide show's files to the copy list.
  if (std::optional<std::string> input = FirstInputInOutput(ctx, false, checked_copies)) {
    return finish(Fail(error, InputInOutput(*input)));
  }
  if (copy_originals) {
    const int shown = ctx.picture_count();
    CopyOriginals({ctx, gate, preview ? std::min(shown, ctx.rows * ctx.columns) : shown,
                   env.changed_only, prune ? &seen : nullptr, stats, env.notice});
  }
  CopyExtraFiles(ctx, gate, stats ? &stats->files_copied : nullptr);

  if (env.progress && env.progress(100)) return finish(BuildResult::kCancelled);
  BuildResult done = finish(preview ? BuildResult::kPreviewDone : BuildResult::kOk);
  if (prune) {
    const int deleted = env.written->ClearExcept(ctx.output_folder, seen);
    if (stats) stats->files_deleted = deleted;
  }
  return done;
}

}  // namespace tamo
