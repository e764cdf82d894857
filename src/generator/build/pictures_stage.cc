/*
 * Makes the images and thumbnails of a build, on the calling thread or on a pool of workers.
 * RunPicturesStage hands out picture indices; for each one a PictureWork sets its tags, then deals
 * with the image, then the thumbnails, writing them or reading missing sizes from existing files.
 * The build thread collects results in picture order, reports progress and ends the stage on the
 * first error or cancel. Unreadable sources and declined overwrites aren't errors: the build goes
 * on without them. Base names must be assigned beforehand.
 */
#include "generator/build/pictures_stage.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "generator/build/build_names.h"
#include "generator/build/output_folders.h"
#include "generator/pages/page_attributes.h"
#include "generator/pages/picture_tags.h"
#include "generator/tags/expand.h"
#include "imaging/decode/image_loader.h"
#include "imaging/effects/make_thumbnail.h"
#include "imaging/encode/jpeg_encoder.h"
#include "imaging/resize/geometry.h"
#include "imaging/resize/placement.h"
#include "platform/paths.h"

namespace tamo {
namespace {

std::string WithName(const char* format, const std::string& name) {
  std::string_view text(format);
  size_t at = text.find("%s");
  if (at == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, at));
  out.append(name).append(text.substr(at + 2));
  return out;
}

// The size of an existing output file, or 0 x 0.
void ReadStoredSize(const std::string& path, int32_t* width, int32_t* height) {
  int w = 0, h = 0;
  if (LoadImageFile(path, {}, &w, &h) != kLoadOk) w = h = 0;
  *width = w;
  *height = h;
}

// One worker's tools, made once per thread.
struct WorkerTools {
  TextRenderer renderer;
};

// Works on its own copy of the tags, so pictures made at the same time don't see each other's
// values. The stage and the picture entry are references; each index goes to one worker, so an
// entry has a single writer here.
class PictureWork {
 public:
  PictureWork(PicturesStage& stage, int index, WorkerTools& tools)
      : s_(stage),
        ctx_(stage.ctx),
        i_(index),
        picture_(*ctx_.pictures[static_cast<size_t>(index)]),
        tools_(tools),
        tags_(stage.tags) {}

  // Makes the picture's image and thumbnails; an error fails the build.
  std::optional<Error> Run() {
    SetPictureTags(tags_, ctx_, i_, LinkBase::kOutputFolder, ctx_.settings.insert_br != 0);
    tags_.Set(Tag::kCurImage, std::to_string(i_ + 1));
    TextExpander expand = [this](std::string_view text) { return ExpandText(tags_, text); };

    picture_.image_file = ImageFileName(ctx_, picture_.base_name);
    std::string image_path = ctx_.OutputPath(ctx_.RoleFolder(kImagesFolder), picture_.image_file);
    // The check expands overlay text with the picture's tags, which therefore have to be set
    // first. A positive answer remakes the image even when images weren't requested.
    bool rebuild_overlay = s_.overlays && s_.env.overlays && s_.env.overlay_cache &&
                           OverlayNeedsRebuild(*s_.env.overlays, i_, *s_.env.overlay_cache, expand);
    if ((s_.request & kBuildImages) || rebuild_overlay) {
      if (auto e = MakeImage(image_path, expand)) return e;
    } else if (picture_.image_width == 0 || picture_.image_height == 0) {
      ReadStoredSize(image_path, &picture_.image_width, &picture_.image_height);
    }

    picture_.thumbnail_file = ThumbnailFileName(ctx_, picture_.base_name);
    std::string thumb_path =
        ctx_.OutputPath(ctx_.RoleFolder(kThumbsFolder), picture_.thumbnail_file);
    if (s_.request & kBuildThumbnails) {
      if (auto e = MakeThumbnails(thumb_path)) return e;
    } else if (picture_.thumbnail_width == 0 || picture_.thumbnail_height == 0) {
      ReadStoredSize(thumb_path, &picture_.thumbnail_width, &picture_.thumbnail_height);
    }
    return std::nullopt;
  }

