// Pictures the benchmarks make for themselves: a large generated JPEG, and many paths to one
// picture.
#pragma once

#include <string>
#include <vector>

namespace tamo::bench {

// A 4000 x 3000 JPEG of gradients and a fine pattern in the temporary folder, made once and
// reused by later runs; empty when it cannot be written.
std::string Generated12MpJpeg();

// `count` paths to `picture` in `folder` (p0.jpg, p1.jpg, ...): hard links where the file
// system allows, copies elsewhere, so that every picture is a file of its own without filling
// the disk. False, after saying why on stderr, when one cannot be made.
bool LinkPictures(const std::string& picture, const std::string& folder, int count,
                  std::vector<std::string>& paths);

}  // namespace tamo::bench
