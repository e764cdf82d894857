#include "generator/driver/pictures_stage.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "document/fixed_text.h"
#include "generator/driver/build_names.h"
#include "generator/driver/output_folders.h"
#include "generator/driver/overlay_tags.h"
#include "generator/driver/picture_record.h"
#include "generator/driver/sized_images.h"
#include "generator/pages/page_attributes.h"
#include "generator/pages/picture_tags.h"
#include "generator/sizes/picture_sizes.h"
#include "generator/tags/expand.h"
#include "imaging/decode/image_loader.h"
#include "imaging/decode/memory_limit.h"
#include "imaging/effects/make_thumbnail.h"
#include "imaging/encode/jpeg_encoder.h"
#include "imaging/photo/kept_markers.h"
#include "imaging/photo/photo_loader.h"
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

// What became of one picture: an error that fails the build, or a reason to leave the picture
// out, or neither.
struct Outcome {
  std::optional<Error> fatal;
  std::optional<std::string> left_out;
  PictureSizes sizes;  // the further sizes there are of a picture made or kept
};

Outcome Fatal(Error e) { return Outcome{std::move(e), std::nullopt, {}}; }
Outcome LeftOut(std::string reason) { return Outcome{std::nullopt, std::move(reason), {}}; }

// A decoder's message without the picture's path in front: the failure names the picture.
std::string Reason(const std::string& message, const std::string& picture) {
  if (message.empty()) return "not a picture";
  const std::string prefix = picture + ": ";
  if (message.size() > prefix.size() && message.compare(0, prefix.size(), prefix) == 0) {
    return message.substr(prefix.size());
  }
  return message;
}

std::string TooLong(const std::string& path) { return std::string(kFileNameTooLong) + ": " + path; }

// One worker's tools, made once per thread.
struct WorkerTools {
  // Only overlays draw text; most builds never need a renderer.
  TextRenderer& renderer() {
    if (!text) text.emplace();
    return *text;
  }
  std::optional<TextRenderer> text;
  EffectState thumbnail_states[2];  // the last normal and highlighted thumbnail's
  EffectState dense_states[2];      // the last 2x and 3x thumbnail's
};

class PictureWork {
 public:
  PictureWork(PicturesStage& stage, int index, WorkerTools& tools, DecodeBudget& budget)
      : s_(stage),
        budget_(budget),
        ctx_(stage.ctx),
        i_(index),
        picture_(*ctx_.pictures[static_cast<size_t>(index)]),
        tools_(tools) {}

