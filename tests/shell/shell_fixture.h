// A document of sample pictures in a private temporary folder, with the helpers the shell tests
// share: waiting on the document's notification queue with a deadline, and reading a folder's
// files.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/notifications.h"
#include "document/storage/gallery_document.h"

namespace tamo {

class ShellFixture : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // The first `count` sample pictures (name order), as paths.
  static std::vector<std::string> Samples(size_t count);
  // Adds them to the document.
  void AddSamples(size_t count);

  // Pops notifications until `match` takes one, handing each popped one to `seen` first.
  // Fails the test after `deadline`.
  std::optional<Notification> WaitFor(const std::function<bool(const Notification&)>& match,
                                      const std::function<void(const Notification&)>& seen = {},
                                      std::chrono::seconds deadline = std::chrono::seconds(300));

  // Every file below `folder`: relative path to bytes.
  static std::map<std::string, std::string> Tree(const std::string& folder);

  NotificationSink& queue() { return doc_->workspace().notifications(); }

  std::string dir_;  // the temporary folder
  std::string out_;  // the output folder, ending in "/"
  std::unique_ptr<GalleryDocument> doc_;
};

}  // namespace tamo
