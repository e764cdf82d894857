// The command line of `tamo-cli build` and the gallery it builds: a workspace file, or folders
// of pictures taken into a document with the default settings of a new workspace (or the
// factory settings).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/preferences.h"
#include "document/storage/gallery_document.h"
#include "generator/driver/build_gallery.h"
#include "platform/result.h"

namespace tamo::cli {

struct BuildOptions {
  std::vector<std::string> inputs;  // one workspace, or folders and pictures
  std::string output;               // empty: the workspace's or the default
  bool recursive = false;
  // Folders: the factory settings instead of the default settings of a new workspace.
  bool factory = false;
  int request = kBuildAll;
  bool changed_only = false;
  std::optional<OverwriteMode> overwrite;
  std::vector<std::pair<std::string, std::string>> settings;  // --set KEY=VALUE
  bool set_list = false;
  int jobs = 0;
  uint64_t memory_limit = 0;  // 0: the build's default
  bool open = false;
  bool quiet = false;
  bool no_wait = false;  // fail at once when another build is writing into the output folder
  bool json = false;     // the summary as one JSON object on stdout
  bool help = false;     // -h or --help: nothing else was taken
};

// Parses the arguments after "build" (argv[0] is "build"). Errors are usage errors.
Result<BuildOptions> ParseBuildOptions(int argc, char** argv);

// Prints every setting name with its type, default and meaning.
void PrintSettingList(std::FILE* out);

// The document of one build with what the build needs from it.
class CliGallery {
 public:
  explicit CliGallery(std::unique_ptr<GalleryDocument> doc) : doc_(std::move(doc)) {}
  GalleryDocument& doc() { return *doc_; }

  // Applies one --set override.
  Status Set(const std::string& key, const std::string& value);
  // Fills the build context from the document.
  Status Prepare(BuildContext& ctx);
  EffectSettings effects() const { return doc_->effects().Snapshot(); }
  std::vector<uint8_t> OverlayBytes() const { return doc_->overlays().Write(); }
  bool resize_small() const { return doc_->workspace().preferences().resize_small != 0; }
  // The environment of a build with the document's preferences, overlays and effects.
  BuildEnvironment Environment(const ResamplerLibrary* resampler);
  // Keeps what the build changed in the preferences ("Always overwrite ").
  void AfterBuild(const BuildEnvironment& env);
  // Pictures found that the gallery could not take (a path too long for it), in input order.
  const std::vector<PictureFailure>& rejected() const { return rejected_; }
  void Reject(PictureFailure failure) { rejected_.push_back(std::move(failure)); }

 private:
  std::unique_ptr<GalleryDocument> doc_;
  std::vector<PictureFailure> rejected_;
};

// Opens the workspace or collects the folders' pictures; the output folder is made absolute.
// Folders take the default settings a new workspace of the desktop program gets, unless
// options.factory; a default settings file that cannot be read is told of through `notice`
// and the factory settings are used.
Result<std::unique_ptr<CliGallery>> OpenGallery(
    const BuildOptions& options, const std::function<void(const std::string&)>& notice = {});

}  // namespace tamo::cli