  // Makes the picture's image and thumbnails from one decode of its source, or keeps those of
  // an earlier build that are still what this build would make.
  Outcome Run() {
    // This build's names first: the picture tags (and the overlay texts) show them.
    GiveBuildFileNames(ctx_, picture_);
    // The picture's tags are for its overlay texts.
    if (s_.overlays) {
      tags_.emplace(s_.tags);
      SetOverlayPictureTags(*tags_, ctx_, i_);
    }
    TextExpander expand = [this](std::string_view text) {
      return tags_ ? ExpandText(*tags_, text) : std::string(text);
    };

    const std::string image_path =
        ctx_.OutputPath(ctx_.RoleFolder(kImagesFolder), picture_.image_file);
    const std::string thumb_path =
        ctx_.OutputPath(ctx_.RoleFolder(kThumbsFolder), picture_.thumbnail_file);
    const std::string lit_path =
        ctx_.OutputPath(ctx_.RoleFolder(kThumbsFolder), HighlightedThumbnailName(ctx_, picture_));
    image_names_ = {Relative(image_path)};
    thumb_names_ = {Relative(thumb_path)};
    if (ctx_.rollover_enabled) thumb_names_.push_back(Relative(lit_path));

    const bool changed_only_asked = s_.env.changed_only;
    // A changed-only build knows the texts an image was stamped with from its key instead.
    bool rebuild_overlay = !changed_only_asked && s_.overlays && s_.env.overlays &&
                           s_.env.overlay_cache &&
                           OverlayNeedsRebuild(*s_.env.overlays, i_, *s_.env.overlay_cache, expand);
    if (s_.overlays && s_.env.overlays) overlay_texts_ = OverlayTexts(expand);
    // A picture the last build could not make has no files to keep: it is tried again.
    const bool retry = s_.remake[static_cast<size_t>(i_)] != 0;
    bool make_image = (s_.request & kBuildImages) || rebuild_overlay || (retry && s_.images_used);
    bool make_thumbs = (s_.request & kBuildThumbnails) || retry;

    const std::string& source = picture_.source_path;
    const bool tracking = s_.env.last_pictures || s_.env.pictures_made;
    if (tracking) identity_ = SourceIdentity(source);
    // Files made with other turning, colour or marker settings are not this build's: the
    // record's upright size and its files are taken only under the same settings.
    if (identity_) *identity_ += PhotoSettingsText();
    if (s_.env.last_pictures) {
      auto it = s_.env.last_pictures->find(source);
      if (it != s_.env.last_pictures->end() && identity_ && it->second.identity == *identity_) {
        last_ = &it->second;
      }
    }
    // What the file says of its orientation and colours, read once and only when needed.
    std::optional<PhotoFacts> facts_read;
    auto photo_facts = [&]() -> const PhotoFacts& {
      if (!facts_read) facts_read = ReadPhotoFactsFor(source, s_.env.photo);
      return *facts_read;
    };
    // The picture's own size, upright: known from the record while the file is the same.
    int src_w = 0, src_h = 0;
    std::string why;
    auto size_up = [&]() -> bool {
      if (src_w > 0) return true;
      if (last_ && last_->source_width > 0 && last_->source_height > 0) {
        src_w = last_->source_width;
        src_h = last_->source_height;
        return true;
      }
      if (LoadImageFile(source, {}, &src_w, &src_h, &why) != kLoadOk || src_w <= 0 || src_h <= 0) {
        return false;
      }
      // Every size rule works on the upright picture; the user's turns come after.
      UprightSize(photo_facts(), &src_w, &src_h);
      return true;
    };
    const bool changed_only = s_.env.changed_only && identity_.has_value();
    // The further sizes are named before anything is compared or made: they are files of the
    // picture's image and thumbnails like the 1x ones.
    if (ctx_.sizes != SizeOptions{} && size_up()) PlanSizes(src_w, src_h);
    // A changed-only build keeps what is still as this build would make it: the keys hold the
    // settings and the decode scale of a build that makes everything.
    if (changed_only && (make_image || make_thumbs)) {
      if (!size_up()) return LeftOut(Reason(why, source));
      Plan full =
          PlanAll(src_w, src_h, (s_.request & kBuildImages) != 0, true, ctx_.rollover_enabled);
      if (make_image && !rebuild_overlay && !retry && last_ && last_->image.key == ImageKey(full) &&
          StillAsMade(last_->image, ctx_.output_folder, image_names_)) {
        make_image = false;
        KeepFromRecord(last_->image, &picture_.image_width, &picture_.image_height,
                       &picture_.image_bytes);
        made_.image = last_->image;
        NoteOverlayTexts(expand);
      }
      if (make_thumbs && !retry && last_ && last_->thumbs.key == ThumbKey(full) &&
          StillAsMade(last_->thumbs, ctx_.output_folder, thumb_names_)) {
        make_thumbs = false;
        KeepFromRecord(last_->thumbs, &picture_.thumbnail_width, &picture_.thumbnail_height,
                       &picture_.thumbnail_bytes);
        made_.thumbs = last_->thumbs;
      }
    }
    if (!make_image) KeepImage(image_path);
    if (!make_thumbs) KeepThumbnail(thumb_path);
    if (!make_image && !make_thumbs) return Done(src_w, src_h);

    // The questions come in the order of the files: image, thumbnail, highlighted thumbnail.
    if (make_image && image_path.size() > kMaxBuildPath) return LeftOut(TooLong(image_path));
    if (make_thumbs) {
      if (thumb_path.size() > kMaxBuildPath) return LeftOut(TooLong(thumb_path));
      if (lit_path.size() > kMaxBuildPath) return LeftOut(TooLong(lit_path));
    }
    // A file the user chose to keep is shown as it is.
    if (make_image && !s_.gate.Confirm(image_path)) {
      make_image = false;
      KeepImage(image_path);
    }
    if (make_thumbs && !s_.gate.Confirm(thumb_path)) {
      make_thumbs = false;
      KeepThumbnail(thumb_path);
    }
    bool make_lit = make_thumbs && ctx_.rollover_enabled && s_.gate.Confirm(lit_path);
    if (!make_image && !make_thumbs) return Done(src_w, src_h);
    if (!s_.env.resampler) return Fatal(Error{"no resampling library for this build", -1});

    if (!size_up()) return LeftOut(Reason(why, source));
    const PhotoFacts& facts = photo_facts();
    const int turns = picture_.rotation_requested & 3;
    const bool swap = turns & 1;
    // A changed-only build decodes as a build of everything would, so that what it makes has
    // the same bytes; the full-size image is then resampled for the thumbnails, not written.
    const bool plain_for_thumbs =
        changed_only && !make_image && make_thumbs && (s_.request & kBuildImages);
    Plan plan = changed_only ? PlanAll(src_w, src_h, (s_.request & kBuildImages) != 0, true,
                                       ctx_.rollover_enabled)
                             : PlanAll(src_w, src_h, make_image, make_thumbs, make_lit);
    const Size image_target = plan.image_target;
    ThumbnailPlan(&plans)[2] = plan.thumbs;
    LoadOptions options;
    if (plan.denom != 1) {
      options.jpeg_min_width = swap ? plan.need.height : plan.need.width;
      options.jpeg_min_height = swap ? plan.need.width : plan.need.height;
    }
    // The picture's memory is held from its decode until it is done; the rotation or the
    // even-width copy holds the pixels twice for a while.
    const int turned_width = swap ? src_h : src_w;
    const bool with_image = make_image || plain_for_thumbs;
    options.budget = &budget_;
    options.pixel_copies = turns != 0 || (with_image && turned_width % 2 == 1) ? 1 : 0;
    options.later_bytes = LaterBytes(with_image ? image_target : Size{0, 0}, plans);
    if (make_image && !image_steps_.empty())
      options.later_bytes += 2 * PixelBytes(image_steps_.back().size);
    LoadInfo info;
    bool converted = false;
    Result<ImageBuffer> decoded =
        LoadPhoto(source, options, facts, s_.env.photo, &info, &converted);
    if (!decoded.ok()) return LeftOut(Reason(decoded.error().message, source));
    markers_.turned_upright = facts.orientation != 1;
    markers_.converted_to_srgb = converted;
    markers_.remove_private = s_.env.remove_private_markers;
    ImageBuffer picture = std::move(decoded.value());
    if (!RotateQuarterTurns(picture, turns)) return LeftOut(kNoMemory);
    plan.denom = info.scale_denom;

    // The full-size image before its overlays: a cheaper source for the thumbnails when it is
    // still twice their resampling target.
    ImageBuffer plain;
    if (with_image) {
      // The larger sizes come first, from the decoded picture; the 1x image is then made from
      // the largest when it is at least twice as large, which costs far less than from the
      // picture.
      ImageBuffer big;
      if (make_image) {
        if (auto e =
                Sized().WriteLarger(picture, image_steps_, one_width_, ctx_.image_quality, &big)) {
          return e->code == kNoMemoryCode ? LeftOut(e->message) : Fatal(std::move(*e));
        }
      }
      const bool from_big = !big.empty() && big.width() >= 2 * image_target.width &&
                            big.height() >= 2 * image_target.height;
      ImageBuffer stamped;
      if (auto e = MakeImage(from_big ? big : picture, !from_big && info.scale_denom == 1,
                             image_target, src_w, src_h, image_path, expand,
                             make_thumbs ? &plain : nullptr, make_image, &stamped)) {
        // Memory that one picture cannot have leaves that picture out; a write stops the build.
        return e->code == kNoMemoryCode ? LeftOut(e->message) : Fatal(std::move(*e));
      }
      big = ImageBuffer();
      if (make_image) {
        // The smaller sizes and the medium picture show the 1x image as it is, overlays and all.
        if (auto e = WriteSmallerSizes(stamped.empty() ? plain : stamped)) {
          return e->code == kNoMemoryCode ? LeftOut(e->message) : Fatal(std::move(*e));
        }
        made_.image = Made(ImageKey(plan), image_names_, picture_.image_width,
                           picture_.image_height, picture_.image_bytes);
      }
    }
    auto thumbnail_source_for = [&](const ThumbnailGeometry& g) -> const ImageBuffer& {
      if (plain.empty() || s_.env.full_size_decode) return picture;
      bool enough =
          plain.width() >= 2 * g.resample.width && plain.height() >= 2 * g.resample.height;
      return enough && !g.blank ? plain : picture;
    };
    auto thumbnail_source = [&](bool lit) -> const ImageBuffer& {
      return thumbnail_source_for(plans[lit].geometry);
    };
    if (make_thumbs) {
      const EffectSettings& fx = s_.env.effects;
      ThumbnailRequest request;
      request.picture = source;
      request.quarter_turns = turns;
      request.crop_x = picture_.crop_x;
      request.crop_y = picture_.crop_y;
      request.output_path = thumb_path;
      ThumbnailResult normal = MakeThumbnailFromPicture(
          fx, *s_.env.resampler, request, thumbnail_source(false), src_w, src_h,
          kPreviewCanvasWidth, kPreviewCanvasHeight, &tools_.thumbnail_states[0]);
      if (normal.result <= 0) return ThumbnailFailed(normal, thumb_path);
      picture_.thumbnail_width = normal.width;
      picture_.thumbnail_height = normal.height;
      picture_.thumbnail_bytes = normal.result;
      if (s_.stats) ++s_.stats->thumbnails_written;
      if (make_lit) {
        request.output_path = lit_path;
        request.highlighted = true;
        ThumbnailResult lit = MakeThumbnailFromPicture(
            fx, *s_.env.resampler, request, thumbnail_source(true), src_w, src_h,
            kPreviewCanvasWidth, kPreviewCanvasHeight, &tools_.thumbnail_states[1]);
        if (lit.result <= 0) return ThumbnailFailed(lit, lit_path);
        if (s_.stats) ++s_.stats->thumbnails_written;
      }
      // The thumbnails for dense screens, each with the effects to its scale.
      for (size_t k = 0; k < thumb_densities_.size(); ++k) {
        const int d = thumb_densities_[k];
        const std::string path = ThumbSizePath(d);
        if (path.size() > kMaxBuildPath || !s_.gate.Confirm(path)) continue;
        ThumbnailRequest dense = request;
        dense.highlighted = false;
        dense.output_path = path;
        dense.crop_x = picture_.crop_x * d;
        dense.crop_y = picture_.crop_y * d;
        ThumbnailResult r = MakeThumbnailFromPicture(
            ScaledEffects(fx, d), *s_.env.resampler, dense,
            thumbnail_source_for(thumb_plans_[k].geometry), src_w, src_h, kPreviewCanvasWidth * d,
            kPreviewCanvasHeight * d, &tools_.dense_states[std::min<size_t>(k, 1)]);
        if (r.result <= 0) return ThumbnailFailed(r, path);
        if (s_.stats) ++s_.stats->thumbnails_written;
      }
      // Recorded only as a build of everything would have made them.
      if (make_lit == ctx_.rollover_enabled) {
        made_.thumbs = Made(ThumbKey(plan), thumb_names_, picture_.thumbnail_width,
                            picture_.thumbnail_height, picture_.thumbnail_bytes);
      }
    }
    return Done(src_w, src_h);
  }

