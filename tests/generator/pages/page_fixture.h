// A prepared build context for the page writer tests: a temporary output tree, the staged
// installation's templates and button set, and pictures named as a build names them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "generator/pages/build_context.h"
#include "generator/pages/page_step.h"
#include "generator/tags/tag_table.h"

namespace tamo {

class PageFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the pictures by `count` pictures p0, p1, ... with image and thumbnail files.
  void MakePictures(int count, int thumb_width = 120, int thumb_height = 90);
  // Replaces the pictures by pictures of these base names, named as a build names them.
  void MakeNamedPictures(const std::vector<std::string>& bases, int thumb_width = 120,
                         int thumb_height = 90);
  // Recomputes the navigation records and table strings from the settings, as the build
  // preparation does; the copy list starts again with the button images.
  void Prepare();
  // Runs the page step as the build driver does and copies the copy list into place.
  Status WriteAll(bool preview = false);

  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // The HTML files written below the output folder, relative to it.
  std::vector<std::string> HtmlFiles() const;
  // Links (href, src; percent-encoded and HTML-escaped as a browser reads them) of a written
  // page that point at no file; and tags left unexpanded.
  std::vector<std::string> BrokenLinks(const std::string& relative) const;
  std::vector<std::string> UnexpandedTags(const std::string& relative) const;

  std::string dir_;
  std::string out_;  // ends in "/"
  BuildContext ctx_;
  TagTable tags_ = TagTable::Main();
  std::vector<std::unique_ptr<PictureEntry>> pictures_;
  PageStep step_{ctx_, tags_, {}};
};

}  // namespace tamo
