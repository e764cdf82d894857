#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

#include "imaging/resize/resampler.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/lz_expand.h"
#include "platform/paths.h"
#include "resampler/bitmaps_format.h"

namespace tamo {

namespace {

using InitFn = int (*)(int, int, int, int, int, void**);
using ResizeFn = int (*)(void*, const uint8_t*, uint8_t*, int, int, int, int, int);
using CloseFn = void (*)(void*);

constexpr char kDataFileName[] = "bitmaps.dat";

}  // namespace

struct ResamplerLibrary::Impl {
  void* handle = nullptr;
  InitFn init = nullptr;
  ResizeFn resize = nullptr;
  CloseFn close = nullptr;
  int memory_fd = -1;       // the anonymous memory file the library was loaded from
  std::string loaded_from;  // the path dlopen was given
  std::string temp_file;
  std::string temp_folder;

  ~Impl() {
    if (handle) dlclose(handle);
    // Kept open while the library is loaded: the loader knows libraries by their path, and a
    // reused descriptor number would give a later load the old library.
    if (memory_fd >= 0) ::close(memory_fd);
    RemoveTemporaryFile();
  }

  void RemoveTemporaryFile() {
    if (!temp_file.empty()) unlink(temp_file.c_str());
    if (!temp_folder.empty()) rmdir(temp_folder.c_str());
    temp_file.clear();
    temp_folder.clear();
  }
};

namespace {

std::string Errno(std::string_view what) { return std::string(what) + ": " + std::strerror(errno); }

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

std::string DlError() {
  const char* why = dlerror();
  return why ? why : "unknown error";
}

// Loads the library from an anonymous memory file, which no mount option can forbid running
// (a temporary folder mounted noexec is common on hardened systems). Returns "" or the reason.
std::string LoadFromMemory(std::span<const uint8_t> bytes, ResamplerLibrary::Impl& impl) {
#ifndef MFD_EXEC
  constexpr unsigned kMfdExec = 0x10;  // kernels from 6.3 on: ask for an executable file
#else
  constexpr unsigned kMfdExec = MFD_EXEC;
#endif
  int fd = memfd_create("$$$tamoresample", MFD_CLOEXEC | kMfdExec);
  if (fd < 0 && errno == EINVAL) fd = memfd_create("$$$tamoresample", MFD_CLOEXEC);
  if (fd < 0) return Errno("can't create a memory file");
  impl.memory_fd = fd;
  if (!WriteAll(fd, bytes)) return Errno("can't write the memory file");
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  impl.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!impl.handle) return DlError();
  impl.loaded_from = std::move(path);
  return {};
}

// Loads the library from a private temporary file whose name starts with "$$$".
std::string LoadFromTemporaryFile(std::span<const uint8_t> bytes, ResamplerLibrary::Impl& impl) {
  Result<std::string> folder = MakePrivateTempFolder("tamo-resample-");
  if (!folder) return folder.error().message;
  impl.temp_folder = folder.value();
  std::string name = JoinPath(impl.temp_folder, "$$$XXXXXX");
  int fd = mkstemp(name.data());
  if (fd < 0) return Errno("can't create a temporary file");
  impl.temp_file = name;
  bool written = WriteAll(fd, bytes);
  std::string why = written ? "" : Errno("can't write the temporary file");
  if (close(fd) != 0 && written) why = Errno("can't write the temporary file");
  if (!why.empty()) return why;
  impl.handle = dlopen(impl.temp_file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!impl.handle) return DlError();
  impl.loaded_from = impl.temp_file;
  return {};
}

}  // namespace