  // What this picture's record is after the build: none when it has no identity.
  std::optional<PictureRecord> Record() && {
    if (!identity_ || (made_.image.key.empty() && made_.thumbs.key.empty())) return std::nullopt;
    made_.identity = *identity_;
    return std::move(made_);
  }

 private:
  static constexpr int kNoMemoryCode = -2;
  static_assert(kNoMemoryCode == kSizeNoMemoryCode);
  static constexpr char kNoMemory[] = "Not enough memory.";

  std::string PhotoSettingsText() const {
    return " photo" + std::to_string(kPhotoRulesVersion) + " orient" +
           (s_.env.photo.auto_orient ? "1" : "0") + " srgb" +
           (s_.env.photo.convert_to_srgb ? "1" : "0") + " private" +
           (s_.env.remove_private_markers ? "1" : "0");
  }

  // The sizes one decode serves and the scale it is made at.
  struct Plan {
    Size image_target{0, 0};
    ThumbnailPlan thumbs[2];  // normal, highlighted
    Size need{0, 0};          // twice the largest resampling target, as the picture stands turned
    int denom = 1;
    bool images = false;  // the image's size is in `need`
  };

  // The sizes of the outputs named; JPEG and WebP pictures are decoded at the smallest scale
  // that leaves twice each resampling target.
  Plan PlanAll(int src_w, int src_h, bool image, bool thumbs, bool lit) const {
    Plan p;
    const int turns = picture_.rotation_requested & 3;
    const bool swap = turns & 1;
    auto want = [&](Size target) {
      p.need.width = std::max(p.need.width, 2 * target.width);
      p.need.height = std::max(p.need.height, 2 * target.height);
    };
    p.image_target = ImageTarget(src_w, src_h, swap);
    p.images = image;
    if (image) want(p.image_target);
    for (bool highlighted : {false, true}) {
      if (!thumbs || (highlighted && !lit)) continue;
      p.thumbs[highlighted] = PlanThumbnail(s_.env.effects, highlighted, src_w, src_h, turns,
                                            picture_.crop_x, picture_.crop_y);
      if (!p.thumbs[highlighted].geometry.blank) want(p.thumbs[highlighted].geometry.resample);
    }
    // The decode serves the largest output.
    if (image && !image_steps_.empty()) want(image_steps_.back().size);
    if (thumbs) {
      for (const ThumbnailPlan& t : thumb_plans_) {
        if (!t.geometry.blank) want(t.geometry.resample);
      }
    }
    if (!s_.env.full_size_decode && DecodesReduced(picture_.source_path)) {
      p.denom = PickJpegScaleDenom(src_w, src_h, swap ? p.need.height : p.need.width,
                                   swap ? p.need.width : p.need.height);
    }
    return p;
  }

