/*
 * Gives a test a gallery document in a folder of its own and removes both afterwards. SetUp makes
 * the folder first because the document's output goes below it, and TearDown destroys the document
 * before deleting the files. WaitFor consumes the document's queue, so notifications it passes
 * over are gone for later calls.
 */
#include "tests/shell/shell_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/file_io.h"
#include "platform/folders.h"
#include "tests/support/file_tree.h"

namespace fs = std::filesystem;

namespace tamo {

void ShellFixture::SetUp() {
  Result<std::string> dir = MakePrivateTempFolder("tamo-shell-test-");
  ASSERT_TRUE(dir.ok());
  dir_ = *dir;
  out_ = dir_ + "/gallery/";
  Result<std::unique_ptr<GalleryDocument>> doc =
      GalleryDocument::Create(InstallationFolder(), out_);
  ASSERT_TRUE(doc.ok()) << doc.error().message;
  doc_ = std::move(*doc);
}

void ShellFixture::TearDown() {
  doc_.reset();
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing.
  fs::remove_all(dir_, ec);
}

std::vector<std::string> ShellFixture::Samples(size_t count) {
  std::vector<std::string> samples;
  for (const auto& e : fs::directory_iterator(TAMO_SAMPLES_DIR)) {
    if (e.path().extension() == ".jpg") samples.push_back(e.path().string());
  }
  // Directory iteration has no fixed order, so sorting before the cut makes the same pictures come
  // first.
  std::sort(samples.begin(), samples.end());
  if (samples.size() > count) samples.resize(count);
  return samples;
}

void ShellFixture::AddSamples(size_t count) {
  std::vector<std::string> paths = Samples(count);
  ASSERT_EQ(paths.size(), count);
  doc_->workspace().pictures().AddPicturesByUser(paths);
}

std::optional<Notification> ShellFixture::WaitFor(
    const std::function<bool(const Notification&)>& match,
    const std::function<void(const Notification&)>& seen, std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    // Waiting in short slices lets the deadline be checked even while the queue stays silent.
    std::optional<Notification> n = queue().WaitPop(std::chrono::milliseconds(200));
    if (!n) continue;
    if (seen) seen(*n);
    if (match(*n)) return n;
  }
  ADD_FAILURE() << "no such notification within the deadline";
  return std::nullopt;
}

std::map<std::string, std::string> ShellFixture::Tree(const std::string& folder) {
  return test::FileTree(folder);
}

}  // namespace tamo
