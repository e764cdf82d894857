// settings_writer: makes the installation's settings files from the code's factory defaults —
// "fd.gs" (the factory settings), "default.gs" and the "Styles" folder: "Default" and one style
// per source file ("KEY=VALUE" lines over the factory settings), each with a preview picture;
// the source "Default.style", when there is one, also gives "default.gs".
//
// Usage: settings_writer INSTALLATION_FOLDER STYLE_SOURCES_FOLDER BITMAPS_DAT PICTURE...

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "document/storage/document_file.h"
#include "document/storage/styles.h"
#include "imaging/resize/resampler.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "style_preview.h"
#include "style_source.h"

namespace fs = std::filesystem;
using namespace tamo;

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "settings_writer: %s\n", message.c_str());
  return 1;
}

// Returns null when the document can't be created. The original error is dropped, so a caller has
// to supply its own message.
std::unique_ptr<GalleryDocument> FactoryDocument(const std::string& installation) {
  auto doc = GalleryDocument::Create(installation, "");
  return doc.ok() ? std::move(doc).value() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    return Fail(
        "usage: settings_writer INSTALLATION_FOLDER STYLE_SOURCES_FOLDER BITMAPS_DAT "
        "PICTURE...");
  }
  const std::string installation = argv[1];
  const std::string sources = argv[2];
  std::vector<std::string> pictures(argv + 4, argv + argc);
  auto resampler = ResamplerLibrary::Load(argv[3]);
  if (!resampler.ok()) return Fail(resampler.error().message);
  const std::string styles = JoinPath(installation, kStylesFolderName);
  std::error_code ec;
  fs::create_directories(styles, ec);
  if (ec) return Fail(styles + ": " + ec.message());

  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(sources, ec)) {
    if (HasExtension(e.path().string(), ".style")) files.push_back(e.path().string());
  }
  if (ec) return Fail(sources + ": " + ec.message());
  // A "Default" source gives default.gs and the Default style; without one both are the factory
  // settings. fd.gs is always the factory settings.
  const bool own_default = std::any_of(files.begin(), files.end(), [](const std::string& f) {
    return StemOf(f) == kDefaultStyleName;
  });

  auto factory = FactoryDocument(installation);
  if (!factory) return Fail("installation folder path too long: " + installation);
  std::vector<std::string> factory_files = {JoinPath(installation, kFactorySettingsName)};
  if (!own_default) {
    factory_files.push_back(JoinPath(installation, kDefaultSettingsName));
    factory_files.push_back(JoinPath(styles, std::string(kDefaultStyleName) + ".gs"));
  }
  for (const std::string& path : factory_files) {
    if (Status s = SaveDocument(*factory, path, DocumentKind::kSettings); !s.ok()) {
      return Fail(path + ": " + s.message());
    }
  }
  if (!own_default) {
    if (Status s =
            tools::WriteStylePreview(*factory, pictures, **resampler,
                                     JoinPath(styles, std::string(kDefaultStyleName) + ".jpg"));
        !s.ok()) {
      return Fail(s.message());
    }
  }
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    auto text = ReadWholeFile(file);
    if (!text.ok()) return Fail(text.error().message);
    auto doc = FactoryDocument(installation);
    Status s = tools::ApplyStyleSource(*doc, std::string(text->begin(), text->end()));
    if (!s.ok()) return Fail(file + ": " + s.message());
    std::string base = JoinPath(styles, StemOf(file));
    if (Status w = SaveDocument(*doc, base + ".gs", DocumentKind::kSettings); !w.ok()) {
      return Fail(base + ".gs: " + w.message());
    }
    if (StemOf(file) == kDefaultStyleName) {
      const std::string path = JoinPath(installation, kDefaultSettingsName);
      if (Status w = SaveDocument(*doc, path, DocumentKind::kSettings); !w.ok()) {
        return Fail(path + ": " + w.message());
      }
    }
    if (Status p = tools::WriteStylePreview(*doc, pictures, **resampler, base + ".jpg"); !p.ok()) {
      return Fail(p.message());
    }
  }
  return 0;
}