  // Everything the bytes of the image come from.
  std::string ImageKey(const Plan& p) const {
    return KeyMaker()
        .Add(identity_.value_or(""))
        .Add(picture_.rotation_requested & 3)
        .Add(p.denom)
        .Add(s_.env.full_size_decode ? 1 : 0)
        .Add(p.image_target.width)
        .Add(p.image_target.height)
        .Add(s_.image_settings)
        .Add(overlay_texts_)
        .Text();
  }
  // Everything the bytes of the thumbnails come from, the image they may be made from too.
  std::string ThumbKey(const Plan& p) const {
    return KeyMaker()
        .Add(identity_.value_or(""))
        .Add(picture_.rotation_requested & 3)
        .Add(picture_.crop_x)
        .Add(picture_.crop_y)
        .Add(p.denom)
        .Add(s_.env.full_size_decode ? 1 : 0)
        .Add(p.images ? p.image_target.width : -1)
        .Add(p.images ? p.image_target.height : -1)
        .Add(s_.thumb_settings)
        .Text();
  }

  // The picture's overlay texts as they expand for it.
  std::string OverlayTexts(const TextExpander& expand) const {
    std::string out;
    for (const OverlayObject& o : s_.env.overlays->objects()) {
      if (o.kind != static_cast<uint8_t>(OverlayKind::kText)) continue;
      std::string text = expand(OverlayText(o));
      out += std::to_string(text.size());
      out += ':';
      out += text;
    }
    return out;
  }

  // A kept image's texts go into the expansion cache as if it had been stamped now, so that
  // the cache a later build compares with describes every image.
  void NoteOverlayTexts(const TextExpander& expand) const {
    OverlayExpansionCache* cache = s_.overlays ? s_.overlays->cache : nullptr;
    if (!cache || !cache->exists()) return;
    const std::vector<OverlayObject>& objects = s_.env.overlays->objects();
    for (size_t k = 0; k < objects.size(); ++k) {
      if (objects[k].kind != static_cast<uint8_t>(OverlayKind::kText)) continue;
      const int slot = cache->SlotOf(static_cast<int>(k));
      if (std::string* entry = slot < 0 ? nullptr : cache->Entry(i_, slot)) {
        *entry = expand(OverlayText(objects[k]));
      }
    }
  }

  MadeOutput Made(std::string key, const std::vector<std::string>& names, int32_t width,
                  int32_t height, int64_t bytes) const {
    MadeOutput out;
    out.key = std::move(key);
    for (const std::string& name : names) out.files.push_back(LookAtFile(ctx_.output_folder, name));
    out.width = width;
    out.height = height;
    out.bytes = bytes;
    return out;
  }

  // Sizes from the record; the files stay the build's own.
  void KeepFromRecord(const MadeOutput& kept, int32_t* width, int32_t* height, int64_t* bytes) {
    *width = kept.width;
    *height = kept.height;
    *bytes = kept.bytes;
    for (const MadeFile& f : kept.files) {
      if (s_.kept) s_.kept->Add(ctx_.output_folder, JoinPath(ctx_.output_folder, f.name));
      if (s_.stats) ++s_.stats->files_kept;
    }
  }

  std::string Relative(const std::string& path) const {
    return path.substr(std::min(path.size(), ctx_.output_folder.size()));
  }

