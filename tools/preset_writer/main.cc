// Writes the installation's effect presets with previews of a sample picture:
//   preset_writer OUTPUT_FOLDER PICTURE BITMAPS_DAT
#include <cstdio>
#include <filesystem>
#include <string>

#include "imaging/presets/preset_format.h"
#include "imaging/presets/preset_preview.h"
#include "platform/file_io.h"
#include "shipped_presets.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: preset_writer OUTPUT_FOLDER PICTURE BITMAPS_DAT\n");
    return 2;
  }
  auto resampler = tamo::ResamplerLibrary::Load(argv[3]);
  if (!resampler) {
    std::fprintf(stderr, "preset_writer: %s\n", resampler.error().message.c_str());
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  tamo::PresetPreviewRenderer render = tamo::PictureFilePreviewRenderer(argv[2], **resampler);
  for (const preset_writer::ShippedPreset& p : preset_writer::ShippedPresets()) {
    auto file = tamo::MakePresetFile(p.settings, render, **resampler);
    if (!file) {
      std::fprintf(stderr, "preset_writer: %s: %s\n", std::string(p.name).c_str(),
                   file.error().message.c_str());
      return 1;
    }
    // Written under the exact name: a rebuild replaces the file instead of numbering a copy.
    std::string path = (std::filesystem::path(argv[1]) /
                        (std::string(p.name) + std::string(tamo::kPresetExtension)))
                           .string();
    tamo::Status s = tamo::WriteFileAtomic(path, *file);
    if (!s) {
      std::fprintf(stderr, "preset_writer: %s\n", s.message().c_str());
      return 1;
    }
  }
  return 0;
}
