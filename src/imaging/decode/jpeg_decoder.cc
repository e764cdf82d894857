#include "imaging/decode/jpeg_decoder.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

#include "platform/regular_file.h"

namespace tamo::decode {
namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char text[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  err->pub.format_message(cinfo, err->text);
  longjmp(err->jump, 1);
}

// A file that ends early is an error, not a picture padded with grey. Other warnings (stray
// bytes between markers and the like) are counted and passed over, as libjpeg itself does.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  if (cinfo->err->msg_code == JWRN_JPEG_EOF) ErrorExit(cinfo);
  cinfo->err->num_warnings++;
}

void OutputMessage(j_common_ptr) {}

// In-memory source: the stream is complete, so asking for more is the input-empty error.
void InitSource(j_decompress_ptr) {}
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  ERREXIT(cinfo, JERR_INPUT_EMPTY);
  return TRUE;
}
void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  if (static_cast<unsigned long>(count) > src->bytes_in_buffer) ERREXIT(cinfo, JERR_INPUT_EMPTY);
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<size_t>(count);
}
void TermSource(j_decompress_ptr) {}

// File source with a large buffer. libjpeg's Huffman decoder takes its fast path only while a
// few kilobytes of input are buffered; with the 4 KB buffer of the stdio source a quarter of
// every refill goes through the slow path.
// The first read is smaller: many calls only want the size from the header.
constexpr size_t kFileBufferBytes = 128 << 10;
constexpr size_t kFirstReadBytes = 16 << 10;

struct FileSource {
  jpeg_source_mgr pub;
  FILE* file;
  JOCTET* buffer;
  bool started;
};

void InitFileSource(j_decompress_ptr cinfo) {
  reinterpret_cast<FileSource*>(cinfo->src)->started = false;
}

