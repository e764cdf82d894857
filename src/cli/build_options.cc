/*
 * Turns the arguments of a build into a BuildOptions and opens or assembles the document the build
 * works on. ParseBuildOptions fills the options and refuses combinations that contradict each
 * other. OpenGallery then loads a workspace file, or creates a document and fills its picture list
 * from folders and single pictures. The resulting CliGallery owns the document and passes its
 * contents to the build through Prepare and Environment, and AfterBuild carries the overwrite mode
 * back.
 */
#include "cli/build_options.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "cli/byte_size.h"
#include "cli/option_parser.h"
#include "cli/picture_scan.h"
#include "cli/stored_preferences.h"
#include "document/storage/document_file.h"
#include "document/storage/settings_keys.h"
#include "document/storage/styles.h"
#include "generator/driver/output_folders.h"
#include "generator/driver/prepare_context.h"
#include "imaging/resize/image_settings.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "shell/build_preparation.h"

namespace tamo::cli {
namespace {

namespace fs = std::filesystem;

// Resolves "." and ".." by text alone, without following links: in /data, "a/../b" gives
// "/data/b". If the absolute path cannot be formed, the input comes back unchanged.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

// The name of the first input, "/photos/Trip/" giving "Trip".
std::string InputName(const std::vector<std::string>& inputs) {
  if (inputs.empty()) return {};
  // Normalizing keeps a trailing slash, which would hide the last name, so the loop below strips
  // it but leaves a lone "/". Going through the absolute path also gives "." a name: inside
  // /photos/Trip it yields "Trip".
  std::string path = Absolute(inputs.front());
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return std::string(FileNamePart(path));
}

}  // namespace

namespace {

// Each id ties a row of kBuildOptions to a case in TakeBuildOption, so a new option needs an entry
// in all three places.
enum BuildOption {
  kOutput,
  kRecursive,
  kFactory,
  kRebuildAll,
  kPagesOnly,
  kImagesOnly,
  kThumbnailsOnly,
  kFirstPage,
  kChanged,
  kOverwrite,
  kSet,
  kSetList,
  kJobs,
  kMemoryLimit,
  kOpen,
  kQuiet,
  kNoWait,
  kJson,
};

constexpr OptionSpec kBuildOptions[] = {
    {kOutput, "output", 'o', "a folder"},
    {kRecursive, "recursive", 'r'},
    {kFactory, "factory"},
    {kRebuildAll, "rebuild-all"},
    {kPagesOnly, "pages"},
    {kImagesOnly, "images"},
    {kThumbnailsOnly, "thumbnails"},
    {kFirstPage, "first-page"},
    {kChanged, "changed"},
    {kOverwrite, "overwrite", 0, "always, never or ask"},
    {kSet, "set", 0, "KEY=VALUE"},
    {kSetList, "set-list"},
    {kJobs, "jobs", 'j', "a number"},
    {kMemoryLimit, "memory-limit", 0, "a size such as 4G"},
    {kOpen, "open"},
    {kQuiet, "quiet", 'q'},
    {kNoWait, "no-wait"},
    {kJson, "json"},
};

// Takes one option's value into `o`; `kinds` collects the build kinds asked for.
Status TakeBuildOption(const ParsedOption& opt, BuildOptions& o, int& kinds) {
  const std::string& v = opt.value;
  switch (static_cast<BuildOption>(opt.id)) {
    case kOutput:
      if (v.empty()) return Error{"--output takes a folder, not an empty name"};
      o.output = v;
      break;
    case kRecursive:
      o.recursive = true;
      break;
    case kFactory:
      o.factory = true;
      break;
    case kRebuildAll:
      kinds |= kBuildAll;
      break;
    case kPagesOnly:
      kinds |= kBuildPages;
      break;
    case kImagesOnly:
      kinds |= kBuildImages;
      break;
    case kThumbnailsOnly:
      kinds |= kBuildThumbnails;
      break;
    case kFirstPage:
      kinds |= kBuildPreview;
      break;
    case kChanged:
      o.changed_only = true;
      break;
    case kOverwrite:
      if (v == "always") {
        o.overwrite = kOverwriteAlways;
      } else if (v == "never") {
        o.overwrite = kOverwriteNever;
      } else if (v == "ask") {
        o.overwrite = kOverwriteAsk;
      } else {
        return Error{"--overwrite takes always, never or ask, not '" + v + "'"};
      }
      break;
    case kSet: {
      // Splits at the first '=', so the value may hold more of them: "a=b=c" gives key "a" and
      // value "b=c". "a=" sets an empty value, while "=b" has no key and is refused.
      size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0)
        return Error{"--set takes KEY=VALUE, not '" + v + "'"};
      o.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
      break;
    }
    case kSetList:
      o.set_list = true;
      break;
    case kJobs: {
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.jobs);
      // The number must fill the whole value: "8x" parses as 8 but stops before the end and is
      // refused, as are an empty value, "0" and "2000".
      if (ec != std::errc() || end != v.data() + v.size() || o.jobs < 1 || o.jobs > 1024) {
        return Error{"--jobs takes a number from 1 to 1024, not '" + v + "'"};
      }
      break;
    }
    case kMemoryLimit: {
      std::optional<uint64_t> bytes = ParseByteSize(v);
      if (!bytes) return Error{"--memory-limit takes a size such as 4G or 512M, not '" + v + "'"};
      o.memory_limit = *bytes;
      break;
    }
    case kOpen:
      o.open = true;
      break;
    case kQuiet:
      o.quiet = true;
      break;
    case kNoWait:
      o.no_wait = true;
      break;
    case kJson:
      o.json = true;
      break;
  }
  return {};
}

}  // namespace