 private:
  std::optional<Error> MakeImage(const std::string& path, const TextExpander& expand) {
    const std::string& source = picture_.source_path;
    int src_w = 0, src_h = 0;
    if (LoadImageFile(source, {}, &src_w, &src_h) != kLoadOk || src_w <= 0 || src_h <= 0) {
      return std::nullopt;  // an unreadable source is skipped without a message
    }
    // Masking brings the request into 0 to 3, so -1 becomes 3; an odd number of quarter turns
    // swaps the sides.
    const int turns = picture_.rotation_requested & 3;
    const bool swap = turns & 1;
    // Every size below comes from the full source size, whatever scale it is decoded at.
    int w = swap ? src_h : src_w, h = swap ? src_w : src_h;
    // An odd width loses one column, 801 becoming 800; widths up to 4 are kept.
    if (w % 2 == 1 && w > 4) --w;
    Size target{w, h};
    if (ctx_.image_width != 0 || ctx_.image_height != 0) {
      int wb = ctx_.image_width > 0 ? ctx_.image_width : -1;
      int hb = ctx_.image_height > 0 ? ctx_.image_height : -1;
      if (w >= 4 && h >= 2) target = FitSize(w, h, wb, hb, s_.env.resize_small, true);
    }

    // The minimum sizes refer to the picture before turning, so the sides are swapped back: a 600
    // x 800 target with one quarter turn asks for at least 1600 x 1200.
    LoadOptions options;
    if (HasExtension(source, ".jpg") || HasExtension(source, ".jpeg")) {
      // The smallest DCT scale that still leaves twice the target on both axes.
      options.jpeg_min_width = 2 * (swap ? target.height : target.width);
      options.jpeg_min_height = 2 * (swap ? target.width : target.height);
    }
    LoadInfo info;
    Result<ImageBuffer> decoded = LoadImage(source, options, &info);
    if (!decoded.ok()) return std::nullopt;
    ImageBuffer image = std::move(decoded.value());
    if (!RotateQuarterTurns(image, turns)) return Error{"Not enough memory.", -2};
    // At full scale the spare column is cut off, so an image that needs no other change matches
    // the target and skips resampling. A reduced decode is brought to the target size below
    // instead.
    if (info.scale_denom == 1 && image.width() % 2 == 1 && image.width() > 4) {
      if (!DropOddColumn(image)) return Error{"Not enough memory.", -2};
    }
    if (image.width() != target.width || image.height() != target.height) {
      ImageBuffer resized;
      if (!resized.Allocate(target.width, target.height)) return Error{"Not enough memory.", -2};
      if (s_.env.resampler->Resample(image, resized) != 0) return Error{"Not enough memory.", -2};
      image = std::move(resized);
    }
    // An overlay failure goes to the notice callback, if there is one, and the image is still
    // written.
    if (s_.overlays && src_w > 4 && src_h > 4) {
      Status st = ApplyOverlays(image, i_, *s_.overlays, expand, tools_.renderer);
      if (!st && s_.env.notice) s_.env.notice(st.message());
    }
    if (path.size() > kMaxBuildPath) return Error{kFileNameTooLong, -1};
    // A declined overwrite leaves before the sizes are stored, so the entry keeps the ones it had.
    if (!s_.gate.Confirm(path)) return std::nullopt;
    bool retain = (ctx_.settings.option_bits & kRetainJpegMarkers) != 0;
    int bytes = EncodeJpegFileKeepMarkers(source, path, image, ctx_.image_quality, retain);
    if (bytes <= 0) return Error{WithName(kCantWriteFile, picture_.image_file), -1};
    picture_.image_width = image.width();
    picture_.image_height = image.height();
    if (s_.stats) ++s_.stats->images_written;
    return std::nullopt;
  }

  std::optional<Error> MakeThumbnails(const std::string& path) {
    std::string highlighted_name = HighlightedThumbnailName(ctx_, picture_);
    std::string highlighted_path =
        ctx_.OutputPath(ctx_.RoleFolder(kThumbsFolder), highlighted_name);
    // Both lengths are checked before the first write, even with rollover off, so an overlong
    // highlighted name can't leave just the normal thumbnail behind.
    if (path.size() > kMaxBuildPath || highlighted_path.size() > kMaxBuildPath) {
      return Error{kFileNameTooLong, -1};
    }
    if (!s_.gate.Confirm(path)) return std::nullopt;
    ThumbnailRequest request;
    request.picture = picture_.source_path;
    request.output_path = path;
    request.quarter_turns = picture_.rotation_requested & 3;
    request.crop_x = picture_.crop_x;
    request.crop_y = picture_.crop_y;
    ThumbnailResult normal = MakeThumbnail(s_.env.effects, *s_.env.resampler, request);
    if (normal.result == 0 && normal.source_width == 0) return std::nullopt;  // not decodable
    if (normal.result <= 0) return Error{WithName(kCantWriteFile, picture_.thumbnail_file), -1};
    picture_.thumbnail_width = normal.width;
    picture_.thumbnail_height = normal.height;
    if (s_.stats) ++s_.stats->thumbnails_written;
    if (!ctx_.rollover_enabled) return std::nullopt;
    if (!s_.gate.Confirm(highlighted_path)) return std::nullopt;
    request.output_path = highlighted_path;
    request.highlighted = true;
    ThumbnailResult lit = MakeThumbnail(s_.env.effects, *s_.env.resampler, request);
    if (lit.result <= 0) return Error{WithName(kCantWriteFile, picture_.thumbnail_file), -1};
    if (s_.stats) ++s_.stats->thumbnails_written;
    return std::nullopt;
  }