boolean FillFileBuffer(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<FileSource*>(cinfo->src);
  size_t n =
      std::fread(src->buffer, 1, src->started ? kFileBufferBytes : kFirstReadBytes, src->file);
  if (n == 0) {
    if (!src->started) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    // An end marker in place of the missing data, as the stdio source does.
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    n = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = n;
  src->started = true;
  return TRUE;
}

void SkipFileData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  while (static_cast<unsigned long>(count) > src->bytes_in_buffer) {
    count -= static_cast<long>(src->bytes_in_buffer);
    FillFileBuffer(cinfo);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<size_t>(count);
}

// Everything one decode touches, kept in one trivially destructible record so that a longjmp
// out of libjpeg skips no destructor.
struct Job {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  jpeg_source_mgr memory_source;
  FileSource file_source;
  FILE* file;
  JOCTET* file_buffer;
  const uint8_t* bytes;
  size_t size;
  const char* path;  // empty for a stream in memory
  const JpegDecodeOptions* options;
  bool allow_cmyk;
  PixelSink* sink;
  JpegFacts facts;
  // Set once the pixels are written.
  uint8_t* pixels;
  bool cmyk;
  bool adobe;
};

// The most libjpeg allocates for a decode set up in `cinfo` (after jpeg_calc_output_dimensions).
// A progressive or multi-scan file needs every coefficient of the picture at full size,
// whatever the output scale: 128 bytes per 8 x 8 block of each component, padded to whole
// MCUs. Everything else is a few rows of the output.
uint64_t WorkingBytes(j_decompress_ptr cinfo) {
  uint64_t bytes = uint64_t{1} << 20;
  bytes += uint64_t{cinfo->output_width} * static_cast<uint64_t>(cinfo->num_components) * 64;
  if (jpeg_has_multiple_scans(cinfo)) {
    for (int c = 0; c < cinfo->num_components; ++c) {
      const jpeg_component_info& comp = cinfo->comp_info[c];
      auto round_up = [](uint64_t n, int m) { return m > 0 ? (n + m - 1) / m * m : n; };
      bytes += round_up(comp.width_in_blocks, comp.h_samp_factor) *
               round_up(comp.height_in_blocks, comp.v_samp_factor) * sizeof(JBLOCK);
    }
  }
  return bytes;
}

int ValidDenom(int denom) { return denom == 2 || denom == 4 || denom == 8 ? denom : 1; }

// The one setjmp site of a decode. Returns 0 (pixels written or size only), -2 or -3.
int Run(Job* job) {
  j_decompress_ptr cinfo = &job->cinfo;
  cinfo->err = jpeg_std_error(&job->err.pub);
  job->err.pub.error_exit = ErrorExit;
  job->err.pub.emit_message = EmitMessage;
  job->err.pub.output_message = OutputMessage;
  if (setjmp(job->err.jump)) return -3;

  jpeg_create_decompress(cinfo);
  if (job->file != nullptr) {
    FileSource* src = &job->file_source;
    src->pub.init_source = InitFileSource;
    src->pub.fill_input_buffer = FillFileBuffer;
    src->pub.skip_input_data = SkipFileData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    src->pub.next_input_byte = nullptr;
    src->pub.bytes_in_buffer = 0;
    src->file = job->file;
    src->buffer = job->file_buffer;
    cinfo->src = &src->pub;
  } else {
    jpeg_source_mgr* src = &job->memory_source;
    src->init_source = InitSource;
    src->fill_input_buffer = FillInputBuffer;
    src->skip_input_data = SkipInputData;
    src->resync_to_restart = jpeg_resync_to_restart;
    src->term_source = TermSource;
    src->next_input_byte = job->bytes;
    src->bytes_in_buffer = job->size;
    cinfo->src = src;
  }
  jpeg_read_header(cinfo, TRUE);

  const JpegDecodeOptions& options = *job->options;
  int source_width = static_cast<int>(cinfo->image_width);
  int source_height = static_cast<int>(cinfo->image_height);
  int denom =
      options.min_width > 0 || options.min_height > 0
          ? PickJpegScaleDenom(source_width, source_height, options.min_width, options.min_height)
          : ValidDenom(options.scale_denom);
  job->facts = {source_width, source_height, denom};

  // libjpeg reports CMYK output for CMYK and YCCK files; everything else (grayscale included)
  // comes out as blue, green, red and a spare byte, which is the buffer's own layout.
  job->cmyk = job->allow_cmyk && cinfo->out_color_space == JCS_CMYK;
  job->adobe = cinfo->saw_Adobe_marker != 0;
  cinfo->out_color_space = job->cmyk ? JCS_CMYK : JCS_EXT_BGRX;
  cinfo->scale_num = 1;
  cinfo->scale_denom = static_cast<unsigned>(denom);
  cinfo->dct_method = options.fast_dct ? JDCT_IFAST : JDCT_ISLOW;
  jpeg_calc_output_dimensions(cinfo);

  const int width = static_cast<int>(cinfo->output_width);
  const int height = static_cast<int>(cinfo->output_height);
  job->sink->Expect({source_width, source_height, WorkingBytes(cinfo)});
  PixelRequest request = job->sink->Provide(width, height);
  if (request.pixels == nullptr) return request.code;
  // What the estimate cannot see is still held to the sink's limit: past it libjpeg would want
  // a backing store, which this build of it refuses.
  cinfo->mem->max_memory_to_use = static_cast<long>(
      std::min<uint64_t>(job->sink->MaxBytes(), std::numeric_limits<long>::max()));

  jpeg_start_decompress(cinfo);
  if (cinfo->output_components != 4 || static_cast<int>(cinfo->output_width) != width ||
      static_cast<int>(cinfo->output_height) != height) {
    ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
  }
  // Scanline k (from the top) lands in buffer row height - 1 - k, several rows per call.
  const size_t stride = static_cast<size_t>(width) * 4;
  constexpr int kBatch = 16;
  JSAMPROW rows[kBatch];
  while (cinfo->output_scanline < cinfo->output_height) {
    int k = static_cast<int>(cinfo->output_scanline);
    int n = std::min(kBatch, height - k);
    for (int i = 0; i < n; ++i) {
      rows[i] = request.pixels + static_cast<size_t>(height - 1 - k - i) * stride;
    }
    if (jpeg_read_scanlines(cinfo, rows, static_cast<JDIMENSION>(n)) == 0) {
      ERREXIT(cinfo, JERR_INPUT_EMPTY);
    }
  }
  // The pixels are complete; jpeg_finish_decompress would only read on to the end marker,
  // which some writers leave out.
  job->pixels = request.pixels;
  return 0;
}

void ConvertCmyk(uint8_t* p, size_t count, bool inverted) {
  for (size_t i = 0; i < count; ++i, p += 4) {
    int c = p[0], m = p[1], y = p[2], k = p[3];
    if (inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    p[0] = static_cast<uint8_t>(255 - std::min(255, k + y * (255 - k) / 255));
    p[1] = static_cast<uint8_t>(255 - std::min(255, k + m * (255 - k) / 255));
    p[2] = static_cast<uint8_t>(255 - std::min(255, k + c * (255 - k) / 255));
    p[3] = 255;
  }
}

void SetOpaque(uint8_t* p, size_t count) {
  for (size_t i = 0; i < count; ++i) p[i * 4 + 3] = 255;
}

int Finish(Job& job, int code, std::string& message) {
  const int msg_code = job.err.pub.msg_code;
  if (code == -3 && (msg_code == JERR_OUT_OF_MEMORY || msg_code == JERR_NO_BACKING_STORE)) {
    code = -2;
    message = Described(kNotEnoughMemory, job.path, job.err.text);
  } else if (code == -3) {
    message = Described("", job.path, job.err.text);
  } else if (code == -2) {
    message = kNotEnoughMemory;
  }
  size_t count = static_cast<size_t>(job.cinfo.output_width) * job.cinfo.output_height;
  jpeg_destroy_decompress(&job.cinfo);
  if (code == 0 && job.pixels != nullptr) {
    if (job.cmyk) {
      ConvertCmyk(job.pixels, count, job.adobe);
    } else if (job.options->opaque) {
      SetOpaque(job.pixels, count);
    }
  }
  return code;
}

int Decode(Job& job, const JpegDecodeOptions& options, PixelSink& sink, JpegFacts* facts,
           std::string& message) {
  job.options = &options;
  job.sink = &sink;
  int code = Finish(job, Run(&job), message);
  if (facts != nullptr) *facts = job.facts;
  return code;
}

}  // namespace

int DecodeJpegFileTo(const std::string& path, const JpegDecodeOptions& options, PixelSink& sink,
                     JpegFacts* facts, std::string& message) {
  Result<UniqueFile> file = OpenRegularFileStream(path);
  if (!file) {
    message = "can't open " + file.error().message;
    return -1;
  }
  std::unique_ptr<JOCTET[]> buffer(new (std::nothrow) JOCTET[kFileBufferBytes]);
  if (!buffer) {
    message = kNotEnoughMemory;
    return -2;
  }
  Job job{};
  job.file = file->get();
  job.file_buffer = buffer.get();
  job.path = path.c_str();
  job.allow_cmyk = true;
  return Decode(job, options, sink, facts, message);
}

int DecodeJpegBytesTo(std::span<const uint8_t> encoded, const JpegDecodeOptions& options,
                      PixelSink& sink, JpegFacts* facts, std::string& message) {
  Job job{};
  job.bytes = encoded.data();
  job.size = encoded.size();
  job.path = "";
  job.allow_cmyk = false;
  return Decode(job, options, sink, facts, message);
}

}  // namespace tamo::decode

namespace tamo {

ImageSize JpegScaledSize(int width, int height, int denom) {
  int64_t d = denom < 1 ? 1 : denom;
  return {static_cast<int>((width + d - 1) / d), static_cast<int>((height + d - 1) / d)};
}

int PickJpegScaleDenom(int width, int height, int min_width, int min_height) {
  for (int denom : {8, 4, 2}) {
    ImageSize s = JpegScaledSize(width, height, denom);
    if (s.width >= min_width && s.height >= min_height) return denom;
  }
  return 1;
}

}  // namespace tamo