  // The end of a picture that was made or kept: what an earlier build made of it and this one
  // did not make again carries over while its files are as they were.
  Outcome Done(int src_w, int src_h) {
    Outcome done = SizesThere();
    if (src_w > 0) {
      made_.source_width = src_w;
      made_.source_height = src_h;
    } else if (last_) {
      made_.source_width = last_->source_width;
      made_.source_height = last_->source_height;
    }
    // Files this build neither made nor asked about are its own only when the record says so.
    auto carry = [&](const MadeOutput& last, MadeOutput& made,
                     const std::vector<std::string>& names) {
      if (!made.key.empty() || !StillAsMade(last, ctx_.output_folder, names)) return;
      made = last;
      if (!s_.kept) return;
      for (const MadeFile& f : made.files) {
        s_.kept->Add(ctx_.output_folder, JoinPath(ctx_.output_folder, f.name));
      }
    };
    if (last_) {
      // A changed-only build that makes no images has none: earlier ones go.
      if (!s_.env.changed_only || (s_.request & kBuildImages)) {
        carry(last_->image, made_.image, image_names_);
      }
      carry(last_->thumbs, made_.thumbs, thumb_names_);
    }
    return done;
  }

  // A stage that does not make a file keeps the existing one: the pages show its size, and
  // the sizes not known yet are looked up once, here.
  void KeepImage(const std::string& path) {
    KeepStoredSize(path, &picture_.image_width, &picture_.image_height);
    if ((s_.request & kBuildPages) && picture_.image_bytes < 0) {
      picture_.image_bytes = FileSizeBytes(path);
    }
  }
  void KeepThumbnail(const std::string& path) {
    KeepStoredSize(path, &picture_.thumbnail_width, &picture_.thumbnail_height);
    if ((s_.request & kBuildPages) && picture_.thumbnail_bytes < 0) {
      picture_.thumbnail_bytes = FileSizeBytes(path);
    }
  }

  // A thumbnail that was made but not written stops the build; one that could not be made
  // (no memory for it) leaves the picture out.
  Outcome ThumbnailFailed(const ThumbnailResult& r, const std::string& path) const {
    if (r.width <= 0) return LeftOut(r.error.empty() ? std::string(kNoMemory) : r.error);
    return Fatal(Error{WriteFailure(picture_.thumbnail_file, path, r.error), -1});
  }

  // The design's line, then the file's full path and what the system said about it.
  static std::string WriteFailure(const std::string& name, const std::string& path,
                                  const std::string& why) {
    std::string text = WithName(kCantWriteFile, name);
    text.append(": ").append(why.empty() ? path : why);
    return text;
  }

  // A size not known yet is read from the existing file.
  static void KeepStoredSize(const std::string& path, int32_t* width, int32_t* height) {
    if (*width == 0 || *height == 0) ReadStoredSize(path, width, height);
  }

  // What the picture's outputs hold beside the decoded pixels: the full-size image and its
  // copy before the overlays, and for each thumbnail its resampled picture and a few buffers
  // of its box.
  static uint64_t LaterBytes(Size image, const ThumbnailPlan (&plans)[2]) {
    auto bytes = [](Size s) -> uint64_t {
      if (s.width <= 0 || s.height <= 0) return 0;
      return ImageAllocationSize(s.width, s.height).value_or(uint64_t{1} << 62);
    };
    uint64_t total = 2 * bytes(image);
    for (const ThumbnailPlan& plan : plans) {
      total += bytes(plan.geometry.resample) + 4 * bytes(plan.geometry.image);
    }
    return total;
  }

  // The full-size target of a source of src_w x src_h turned by the picture's quarter turns.
  Size ImageTarget(int src_w, int src_h, bool swap) const {
    int w = swap ? src_h : src_w, h = swap ? src_w : src_h;
    if (w % 2 == 1 && w > 4) --w;
    if (ctx_.image_width == 0 && ctx_.image_height == 0) return {w, h};
    if (w < 4 || h < 2) return {w, h};
    int wb = ctx_.image_width > 0 ? ctx_.image_width : -1;
    int hb = ctx_.image_height > 0 ? ctx_.image_height : -1;
    return FitSize(w, h, wb, hb, s_.env.resize_small, true);
  }

  // With `write` false only the resampled image is made, into `plain_out`.
  // `final_out` receives the image as written when `plain_out` does not hold it already.
  std::optional<Error> MakeImage(const ImageBuffer& picture, bool full_scale, Size target,
                                 int src_w, int src_h, const std::string& path,
                                 const TextExpander& expand, ImageBuffer* plain_out, bool write,
                                 ImageBuffer* final_out = nullptr) {
    const ImageBuffer* source = &picture;
    ImageBuffer even;
    // A full-size decode of an odd width loses its last column, as the sizes assume.
    if (full_scale && picture.width() % 2 == 1 && picture.width() > 4) {
      even = picture.Clone();
      if (even.empty() || !DropOddColumn(even)) return Error{"Not enough memory.", -2};
      source = &even;
    }
    ImageBuffer image;
    if (source->width() == target.width && source->height() == target.height) {
      image = source->Clone();
      if (image.empty()) return Error{"Not enough memory.", -2};
    } else {
      if (!image.Allocate(target.width, target.height, /*zero=*/false)) {
        return Error{"Not enough memory.", -2};
      }
      if (s_.env.resampler->Resample(*source, image) != 0) return Error{"Not enough memory.", -2};
    }
    if (!write) {
      if (plain_out) *plain_out = std::move(image);
      return std::nullopt;
    }
    const bool stamp = s_.overlays && src_w > 4 && src_h > 4;
    if (plain_out && stamp) *plain_out = image.Clone();
    if (stamp) {
      Status st = ApplyOverlays(image, i_, *s_.overlays, expand, tools_.renderer());
      if (!st && s_.env.notice) s_.env.notice(st.message());
    }
    std::string why;
    int bytes = Encode(image, path, ctx_.image_quality, &why);
    if (bytes <= 0) return Error{WriteFailure(picture_.image_file, path, why), -1};
    picture_.image_width = image.width();
    picture_.image_height = image.height();
    picture_.image_bytes = bytes;
    if (s_.stats) ++s_.stats->images_written;
    if (plain_out && !stamp) {
      *plain_out = std::move(image);
    } else if (final_out) {
      *final_out = std::move(image);
    }
    return std::nullopt;
  }

