// Test fixtures for paths that are not regular files: FIFOs, folders, links, device nodes.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tamo::testing {

// One kind of thing at a path, and how to make it.
enum class PathKind { kMissing, kFolder, kFifo, kDanglingLink, kLinkToFifo, kDevice };

struct PathCase {
  const char* name;
  PathKind kind;
  const char* reason;  // what the refusal says after "PATH: "
};

// The kinds every reader must refuse, with the reasons they give.
inline std::vector<PathCase> UnreadableKinds() {
  std::vector<PathCase> cases = {
      {"missing", PathKind::kMissing, "No such file or directory"},
      {"folder", PathKind::kFolder, "Is a directory"},
      {"fifo", PathKind::kFifo, "a FIFO, not a regular file"},
      {"dangling link", PathKind::kDanglingLink, "No such file or directory"},
      {"link to a fifo", PathKind::kLinkToFifo, "a FIFO, not a regular file"},
  };
  // A device node of our own (the null device's numbers) in the test's folder: only root may
  // make one, and the system's /dev/null is never put at risk.
  if (geteuid() == 0)
    cases.push_back({"device", PathKind::kDevice, "a character device, not a regular file"});
  return cases;
}

// Makes `kind` at `path`; false when that failed.
inline bool MakePath(const std::string& path, PathKind kind) {
  switch (kind) {
    case PathKind::kMissing:
      return true;
    case PathKind::kFolder:
      return mkdir(path.c_str(), 0755) == 0;
    case PathKind::kFifo:
      return mkfifo(path.c_str(), 0644) == 0;
    case PathKind::kDanglingLink:
      return symlink((path + ".nowhere").c_str(), path.c_str()) == 0;
    case PathKind::kLinkToFifo:
      return mkfifo((path + ".fifo").c_str(), 0644) == 0 &&
             symlink((path + ".fifo").c_str(), path.c_str()) == 0;
    case PathKind::kDevice:
      return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  }
  return false;
}

// The file type at `path` itself (not following a link), 0 when there is nothing.
inline mode_t TypeAt(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Runs `fn` and returns its result; when it has not returned after `limit` (it blocks on a FIFO
// among `fifos`), the test fails and the FIFOs are opened for writing and closed again until it
// returns, so that a hang shows as a failure instead of stalling the test run.
template <typename Fn>
auto WithinDeadline(Fn fn, std::vector<std::string> fifos,
                    std::chrono::seconds limit = std::chrono::seconds(10)) {
  auto done = std::async(std::launch::async, std::move(fn));
  if (done.wait_for(limit) != std::future_status::ready) {
    ADD_FAILURE() << "blocked on a FIFO for " << limit.count() << " s";
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
      for (const std::string& f : fifos) {
        int fd = open(f.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
      }
    }
  }
  return done.get();
}

}  // namespace tamo::testing