  PicturesStage& s_;
  BuildContext& ctx_;
  const int i_;
  PictureEntry& picture_;
  WorkerTools& tools_;
  TagTable tags_;
};

int WorkerCount(const BuildEnvironment& env, const OverwriteGate& gate, int pictures) {
  if (!gate.IsPure()) return 1;  // questions are asked from the build thread, in order
  // hardware_concurrency may return 0, which the clamp raises to 1; the inner max keeps the upper
  // bound from falling below the lower. Eight jobs and 3 pictures give 3 workers, no pictures give
  // 1.
  int jobs = env.jobs > 0 ? env.jobs : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(jobs, 1, std::max(1, pictures));
}

}  // namespace

BuildResult RunPicturesStage(PicturesStage& stage, std::string* error) {
  BuildContext& ctx = stage.ctx;
  const BuildProgress& progress = stage.env.progress;
  if (progress && progress(4)) return BuildResult::kCancelled;
  const int count = ctx.picture_count();
  const int per_page = ctx.rows * ctx.columns;
  const bool preview = stage.request & kBuildPreview;
  const int total = preview && per_page < count ? per_page : count;
  const int last = preview ? std::min(count, per_page) : count;  // pictures to make
  const int jobs = WorkerCount(stage.env, stage.gate, last);

  // A failure wins over a cancel request. With 10 pictures the progress runs from 5 to 5 + 810 /
  // 10 = 86; the max avoids a division by zero.
  auto report = [&](int i, std::optional<Error>& failure) -> std::optional<BuildResult> {
    if (failure) {
      if (error) *error = failure->message;
      return BuildResult::kFailed;
    }
    if (progress && progress(5 + (90 * i) / std::max(1, total))) return BuildResult::kCancelled;
    return std::nullopt;
  };

  if (jobs == 1) {
    WorkerTools tools;
    for (int i = 0; i < last; ++i) {
      std::optional<Error> failure = PictureWork(stage, i, tools).Run();
      if (auto r = report(i, failure)) return *r;
    }
    return BuildResult::kOk;
  }

  // Workers take pictures in order, at most `window` ahead of the one the build thread waits
  // for, so memory stays bounded and a stop is noticed soon.
  std::mutex mu;
  std::condition_variable changed;
  std::vector<std::optional<Error>> results(static_cast<size_t>(last));
  // Needed beside results, because an empty result means success and can't also mean unfinished.
  std::vector<char> done(static_cast<size_t>(last), 0);
  int next = 0, waiting_for = 0;
  bool stop = false;
  // Four workers give a window of 8: while picture 0 is awaited, indices 0 to 7 can be taken, and
  // index 8 once waiting_for is 1.
  const int window = jobs * 2;
  auto worker = [&] {
    WorkerTools tools;
    for (;;) {
      int i;
      {
        std::unique_lock<std::mutex> lock(mu);
        changed.wait(lock, [&] { return stop || next >= last || next < waiting_for + window; });
        if (stop || next >= last) return;
        i = next++;
      }
      std::optional<Error> failure = PictureWork(stage, i, tools).Run();
      {
        std::lock_guard<std::mutex> lock(mu);
        results[static_cast<size_t>(i)] = std::move(failure);
        done[static_cast<size_t>(i)] = 1;
      }
      // Workers and the build thread wait on the same condition variable, so a single wake-up
      // could reach a worker that still can't go on.
      changed.notify_all();
    }
  };
  std::vector<std::jthread> pool;
  pool.reserve(static_cast<size_t>(jobs));
  for (int j = 0; j < jobs; ++j) pool.emplace_back(worker);

  std::optional<BuildResult> outcome;
  // Errors surface in picture order: if picture 5 fails before picture 2 does, the error of 2 is
  // returned.
  for (int i = 0; i < last && !outcome; ++i) {
    std::optional<Error> failure;
    {
      std::unique_lock<std::mutex> lock(mu);
      changed.wait(lock, [&] { return done[static_cast<size_t>(i)] != 0; });
      failure = std::move(results[static_cast<size_t>(i)]);
      // Moves the window before the report, so workers can go on while the progress callback runs.
      waiting_for = i + 1;
    }
    changed.notify_all();
    outcome = report(i, failure);
  }
  {
    // Without stop, workers held back by the window would never return after an early end, and the
    // join below would block. Setting it under the lock keeps a worker about to wait from missing
    // it.
    std::lock_guard<std::mutex> lock(mu);
    stop = true;
  }
  changed.notify_all();
  // After an early end, pictures already being made are still finished here, but their results are
  // no longer looked at.
  pool.clear();  // joins
  return outcome.value_or(BuildResult::kOk);
}

}  // namespace tamo
