// SharedLibrary: an owned handle on a shared library opened at run time (dlopen), and the
// lookup of its symbols, with error texts that name the library and the missing symbol. Lets a
// module load a large library at its first use instead of at program start. A handle may be
// used by any number of threads at once once opened; opening and closing are not shared.
#pragma once

#include <string>
#include <utility>

#include "platform/result.h"

namespace tamo {

class SharedLibrary {
 public:
  enum class Unload {
    kOnClose,  // unmapped when the last handle on it closes
    kNever,    // stays mapped to the end of the process (for tables kept until exit)
  };

  // Opens `name` (a soname such as "libz.so.1", or a path), resolving all its symbols now.
  // Error text: "can't load <name>: <loader's reason>".
  static Result<SharedLibrary> Open(const std::string& name, Unload unload = Unload::kOnClose);

  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  ~SharedLibrary();

  // The name the library was opened by.
  const std::string& name() const { return name_; }

  // The address of `symbol`. Error text: "<name> has no symbol <symbol>".
  Result<void*> Symbol(const char* symbol) const;

  // Looks the function `symbol` up and stores it in `slot` (left alone on failure; a symbol
  // whose address is null counts as missing).
  template <typename Fn>
  Status Bind(Fn*& slot, const char* symbol) const {
    Result<void*> address = Symbol(symbol);
    if (!address) return address.error();
    if (!address.value()) return Error{name_ + " has no function " + symbol};
    slot = reinterpret_cast<Fn*>(address.value());
    return {};
  }

 private:
  SharedLibrary(void* handle, std::string name) : handle_(handle), name_(std::move(name)) {}

  void* handle_ = nullptr;
  std::string name_;
};

// Binds a run of function pointers and keeps the first failure, so that a table of many
// functions is filled without a test after every lookup.
class SymbolBinder {
 public:
  explicit SymbolBinder(const SharedLibrary& library) : library_(library) {}

  // Binds `slot` unless an earlier lookup failed.
  template <typename Fn>
  SymbolBinder& operator()(Fn*& slot, const char* symbol) {
    if (status_.ok()) status_ = library_.Bind(slot, symbol);
    return *this;
  }

  // Ok, or the first lookup's error.
  const Status& status() const { return status_; }

 private:
  const SharedLibrary& library_;
  Status status_;
};

}  // namespace tamo