  // Writes a full-size image, keeping the source's markers when the settings ask.
  int Encode(const ImageBuffer& image, const std::string& path, int quality,
             std::string* why) const {
    bool retain = (ctx_.settings.option_bits & kRetainJpegMarkers) != 0;
    // The kept markers describe the new pixels: upright, in sRGB.
    KeptMarkerFilter filter;
    if (retain && markers_.ChangesAnything()) {
      filter = [policy = markers_](std::vector<JpegMarker>& m) { RewriteKeptMarkers(m, policy); };
    }
    return EncodeJpegFileKeepMarkers(picture_.source_path, path, image, quality, retain, why,
                                     filter);
  }

  // The further sizes of this picture that the settings ask for and the picture allows.
  void PlanSizes(int src_w, int src_h) {
    const int turns = picture_.rotation_requested & 3;
    const bool swap = turns & 1;
    SizeOptions o = ctx_.sizes;
    // Overlays are placed for the 1x image: a larger one would show them at another scale.
    if (s_.overlays) o.image_density = 1;
    const Size turned{swap ? src_h : src_w, swap ? src_w : src_h};
    const Size one = ImageTarget(src_w, src_h, swap);
    one_width_ = one.width;
    image_steps_ = PlanImageSizes(o, one, turned, picture_.image_file);
    for (const SizedFile& f : image_steps_) image_names_.push_back(Relative(ImageSizePath(f)));
    if (o.medium) {
      medium_file_ = MediumFileName();
      image_names_.push_back(Relative(MediumPath()));
    }
    // Rollover thumbnails are swapped by their src, which a srcset would override.
    if (ctx_.rollover_enabled) return;
    for (int d = 2; d <= o.thumb_density; ++d) {
      ThumbnailPlan t = PlanThumbnail(ScaledEffects(s_.env.effects, d), false, src_w, src_h, turns,
                                      picture_.crop_x * d, picture_.crop_y * d);
      // A thumbnail larger than the picture itself shows nothing more.
      if (!t.geometry.blank && (t.geometry.resample.width > turned.width ||
                                t.geometry.resample.height > turned.height)) {
        break;
      }
      thumb_densities_.push_back(d);
      thumb_plans_.push_back(t);
      thumb_names_.push_back(Relative(ThumbSizePath(d)));
    }
  }

  std::string ImageSizePath(const SizedFile& f) const {
    return ctx_.OutputPath(ctx_.RoleFolder(kImagesFolder), f.name);
  }
  std::string ThumbSizePath(int density) const {
    return ctx_.OutputPath(ctx_.RoleFolder(kThumbsFolder),
                           InSubfolder(ThumbDensityFolder(density), picture_.thumbnail_file));
  }
  std::string MediumPath() const {
    return ctx_.OutputPath(ctx_.RoleFolder(kImagesFolder), medium_file_);
  }
  // The medium group's prefix + base + suffix + ".jpg", lower-cased unless the case is kept.
  std::string MediumFileName() const {
    const FileNaming& n = ctx_.settings.medium_images;
    std::string name(TextOf(n.prefix));
    name.append(picture_.base_name).append(TextOf(n.suffix)).append(".jpg");
    return ctx_.settings.keep_case != 0 ? name : ToLowerAscii(name);
  }

  // The writer of this picture's further image sizes.
  SizedImages Sized() const {
    return SizedImages{*s_.env.resampler,
                       s_.gate,
                       s_.stats,
                       [this](const ImageBuffer& image, const std::string& path, int quality,
                              std::string* why) { return Encode(image, path, quality, why); },
                       [](const std::string& name, const std::string& path,
                          const std::string& why) { return WriteFailure(name, path, why); },
                       [this](const SizedFile& f) { return ImageSizePath(f); }};
  }

  // The smaller sizes and the medium picture, from the 1x image as written.
  std::optional<Error> WriteSmallerSizes(const ImageBuffer& one) {
    if (one.empty()) return std::nullopt;
    const SizedImages sized = Sized();
    if (auto e = sized.WriteSmaller(one, image_steps_, one_width_, ctx_.image_quality)) return e;
    if (!medium_file_.empty()) {
      const FileNaming& n = ctx_.settings.medium_images;
      const Size size = FitSize(one.width(), one.height(), n.width > 0 ? n.width : -1,
                                n.height > 0 ? n.height : -1, false, true);
      const int quality = n.quality >= 1 && n.quality <= 100 ? n.quality : ctx_.image_quality;
      if (auto e = sized.Write(one, size, MediumPath(), medium_file_, quality, nullptr)) return e;
      picture_.medium_width = size.width;
      picture_.medium_height = size.height;
    }
    return std::nullopt;
  }

