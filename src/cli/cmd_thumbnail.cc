// tamo-cli thumbnail PICTURE -o OUT.jpg [--preset NAME|FILE] [--highlighted] [--rotate N]:
// one decorated thumbnail through the same effect pipeline a gallery build uses.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/cli_util.h"
#include "cli/commands.h"
#include "cli/option_parser.h"
#include "document/storage/extension_settings.h"
#include "imaging/effects/effect_settings.h"
#include "imaging/effects/make_thumbnail.h"
#include "imaging/encode/jpeg_encoder.h"
#include "imaging/presets/preset_load.h"
#include "imaging/presets/preset_store.h"
#include "imaging/resize/resampler.h"
#include "platform/file_io.h"

namespace tamo::cli {
namespace {

constexpr char kHelp[] =
    "Usage: tamo-cli thumbnail PICTURE -o OUT.jpg [--preset NAME|FILE] [--highlighted]\n"
    "                          [--rotate N]\n"
    "Make one decorated thumbnail of PICTURE with the default thumbnail effects or a preset's.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE    the JPEG to write (required)\n"
    "  --preset NAME|FILE   take the effects from a preset: a name from the presets folders\n"
    "                       (such as \"+Soft shadow\") or the path of a .ge file\n"
    "  --highlighted        make the highlighted (mouse-over) thumbnail instead of the normal one\n"
    "  --rotate N           turn the picture N quarter turns clockwise first (0-3)\n"
    "  -h, --help           show this help\n"
    "Values go as --output FILE, --output=FILE, -o FILE or -oFILE; '--' ends the options.\n"
    "\n"
    "Prints the thumbnail's size and file size. Exit status: 0 written, 1 the picture cannot\n"
    "be read or the thumbnail cannot be written, 2 on bad usage.\n";

constexpr std::string_view kName = "thumbnail";

// Puts the effects of a preset (a .ge file, or a name in the presets folders) into `settings`.
Status ApplyThumbnailPreset(const std::string& preset, EffectSettings& settings) {
  // Anything of that name is taken as the file meant, so that a FIFO or a folder is reported
  // as such rather than as an unknown preset name.
  std::error_code ec;
  if (std::filesystem::exists(preset, ec)) {
    return LoadPreset(preset, settings, PresetImportOptions{});
  }
  for (const PresetEntry& e : ListPresets(DefaultPresetFolders())) {
    if (e.name == preset) return LoadPreset(e.path, settings, PresetImportOptions{});
  }
  return Error{"no preset called '" + preset + "' (see the Presets folders)"};
}

}  // namespace

int RunThumbnail(int argc, char** argv) {
  enum { kOutput, kPreset, kHighlighted, kRotate };
  constexpr OptionSpec kOptions[] = {
      {kOutput, "output", 'o', "a file name"},
      {kPreset, "preset", 0, "a name or a file"},
      {kHighlighted, "highlighted"},
      {kRotate, "rotate", 0, "0, 1, 2 or 3"},
  };
  ParsedArguments args = ParseArguments(argc, argv, kOptions);
  if (args.help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (!args.error.empty()) return UsageError(kName, args.error);
  ThumbnailRequest request;
  // As in a new gallery: upright, in sRGB.
  request.photo.auto_orient = NewExtensionSettings().auto_orient != 0;
  request.photo.convert_to_srgb = NewExtensionSettings().convert_to_srgb != 0;
  std::string preset;
  for (const ParsedOption& opt : args.options) {
    const std::string& v = opt.value;
    switch (opt.id) {
      case kOutput:
        request.output_path = v;
        break;
      case kPreset:
        preset = v;
        break;
      case kHighlighted:
        request.highlighted = true;
        break;
      case kRotate:
        if (v.size() != 1 || v[0] < '0' || v[0] > '3') {
          return UsageError(kName, "--rotate takes 0, 1, 2 or 3 quarter turns");
        }
        request.quarter_turns = v[0] - '0';
        break;
    }
  }
  if (args.operands.size() > 1) return UsageError(kName, "only one picture at a time");
  if (!args.operands.empty()) request.picture = args.operands.front();
  if (request.picture.empty()) return UsageError(kName, "no picture given");
  if (request.output_path.empty()) return UsageError(kName, "no output file given (-o OUT.jpg)");

  EffectSettings settings = DefaultEffectSettings();
  if (!preset.empty()) {
    Status loaded = ApplyThumbnailPreset(preset, settings);
    if (!loaded.ok()) {
      PrintError(loaded.message());
      return 1;
    }
  }
  Result<std::unique_ptr<ResamplerLibrary>> resampler = ResamplerLibrary::Load();
  if (!resampler.ok()) {
    PrintError(resampler.error().message);
    return 1;
  }
  // The user's file is replaced only once the whole JPEG is there: encoded in memory, then
  // written beside it and renamed over it.
  const std::string output_path = std::move(request.output_path);
  request.output_path.clear();
  request.want_pixels = true;
  ThumbnailResult made = MakeThumbnail(settings, **resampler, request);
  if (made.result == 0 && made.source_width == 0) {
    // The decoders' messages name the picture themselves.
    const bool named = made.error.find(request.picture) != std::string::npos;
    PrintError(named ? made.error
                     : "can't read " + request.picture +
                           (made.error.empty() ? "" : ": " + made.error));
    return 1;
  }
  std::vector<uint8_t> jpeg;
  const int bytes = made.result > 0
                        ? EncodeJpegMemory(made.pixels, jpeg,
                                           std::clamp(settings.jpeg_quality, 0, 100), &made.error)
                        : made.result;
  if (bytes <= 0) {
    PrintError("can't write " + output_path + (made.error.empty() ? "" : ": " + made.error));
    return 1;
  }
  jpeg.resize(static_cast<size_t>(bytes));
  if (Status written = WriteFileAtomic(output_path, jpeg); !written.ok()) {
    PrintError(written.message());
    return 1;
  }
  std::printf("%s: %d x %d, %d bytes\n", output_path.c_str(), made.width, made.height, bytes);
  return 0;
}

}  // namespace tamo::cli