Result<std::unique_ptr<ResamplerLibrary>> ResamplerLibrary::Load(const std::string& data_file,
                                                                 LoadFrom from) {
  const std::string path =
      data_file.empty() ? JoinPath(InstallationFolder(), kDataFileName) : data_file;
  auto fail = [&](const std::string& why) -> Result<std::unique_ptr<ResamplerLibrary>> {
    return Error{"can't load the resampling library from " + path + ": " + why};
  };

  // 1. Expand. One byte more than the loader's limit tells an oversized file apart.
  Result<std::vector<uint8_t>> read = ReadExpandedFile(path, bitmaps::kMaxDataBytes + 1);
  if (!read) return fail(read.error().message);
  std::vector<uint8_t>& bytes = read.value();
  if (bytes.size() > bitmaps::kMaxDataBytes) return fail("the file is too large");
  if (bytes.size() <= 4) return fail("the file is too short");

  // 2. Unscramble; 3. check the CRC-32 trailer.
  bitmaps::Scramble(bytes);
  const size_t n = bytes.size() - 4;
  const uint32_t stored = uint32_t{bytes[n]} | uint32_t{bytes[n + 1]} << 8 |
                          uint32_t{bytes[n + 2]} << 16 | uint32_t{bytes[n + 3]} << 24;
  if (bitmaps::Crc32(std::span<const uint8_t>(bytes.data(), n)) != stored) {
    return fail("the file is damaged (checksum mismatch)");
  }

  // 4. An anonymous memory file, else a private temporary file; then dlopen.
  auto impl = std::make_unique<Impl>();
  std::string memory_why;
  if (from == LoadFrom::kMemoryFirst) {
    memory_why = LoadFromMemory(bytes, *impl);
    if (!impl->handle && impl->memory_fd >= 0) {
      ::close(impl->memory_fd);
      impl->memory_fd = -1;
    }
  }
  if (!impl->handle) {
    std::string temp_why = LoadFromTemporaryFile(bytes, *impl);
    if (!impl->handle) {
      impl->RemoveTemporaryFile();
      std::string why = "not a loadable library: " + temp_why;
      if (!memory_why.empty()) why += " (from memory: " + memory_why + ")";
      return fail(why);
    }
  }
  std::vector<uint8_t>().swap(bytes);

  // 5. All four exports must be there; only three are called.
  for (const char* symbol : {"resize_init", "resize", "resize_close", "resize_get_tabs"}) {
    if (!dlsym(impl->handle, symbol)) return fail(std::string("export missing: ") + symbol);
  }
  impl->init = reinterpret_cast<InitFn>(dlsym(impl->handle, "resize_init"));
  impl->resize = reinterpret_cast<ResizeFn>(dlsym(impl->handle, "resize"));
  impl->close = reinterpret_cast<CloseFn>(dlsym(impl->handle, "resize_close"));
  return std::make_unique<ResamplerLibrary>(std::move(impl));
}

ResamplerLibrary::ResamplerLibrary(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ResamplerLibrary::~ResamplerLibrary() = default;

const std::string& ResamplerLibrary::temporary_file() const { return impl_->temp_file; }

const std::string& ResamplerLibrary::loaded_from() const { return impl_->loaded_from; }

int ResamplerLibrary::Resample(const uint8_t* src, int src_width, int src_height, uint8_t* dst,
                               int dst_width, int dst_height) const {
  if (src_width < 1 || src_height < 1 || dst_width < 1 || dst_height < 1) return -1;
  if (src_width == dst_width && src_height == dst_height) {
    std::memcpy(dst, src, static_cast<size_t>(src_width) * 4 * static_cast<size_t>(src_height));
    return 0;
  }
  void* context = nullptr;
  if (impl_->init(src_width, src_height, dst_width, dst_height, 4, &context) != 0 || !context) {
    return -2;
  }
  // The library's contract takes the heights rounded down to even.
  impl_->resize(context, src, dst, src_width, src_height & ~1, dst_width, dst_height & ~1, 4);
  impl_->close(context);
  return 0;
}

int ResamplerLibrary::Resample(const ImageBuffer& src, ImageBuffer& dst) const {
  if (src.empty() || dst.empty()) return -1;
  return Resample(src.data(), src.width(), src.height(), dst.data(), dst.width(), dst.height());
}

}  // namespace tamo
