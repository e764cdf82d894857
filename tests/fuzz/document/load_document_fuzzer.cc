// LoadDocument on arbitrary bytes, as a workspace and as a settings file: no crash, no read
// past the end, no allocation beyond what the bytes can hold; a file that loads saves again.
// Whatever was loaded, also from a file refused half-way, is then built: index and image
// pages into a private temporary folder and the pictures, every one pointed at one tiny JPEG,
// so that no value a file can hold overflows or exhausts memory in the build.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "cli/build_options.h"
#include "document/storage/document_file.h"
#include "document/storage/settings_keys.h"
#include "generator/driver/build_gallery.h"
#include "imaging/encode/jpeg_encoder.h"
#include "imaging/resize/resampler.h"
#include "platform/file_io.h"

namespace {

// At most this many pictures of a file are built: the values under test are the settings.
constexpr int kBuiltPictures = 3;

// Names that become output paths; one holding a separator could point outside the folder.
constexpr std::string_view kOutputNames[] = {
    "advanced.index_page",           "advanced.frames_page",
    "advanced.page_extension",       "advanced.folders.images",
    "advanced.folders.thumbs",       "advanced.folders.pages",
    "advanced.folders.graphics",     "advanced.thumbs.prefix",
    "advanced.thumbs.suffix",        "advanced.thumbs.second_suffix",
    "advanced.medium.prefix",        "advanced.medium.suffix",
    "advanced.medium.second_suffix", "advanced.images.prefix",
    "advanced.images.suffix",        "slideshow.page",
};

// The process's folder with the tiny picture, the resampler and the factory values of the
// output names; the folder goes when the process ends.
struct Sandbox {
  std::string folder;
  std::string picture;
  std::unique_ptr<tamo::ResamplerLibrary> resampler;
  std::map<std::string, std::string, std::less<>> factory_names;

  Sandbox() {
    for (const tamo::SettingInfo& s : tamo::ListSettings(TAMO_STAGE_DIR)) {
      for (std::string_view key : kOutputNames) {
        if (s.name == key) factory_names[s.name] = s.default_value;
      }
    }
    auto made = tamo::MakePrivateTempFolder("tamo-fuzz-document-");
    if (!made.ok()) return;
    folder = *made;
    tamo::ImageBuffer image;
    if (!image.Allocate(8, 6)) return;
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) {
        image.Row(y)[x] =
            0xFF000000u | static_cast<uint32_t>(x * 30) << 8 | static_cast<uint32_t>(y * 40);
      }
    }
    const std::string path = folder + "/tiny.jpg";
    if (tamo::EncodeJpegFile(path, image, 80) <= 0) return;
    auto loaded = tamo::ResamplerLibrary::Load(std::string(TAMO_STAGE_DIR) + "/bitmaps.dat");
    if (!loaded.ok()) return;
    resampler = std::move(*loaded);
    picture = path;
  }
  ~Sandbox() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
  bool ready() const { return !picture.empty(); }
};

void Build(std::unique_ptr<tamo::GalleryDocument> doc, const Sandbox& box) {
  tamo::Workspace& ws = doc->workspace();
  for (const auto& [key, factory] : box.factory_names) {
    auto value = tamo::GetSetting(*doc, key);
    if (value.ok() && value->find_first_of("/\\") != std::string::npos) {
      (void)tamo::SetSetting(*doc, key, factory);
    }
  }
  tamo::PictureList& pictures = ws.pictures();
  while (pictures.count() > kBuiltPictures) pictures.DropPicture(pictures.count() - 1);
  for (int i = 0; i < pictures.count(); ++i) pictures.At(i).source_path = box.picture;
  if (!ws.SetOutputFolder(box.folder + "/out/").ok()) return;
  ws.preferences().overwrite_mode = tamo::kOverwriteAlways;
  ws.preferences().clear_output = 0;

  tamo::cli::CliGallery gallery(std::move(doc));
  tamo::BuildContext ctx;
  if (!gallery.Prepare(ctx).ok()) return;
  tamo::BuildEnvironment env = gallery.Environment(box.resampler.get());
  env.jobs = 1;
  std::string error;
  (void)tamo::BuildGallery(ctx, tamo::kBuildAll, env, &error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Sandbox box;
  if (!box.ready()) return 0;
  std::span<const uint8_t> bytes(data, size);
  for (tamo::DocumentKind kind : {tamo::DocumentKind::kWorkspace, tamo::DocumentKind::kSettings}) {
    auto doc = tamo::GalleryDocument::Create(TAMO_STAGE_DIR, box.folder + "/out/");
    if (!doc.ok()) return 0;
    auto report = tamo::LoadDocumentBytes(**doc, bytes, kind);
    if (report.ok()) (void)tamo::DocumentBytes(**doc, kind);
    Build(std::move(*doc), box);
  }
  return 0;
}
