#include "platform/shared_library.h"

#include <dlfcn.h>

namespace tamo {

namespace {

std::string LoaderError() {
  const char* text = dlerror();
  return text ? text : "unknown error";
}

}  // namespace

Result<SharedLibrary> SharedLibrary::Open(const std::string& name, Unload unload) {
  // RTLD_NOW: a library whose own dependencies are missing fails here, not at its first call.
  int flags = RTLD_NOW | RTLD_LOCAL;
  if (unload == Unload::kNever) flags |= RTLD_NODELETE;
  dlerror();
  void* handle = dlopen(name.c_str(), flags);
  if (!handle) return Error{"can't load " + name + ": " + LoaderError()};
  return SharedLibrary(handle, name);
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), name_(std::move(other.name_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  if (this != &other) {
    if (handle_) dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    name_ = std::move(other.name_);
  }
  return *this;
}

SharedLibrary::~SharedLibrary() {
  if (handle_) dlclose(handle_);
}

Result<void*> SharedLibrary::Symbol(const char* symbol) const {
  if (!handle_) return Error{name_ + " is not open"};
  // A symbol may legitimately be null; only dlerror tells a missing one apart.
  dlerror();
  void* address = dlsym(handle_, symbol);
  if (dlerror() != nullptr) return Error{name_ + " has no symbol " + symbol};
  return address;
}

}  // namespace tamo
