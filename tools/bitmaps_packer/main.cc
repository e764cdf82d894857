// bitmaps_packer: turns the resampling library into the data file "bitmaps.dat".
// Usage: bitmaps_packer LIBRARY OUTPUT [--stored]
// The library's bytes get their CRC-32 appended, are scrambled and then compressed into the
// SZDD format (--stored leaves them uncompressed).
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "resampler/bitmaps_format.h"
#include "szdd_writer.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--stored")) {
    std::fprintf(stderr, "usage: bitmaps_packer LIBRARY OUTPUT [--stored]\n");
    return 2;
  }
  auto library = tamo::ReadWholeFile(argv[1]);
  if (!library) {
    std::fprintf(stderr, "bitmaps_packer: %s\n", library.error().message.c_str());
    return 1;
  }
  std::vector<uint8_t> bytes = std::move(library.value());
  if (bytes.size() + 4 > tamo::bitmaps::kMaxDataBytes) {
    std::fprintf(stderr, "bitmaps_packer: %s is %zu bytes; the loader reads at most %zu\n", argv[1],
                 bytes.size(), tamo::bitmaps::kMaxDataBytes - 4);
    return 1;
  }
  const uint32_t crc = tamo::bitmaps::Crc32(bytes);
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(crc >> (8 * k)));
  tamo::bitmaps::Scramble(bytes);
  if (argc == 3) bytes = tamo::CompressSzdd(bytes);
  tamo::Status written = tamo::WriteFileAtomic(argv[2], std::span<const uint8_t>(bytes));
  if (!written.ok()) {
    std::fprintf(stderr, "bitmaps_packer: %s\n", written.message().c_str());
    return 1;
  }
  return 0;
}