  // What there is of the planned sizes once the picture is made or kept: the files in place.
  Outcome SizesThere() {
    Outcome out;
    for (const SizedFile& f : image_steps_) {
      if (FileExistsForReading(ImageSizePath(f))) out.sizes.images.push_back(f);
    }
    for (int d : thumb_densities_) {
      if (FileExistsForReading(ThumbSizePath(d))) {
        out.sizes.thumbs.push_back(
            SizedFile{InSubfolder(ThumbDensityFolder(d), picture_.thumbnail_file), {0, 0}, d});
      }
    }
    if (!medium_file_.empty()) {
      if (FileExistsForReading(MediumPath())) {
        if (picture_.medium_file != medium_file_ || picture_.medium_width == 0) {
          ReadStoredSize(MediumPath(), &picture_.medium_width, &picture_.medium_height);
        }
        picture_.medium_file = medium_file_;
      }
    }
    return out;
  }

  static uint64_t PixelBytes(Size s) {
    if (s.width <= 0 || s.height <= 0) return 0;
    return ImageAllocationSize(s.width, s.height).value_or(uint64_t{1} << 62);
  }

  PicturesStage& s_;
  DecodeBudget& budget_;
  BuildContext& ctx_;
  const int i_;
  PictureEntry& picture_;
  WorkerTools& tools_;
  std::optional<TagTable> tags_;         // with overlays only
  std::optional<std::string> identity_;  // of the source file, when records are kept
  std::string overlay_texts_;            // as they expand for this picture
  const PictureRecord* last_ = nullptr;  // an earlier build's, of the same source file
  PictureRecord made_;
  std::vector<std::string> image_names_, thumb_names_;  // relative to the output folder
  std::vector<SizedFile> image_steps_;                  // the further image sizes planned
  int one_width_ = 0;                                   // of the 1x image they are planned for
  std::vector<int> thumb_densities_;                    // the further thumbnails planned
  std::vector<ThumbnailPlan> thumb_plans_;              // and their sizes
  std::string medium_file_;                             // the medium picture, when asked for
  KeptMarkerPolicy markers_;                            // how the kept markers are rewritten
};

// Makes picture i and keeps its record.
Outcome RunOne(PicturesStage& stage, int i, WorkerTools& tools, DecodeBudget& budget) {
  PictureWork work(stage, i, tools, budget);
  Outcome outcome = work.Run();
  if (!outcome.fatal && !outcome.left_out && !stage.records.empty()) {
    stage.records[static_cast<size_t>(i)] = std::move(work).Record();
  }
  return outcome;
}

int WorkerCount(const PicturesStage& stage, int pictures) {
  if (!stage.gate.IsPure()) return 1;  // questions are asked from the build thread, in order
  // Without images, thumbnails or overlays to make, a picture only reads its stored sizes.
  if (!(stage.request & (kBuildImages | kBuildThumbnails)) && !stage.overlays) return 1;
  const BuildEnvironment& env = stage.env;
  int jobs = env.jobs > 0 ? env.jobs : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(jobs, 1, std::max(1, pictures));
}

// The picture is shown nowhere: it keeps no sizes that would claim its files were made.
void LeaveOut(PicturesStage& stage, int i, std::string reason) {
  PictureEntry& p = *stage.ctx.pictures[static_cast<size_t>(i)];
  p.image_width = p.image_height = p.thumbnail_width = p.thumbnail_height = 0;
  p.image_bytes = p.thumbnail_bytes = -1;
  stage.failures.push_back(PictureFailure{i, p.source_path, std::move(reason)});
}