Result<BuildOptions> ParseBuildOptions(int argc, char** argv) {
  ParsedArguments args = ParseArguments(argc, argv, kBuildOptions);
  BuildOptions o;
  // Comes before the error check, so a request for help wins over a mistake elsewhere in the
  // arguments.
  if (args.help) {
    o.help = true;
    return o;
  }
  if (!args.error.empty()) return Error{args.error};
  // Kept apart from o.request, which already starts as kBuildAll and so could not show whether a
  // kind was asked for.
  int kinds = 0;
  for (const ParsedOption& opt : args.options) {
    if (Status s = TakeBuildOption(opt, o, kinds); !s) return s.error();
  }
  o.inputs = std::move(args.operands);
  if (o.changed_only && (kinds & kBuildAll)) {
    return Error{
        "--changed decides itself what to build; leave out --pages, --images and the like"};
  }
  // Kinds named by the user replace the default: --pages with --images builds these two, and with
  // no such option kBuildAll stays. The preview bit is added afterwards, so it joins either the
  // named kinds or the default.
  if (kinds & kBuildAll) o.request = kinds & kBuildAll;
  o.request |= kinds & kBuildPreview;
  // --set-list is the one request that needs no input.
  if (o.inputs.empty() && !o.set_list)
    return Error{"name a workspace file or a folder of pictures"};
  if (o.factory && !o.inputs.empty() &&
      (HasExtension(o.inputs.front(), ".gw") || HasExtension(o.inputs.front(), ".gs"))) {
    return Error{"--factory is for folders of pictures; a workspace has its own settings: " +
                 o.inputs.front()};
  }
  return o;
}

void PrintSettingList(std::FILE* out) {
  std::vector<SettingInfo> list = ListSettings(InstallationFolder());
  // The first pass finds the longest name, so the second can pad each name to that width. The
  // empty string printed at the same width indents the meaning to stand under the type.
  size_t name_width = 0;
  for (const SettingInfo& s : list) name_width = std::max(name_width, s.name.size());
  for (const SettingInfo& s : list) {
    std::fprintf(out, "%-*s  %s (default: %s)\n%*s  %s\n", static_cast<int>(name_width),
                 s.name.c_str(), s.type.c_str(),
                 s.default_value.empty() ? "empty" : s.default_value.c_str(),
                 static_cast<int>(name_width), "", s.meaning.c_str());
  }
}

Status CliGallery::Set(const std::string& key, const std::string& value) {
  return SetSetting(*doc_, key, value);
}

Status CliGallery::Prepare(BuildContext& ctx) { return PrepareGalleryBuild(*doc_, ctx); }

BuildEnvironment CliGallery::Environment(const ResamplerLibrary* resampler) {
  return GalleryBuildEnvironment(*doc_, resampler);
}

// Only the overwrite mode is taken back from the environment, and only into the document; nothing
// here writes it to disk.
void CliGallery::AfterBuild(const BuildEnvironment& env) {
  doc_->workspace().preferences().overwrite_mode = env.overwrite_mode;
}

// A workspace file with its own settings, pictures and output folder (-o overrides it).
static Result<std::unique_ptr<CliGallery>> OpenWorkspace(const BuildOptions& o) {
  const std::string& path = o.inputs.front();
  if (o.inputs.size() > 1) return Error{"build one workspace at a time, without other inputs"};
  if (HasExtension(path, ".gs")) {
    return Error{
        "a settings file holds no pictures; build a folder with its settings through "
        "tamo-cli new --style, or a workspace: " +
        path};
  }
  Result<std::unique_ptr<GalleryDocument>> doc =
      GalleryDocument::Create(InstallationFolder(), DefaultOutputFolder());
  if (!doc.ok()) return doc.error();
  Result<LoadReport> loaded = LoadDocument(**doc, path, DocumentKind::kWorkspace);
  if (!loaded.ok()) return Error{loaded.error().message + ": " + path};
  Workspace& ws = (*doc)->workspace();
  // Must come after the load, which brings the file's own output folder. The folder given with -o
  // is taken from the current folder; without it, "out" in /data/trip.gw becomes /data/out, and an
  // absolute or empty folder stays as loaded.
  if (!o.output.empty()) {
    if (Status s = ws.SetOutputFolder(Absolute(o.output)); !s) return s.error();
  } else if (!ws.output_folder().empty() && ws.output_folder().front() != '/') {
    // A relative output folder is taken from the workspace file's own folder.
    std::string base(FolderPart(Absolute(path)));
    if (Status s = ws.SetOutputFolder(Absolute(JoinPath(base, ws.output_folder()))); !s) {
      return s.error();
    }
  }
  // The file's copy of the preferences was not taken; the user's stored ones are, as in the
  // desktop program (their factory overwrite mode is "Always").
  UseStoredPreferences(ws, PreferencesStore());
  if (ws.pictures().count() == 0) return Error{"the workspace holds no pictures: " + path};
  return std::make_unique<CliGallery>(std::move(*doc));
}

