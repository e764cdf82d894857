// A gallery for the build driver tests: a private temporary folder with source pictures made
// by ImageMagick, a document with the factory settings and the staged installation, and a
// build that prepares the context as tamo-cli does and runs BuildGallery on it.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/build_options.h"
#include "generator/driver/build_gallery.h"
#include "imaging/resize/resampler.h"

namespace tamo {

class BuildFixture : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Makes a picture with /usr/bin/convert (`spec` such as "gradient:red-blue") at `path`
  // relative to the temporary folder, with `size` such as "64x48".
  std::string MakePicture(const std::string& relative, const std::string& spec = "",
                          const std::string& size = "64x48");
  // Adds a picture file to the gallery.
  void Add(const std::string& path);
  // `count` pictures src/p0.jpg, src/p1.jpg, ... of different colours, added in order.
  void AddPictures(int count);

  // Prepares the context from the document, as every build does.
  void Prepare();
  // Runs BuildGallery on the prepared context with the environment of the document plus the
  // test's progress, question and jobs.
  BuildResult Run(int request);
  // Prepare() then Run().
  BuildResult Build(int request = kBuildAll);

  GalleryDocument& doc() { return gallery_->doc(); }
  AdvancedSettings& advanced() { return doc().workspace().advanced(); }
  Preferences& prefs() { return doc().workspace().preferences(); }
  PictureEntry& picture(int i) { return *ctx_.pictures[static_cast<size_t>(i)]; }

  // Files below the output folder (relative paths, sorted), without the snapshot file.
  std::vector<std::string> OutputFiles() const;
  std::vector<std::string> FilesIn(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  std::string Read(const std::string& relative) const;
  // Every output file's modification time set to the year 2000, so that a later write shows;
  // pages and copied graphics also get a byte more, so that a build has to replace them.
  void AgeOutput() const;
  // Output files whose modification time is newer than AgeOutput() left it.
  std::vector<std::string> Rewritten() const;

  std::string dir_;  // the temporary folder
  std::string out_;  // the output folder, ending in "/"
  std::unique_ptr<ResamplerLibrary> resampler_;
  std::unique_ptr<cli::CliGallery> gallery_;
  BuildContext ctx_;
  std::string error_;
  BuildStats* stats_ = nullptr;
  // Applied to every build's environment.
  BuildProgress progress_;
  AskOverwrite ask_;
  std::function<void()> handed_out_;
  int jobs_ = 0;
  bool full_size_decode_ = false;
  uint64_t memory_budget_ = 0;                   // 0: the default
  OverwriteMode mode_after_ = kOverwriteAlways;  // the mode the last build left
  WrittenFiles written_;  // what the builds of this test wrote, kept across its builds
};

}  // namespace tamo