// Makes pictures begin .. end - 1; progress counts against `total`.
BuildResult RunRange(PicturesStage& stage, int begin, int end, int total, DecodeBudget& budget,
                     std::string* error) {
  const BuildProgress& progress = stage.env.progress;
  const int jobs = WorkerCount(stage, end - begin);

  auto report = [&](int i, Outcome& outcome) -> std::optional<BuildResult> {
    if (outcome.fatal) {
      if (error) *error = outcome.fatal->message;
      return BuildResult::kFailed;
    }
    const bool made = !outcome.left_out;
    if (!made) LeaveOut(stage, i, std::move(*outcome.left_out));
    // Pictures made in place of failed ones on a first page stay at the end of the bar.
    const int at = std::min(i, std::max(0, total - 1));
    if (progress && progress(5 + (90 * at) / std::max(1, total))) return BuildResult::kCancelled;
    if (made && (!outcome.sizes.images.empty() || !outcome.sizes.thumbs.empty())) {
      stage.ctx.picture_sizes[stage.ctx.pictures[static_cast<size_t>(i)]] =
          std::move(outcome.sizes);
    }
    if (made && stage.after_picture) stage.after_picture(i);
    return std::nullopt;
  };

  auto serial = [&]() -> BuildResult {
    WorkerTools tools;
    for (int i = begin; i < end; ++i) {
      Outcome outcome = RunOne(stage, i, tools, budget);
      if (auto r = report(i, outcome)) return *r;
    }
    return BuildResult::kOk;
  };
  if (jobs == 1) return serial();

  // Workers take pictures in order, at most `window` ahead of the one the build thread waits
  // for, so memory stays bounded and a stop is noticed soon.
  std::mutex mu;
  std::condition_variable changed;
  const size_t n = static_cast<size_t>(end - begin);
  std::vector<Outcome> results(n);
  std::vector<char> done(n, 0);
  int next = begin, waiting_for = begin;
  bool stop = false;
  bool handed_out = false;  // the last picture has been taken
  // Workers start together once all exist: creating a thread maps its stack, which waits for
  // the address-space lock that the running workers' allocations keep taking; the last threads
  // would otherwise start many milliseconds late.
  bool started = false;
  const int window = jobs * 2;
  auto worker = [&] {
    WorkerTools tools;
    for (;;) {
      int i;
      {
        std::unique_lock<std::mutex> lock(mu);
        changed.wait(lock, [&] {
          return stop || (started && (next >= end || next < waiting_for + window));
        });
        if (stop || next >= end) {
          bool first = next >= end && !std::exchange(handed_out, true);
          lock.unlock();
          if (first && stage.env.pictures_handed_out) stage.env.pictures_handed_out();
          return;  // the worker's tools are freed here, on its own thread
        }
        i = next++;
      }
      Outcome outcome = RunOne(stage, i, tools, budget);
      {
        std::lock_guard<std::mutex> lock(mu);
        results[static_cast<size_t>(i - begin)] = std::move(outcome);
        done[static_cast<size_t>(i - begin)] = 1;
      }
      changed.notify_all();
    }
  };
  std::vector<std::jthread> pool;
  pool.reserve(static_cast<size_t>(jobs));
  try {
    for (int j = 0; j < jobs; ++j) pool.emplace_back(worker);
  } catch (const std::system_error&) {
    // No more threads to be had: go on with those there are, or without any.
  }
  if (pool.empty()) return serial();
  {
    std::lock_guard<std::mutex> lock(mu);
    started = true;
  }
  changed.notify_all();

  std::optional<BuildResult> outcome;
  for (int i = begin; i < end && !outcome; ++i) {
    Outcome result;
    {
      std::unique_lock<std::mutex> lock(mu);
      changed.wait(lock, [&] { return done[static_cast<size_t>(i - begin)] != 0; });
      result = std::move(results[static_cast<size_t>(i - begin)]);
      waiting_for = i + 1;
    }
    changed.notify_all();
    outcome = report(i, result);
  }
  {
    std::lock_guard<std::mutex> lock(mu);
    stop = true;
  }
  changed.notify_all();
  pool.clear();  // joins
  return outcome.value_or(BuildResult::kOk);
}

}  // namespace

BuildResult RunPicturesStage(PicturesStage& stage, std::string* error) {
  BuildContext& ctx = stage.ctx;
  const BuildProgress& progress = stage.env.progress;
  if (progress && progress(4)) return BuildResult::kCancelled;
  const int count = ctx.picture_count();
  stage.failures.clear();
  stage.remake.assign(static_cast<size_t>(count), 0);
  for (int i : stage.env.remake_pictures) {
    if (i >= 0 && i < count) stage.remake[static_cast<size_t>(i)] = 1;
  }
  stage.records.clear();
  ctx.picture_sizes.clear();
  if (std::optional<Error> e = CreateSizeFolders(ctx)) {
    if (error) *error = e->message;
    return BuildResult::kFailed;
  }
  if (stage.env.pictures_made) stage.records.resize(static_cast<size_t>(count));
  const PictureRecords* last = stage.env.last_pictures;
  if (last || stage.env.pictures_made) {
    // Every setting that changes the bytes of an image or of a thumbnail goes into its key, and
    // the revision of the code that makes them: a change there makes every picture again.
    KeyMaker image, thumbs;
    image.Add(kPictureRecordRevision);
    thumbs.Add(kPictureRecordRevision);
    image.Add(ctx.image_quality).Add((ctx.settings.option_bits & kRetainJpegMarkers) ? 1 : 0);
    if (stage.overlays && stage.env.overlays) {
      std::vector<uint8_t> overlay = stage.env.overlays->Write();
      image.Add(std::string_view(reinterpret_cast<const char*>(overlay.data()), overlay.size()));
    }
    image.Add(ctx.sizes.ImageText());
    thumbs.Add(ctx.sizes.ThumbText());
    auto effects = EffectSettingsToBytes(stage.env.effects);
    thumbs.Add(std::string_view(reinterpret_cast<const char*>(effects.data()), effects.size()))
        .Add(ctx.rollover_enabled ? 1 : 0);
    stage.image_settings = image.Text();
    stage.thumb_settings = thumbs.Text();
  }
  const int per_page = ctx.rows * ctx.columns;
  const bool preview = stage.request & kBuildPreview;
  const int total = preview && per_page < count ? per_page : count;
  DecodeBudget budget(stage.env.memory_budget != 0 ? stage.env.memory_budget
                                                   : decode::DefaultBuildMemoryBudget());
  // One set of colour transforms for all pictures of the build, unless the caller keeps one.
  std::optional<ColorTransforms> transforms;
  ColorTransforms*& used = stage.env.photo.transforms;
  const bool own_transforms = used == nullptr && stage.env.photo.convert_to_srgb;
  if (own_transforms) used = &transforms.emplace();
  struct Restore {
    ColorTransforms*& used;
    bool own;
    ~Restore() {
      if (own) used = nullptr;
    }
  } restore{used, own_transforms};
  int begin = 0;
  int end = preview ? std::min(count, per_page) : count;  // pictures to make
  while (begin < end) {
    const size_t failed_before = stage.failures.size();
    if (BuildResult r = RunRange(stage, begin, end, total, budget, error); r != BuildResult::kOk) {
      return r;
    }
    // The first page shows the next pictures in place of those left out.
    const int more = preview ? static_cast<int>(stage.failures.size() - failed_before) : 0;
    begin = end;
    end = std::min(count, end + more);
  }
  return BuildResult::kOk;
}

}  // namespace tamo
