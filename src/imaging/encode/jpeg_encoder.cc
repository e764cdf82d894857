/*
 * Compresses an ImageBuffer to JPEG through libjpeg, into a file or into a caller's vector. The
 * two file entry points share one routine, which first collects the source's markers if asked,
 * then creates the output, compresses and closes it. The memory entry point swaps in a destination
 * manager that enlarges the vector as it fills. Both routes use the same parameter setup and row
 * feeding. Library errors do not return: they jump back to the setjmp of the running function, so
 * that point must be set before the first library call.
 */
#include "imaging/encode/jpeg_encoder.h"

// clang-format off
#include <unistd.h>

#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

namespace tamo {

namespace {

// `pub` must stay the first member: the library holds a pointer to it, and ErrorExit casts that
// pointer back to the whole struct.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  int system_error = 0;  // errno when the library gave up: a failed write's reason
};

// The library requires that error_exit never returns, so this jumps to the caller's setjmp. errno
// is saved first, before formatting the message can change it.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  err->system_error = errno;
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void SilentOutput(j_common_ptr) {}

// jpeg_std_error fills in the whole table, so the two replacements must come after it or they
// would be overwritten.
void InstallErrors(ErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.output_message = SilentOutput;
  err.message[0] = 0;
}

// Drops fclose's result, which is fine on error paths. The success path releases the stream and
// closes it by hand, because a late write failure may show only there.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

void SetText(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// The input colour space must be set before jpeg_set_defaults, which derives the JPEG colour space
// from it, and the quality after it, since the defaults install their own tables. BGRX makes the
// library skip the fourth byte.
void SetParameters(jpeg_compress_struct& c, const ImageBuffer& image, int quality) {
  c.image_width = static_cast<JDIMENSION>(image.width());
  c.image_height = static_cast<JDIMENSION>(image.height());
  c.input_components = 4;
  c.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
}

// Hands the rows to the library top row first: buffer row height - 1 - k is scanline k.
void WriteRows(jpeg_compress_struct& c, const ImageBuffer& image) {
  constexpr int kBatch = 16;
  JSAMPROW rows[kBatch];
  const int height = image.height();
  while (c.next_scanline < c.image_height) {
    const int first = static_cast<int>(c.next_scanline);
    const int n = std::min(kBatch, height - first);
    for (int k = 0; k < n; ++k) {
      // libjpeg takes non-const rows but only reads them.
      rows[k] = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(image.RowFromTop(first + k)));
    }
    // The library advances next_scanline by the rows it took, which drives the loop. A height of
    // 40 goes in as batches of 16, 16 and 8.
    jpeg_write_scanlines(&c, rows, static_cast<JDIMENSION>(n));
  }
}

// The comparison includes the terminating zero, so an APP0 with another identifier, such as a JFXX
// extension, is kept.
bool IsJfifApp0(const jpeg_saved_marker_ptr m) {
  return m->marker == JPEG_APP0 && m->data_length >= 5 && std::memcmp(m->data, "JFIF\0", 5) == 0;
}

bool IsAdobeApp14(const jpeg_saved_marker_ptr m) {
  return m->marker == JPEG_APP0 + 14 && m->data_length >= 5 &&
         std::memcmp(m->data, "Adobe", 5) == 0;
}

// Reads the application markers of the JPEG at `path`, dropping a JFIF APP0 and an Adobe APP14.
// Returns 0, -1 or -3.
int ReadKeptMarkers(const std::string& path, std::vector<JpegMarker>& kept, std::string* error) {
  Result<UniqueFile> source = OpenRegularFileStream(path);
  if (!source) {
    SetText(error, "can't open " + source.error().message);
    return -1;
  }
  ErrorManager err;
  InstallErrors(err);
  jpeg_decompress_struct d;
  std::memset(&d, 0, sizeof d);
  d.err = &err.pub;
  // `kept` is filled after the last call that can jump here, so a -3 return leaves it as it was
  // passed in.
  if (setjmp(err.jump)) {
    SetText(error, err.message);
    jpeg_destroy_decompress(&d);
    return -3;
  }
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, source->get());
  // Saving must be requested before the header is read, or the markers are skipped. The limit
  // 0xFFFF exceeds the largest possible payload, 65533 bytes, so none is cut short.
  for (int k = 0; k < 16; ++k) jpeg_save_markers(&d, JPEG_APP0 + k, 0xFFFF);
  jpeg_read_header(&d, TRUE);
  // No library call below can raise an error.
  for (jpeg_saved_marker_ptr m = d.marker_list; m; m = m->next) {
    if (IsJfifApp0(m) || IsAdobeApp14(m)) continue;
    kept.push_back({m->marker, std::vector<uint8_t>(m->data, m->data + m->data_length)});
  }
  jpeg_destroy_decompress(&d);
  return 0;
}

// Compresses `image` into `out`, writing `markers` after the JFIF header. Returns 0 or -3.
int CompressToFile(FILE* out, const ImageBuffer& image, int quality,
                   const std::vector<JpegMarker>& markers, std::string* error) {
  ErrorManager err;
  InstallErrors(err);
  jpeg_compress_struct c;
  std::memset(&c, 0, sizeof c);
  c.err = &err.pub;
  if (setjmp(err.jump)) {
    // A full disk shows as the library's write error; the system says why.
    if (std::ferror(out) && err.system_error != 0) {
      SetText(error, std::strerror(err.system_error));
    } else {
      SetText(error, err.message);
    }
    jpeg_destroy_compress(&c);  // safe on a zeroed object too
    return -3;
  }
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, out);
  SetParameters(c, image, quality);
  jpeg_start_compress(&c, TRUE);
  // Extra markers are allowed only between jpeg_start_compress, which emits the JFIF header, and
  // the first scanline.
  for (const JpegMarker& m : markers) {
    jpeg_write_marker(&c, m.code, m.data.data(), static_cast<unsigned>(m.data.size()));
  }
  WriteRows(c, image);
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return 0;
}