Result<std::unique_ptr<CliGallery>> OpenGallery(
    const BuildOptions& o, const std::function<void(const std::string&)>& notice) {
  // The first input alone decides the route; OpenWorkspace then refuses a .gs file or further
  // inputs.
  if (!o.inputs.empty() &&
      (HasExtension(o.inputs.front(), ".gw") || HasExtension(o.inputs.front(), ".gs"))) {
    return OpenWorkspace(o);
  }
  // Without -o each gallery gets a folder named after its (first) input.
  std::string output = o.output.empty() ? GalleryOutputFolder(InputName(o.inputs)) : o.output;
  Result<std::unique_ptr<GalleryDocument>> doc =
      GalleryDocument::Create(InstallationFolder(), Absolute(output));
  if (!doc.ok()) return doc.error();
  // A new workspace of the desktop program: the user's default settings, else the installed
  // ones, and the stored FTP settings.
  if (!o.factory) {
    Result<LoadReport> loaded = LoadDefaultSettings(**doc, UserDataFolder(), PreferencesStore());
    // A failed load does not stop the build. `notice` is tested because it is empty by default,
    // and calling an empty std::function throws.
    if (!loaded.ok() && notice) {
      notice(DefaultSettingsPath((*doc)->installation_folder(), UserDataFolder()) + ": " +
             loaded.error().message + " (factory settings used)");
    }
  }
  // The user's stored preferences; without them the factory ones, which replace existing
  // files without asking.
  UseStoredPreferences((*doc)->workspace(), PreferencesStore());
  PictureList& list = (*doc)->workspace().pictures();
  // A scan never takes this build's own output as its input.
  const std::string resolved_output = ResolvedPath((*doc)->workspace().output_folder());
  // Compares resolved paths on both sides, since plain text would miss two spellings of one
  // folder. The output folder is read back from the workspace, after the settings were loaded, and
  // not from `output`.
  auto is_output = [&](const std::string& folder) {
    return ResolvedPath(folder) == resolved_output;
  };
  std::vector<PictureFailure> rejected;
  for (const std::string& in : o.inputs) {
    std::error_code ec;
    std::vector<std::string> found;
    // With an error code these checks return false on failure instead of throwing, so an input
    // that cannot be examined ends in the last branch as not found.
    if (fs::is_directory(in, ec)) {
      Result<std::vector<std::string>> scan =
          ScanPictureFolder(Absolute(in), o.recursive, is_output);
      if (!scan.ok()) return scan.error();
      found = std::move(*scan);
    } else if (fs::is_regular_file(in, ec) && IsSupportedPicture(in)) {
      found.push_back(Absolute(in));
    } else if (fs::exists(in, ec)) {
      return Error{"not a folder or a supported picture: " + in};
    } else {
      return Error{"no such folder or picture: " + in};
    }
    std::vector<int> results = list.AddPicturesByUser(found);
    // results[i] belongs to found[i]. A full list ends the whole run, a path that is too long is
    // only noted, and any other result passes without a message.
    for (size_t i = 0; i < found.size(); ++i) {
      if (results[i] == kPictureListFull) return Error{"a gallery holds at most 8192 pictures"};
      // One picture that does not fit is one picture left out, not a gallery refused.
      if (results[i] == kPicturePathTooLong) {
        rejected.push_back(PictureFailure{
            -1, found[i],
            "picture path too long (at most " + std::to_string(kMaxSourcePathLength) + " bytes)"});
      }
    }
  }
  // Checked before the general message, so that when the only picture given has too long a path,
  // the user reads that reason and not just that nothing was found.
  if (list.count() == 0 && !rejected.empty()) {
    return Error{rejected.front().picture + ": " + rejected.front().reason};
  }
  if (list.count() == 0) return Error{"no pictures found"};
  // Hands over the document, so `doc` must not be used from here on. The rejected pictures follow
  // in the order they were met, the order rejected() promises.
  auto gallery = std::make_unique<CliGallery>(std::move(*doc));
  for (PictureFailure& f : rejected) gallery->Reject(std::move(f));
  return gallery;
}

}  // namespace tamo::cli