int EncodeToFile(const std::string& source_path, const std::string& path, const ImageBuffer& image,
                 int quality, bool keep_markers, std::string* error,
                 const KeptMarkerFilter& filter) {
  SetText(error, "");
  std::vector<JpegMarker> markers;
  if (keep_markers && (HasExtension(source_path, ".jpg") || HasExtension(source_path, ".jpeg"))) {
    // The markers are in memory before the output is created, so a source that can't be read
    // returns here with the output path untouched.
    if (int r = ReadKeptMarkers(source_path, markers, error); r != 0) return r;
    if (filter) filter(markers);
  }
  Result<UniqueFd> fd = CreateReplacingFile(path);
  if (!fd) {
    SetText(error, "can't open " + fd.error().message);
    return -1;
  }
  File out(fdopen(fd->get(), "wb"));
  if (!out) {
    SetText(error, "can't open " + path + ": " + std::strerror(errno));
    return -1;
  }
  // Released only once fdopen has succeeded: before that the descriptor still needs its owner, and
  // afterwards two owners would close it twice.
  fd->release();  // the stream owns it now
  if (int r = CompressToFile(out.get(), image, quality, markers, error); r != 0) {
    if (error) *error = "can't write " + path + ": " + *error;
    return r;
  }
  // The position must be read while the stream is open; it is the file size because writing was
  // sequential. Clearing errno next keeps an older error out of the message.
  const long size = std::ftell(out.get());
  errno = 0;
  if (std::fclose(out.release()) != 0 || size <= 0) {
    const int why = errno;
    SetText(error,
            "can't write " + path + (why != 0 ? ": " + std::string(std::strerror(why)) : ""));
    return -3;
  }
  return static_cast<int>(size);
}

// Growing destination: the block is the caller's vector; each time it fills up it grows by the
// size it had when encoding started.
struct GrowingDestination {
  jpeg_destination_mgr pub;
  std::vector<uint8_t>* block;
  size_t step;
};

void InitDestination(j_compress_ptr c) {
  auto* dest = reinterpret_cast<GrowingDestination*>(c->dest);
  dest->pub.next_output_byte = dest->block->data();
  dest->pub.free_in_buffer = dest->block->size();
}

// Called when the room is used up. Resizing may move the block, so the write pointer is recomputed
// from data(). With a step of 4096, a full 4096-byte block becomes 8192 and writing resumes at
// offset 4096.
boolean EmptyOutputBuffer(j_compress_ptr c) {
  auto* dest = reinterpret_cast<GrowingDestination*>(c->dest);
  const size_t old_size = dest->block->size();
  try {
    dest->block->resize(old_size + dest->step);
  } catch (const std::bad_alloc&) {
    ERREXIT1(c, JERR_OUT_OF_MEMORY, 0);
  }
  dest->pub.next_output_byte = dest->block->data() + old_size;
  dest->pub.free_in_buffer = dest->step;
  return TRUE;
}

// Nothing to flush, as the bytes are already in the block; the unused room left in free_in_buffer
// gives the length.
void TermDestination(j_compress_ptr) {}

}  // namespace

int EncodeJpegFile(const std::string& path, const ImageBuffer& image, int quality,
                   std::string* error) {
  return EncodeToFile({}, path, image, quality, false, error, {});
}

int EncodeJpegFileKeepMarkers(const std::string& source_path, const std::string& path,
                              const ImageBuffer& image, int quality, bool keep_markers,
                              std::string* error, const KeptMarkerFilter& filter) {
  return EncodeToFile(source_path, path, image, quality, keep_markers, error, filter);
}

int EncodeJpegMemory(const ImageBuffer& image, std::vector<uint8_t>& block, int quality,
                     std::string* error) {
  SetText(error, "");
  constexpr size_t kEmptyBlockStep = 4096;
  ErrorManager err;
  jpeg_compress_struct c;
  std::memset(&c, 0, sizeof c);
  GrowingDestination dest;
  dest.block = &block;
  // Taken before the resize below and then fixed, so growth is linear: a 10000-byte block goes to
  // 20000, then 30000.
  dest.step = block.empty() ? kEmptyBlockStep : block.size();
  if (block.empty()) block.resize(kEmptyBlockStep);
  dest.pub.init_destination = InitDestination;
  dest.pub.empty_output_buffer = EmptyOutputBuffer;
  dest.pub.term_destination = TermDestination;

  InstallErrors(err);
  c.err = &err.pub;
  if (setjmp(err.jump)) {
    SetText(error, err.message);
    jpeg_destroy_compress(&c);
    return -3;
  }
  jpeg_create_compress(&c);
  c.dest = &dest.pub;
  SetParameters(c, image, quality);
  jpeg_start_compress(&c, TRUE);
  WriteRows(c, image);
  jpeg_finish_compress(&c);
  // The block is not trimmed, so the caller needs this count: 8192 bytes with 3000 still free
  // means 5192 were produced.
  const size_t produced = block.size() - dest.pub.free_in_buffer;
  jpeg_destroy_compress(&c);
  return static_cast<int>(produced);
}

}  // namespace tamo
