#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tamo {
namespace {

using Unary = double (*)(double);

// libm is part of every glibc system, so it stands in for a library that loads.
constexpr char kMath[] = "libm.so.6";

TEST(SharedLibraryTest, LoadsAndCallsAFunction) {
  for (auto unload : {SharedLibrary::Unload::kOnClose, SharedLibrary::Unload::kNever}) {
    Result<SharedLibrary> lib = SharedLibrary::Open(kMath, unload);
    ASSERT_TRUE(lib.ok()) << lib.error().message;
    // A moved handle keeps the library open; the moved-from one refuses lookups.
    SharedLibrary moved = std::move(lib.value());
    EXPECT_FALSE(lib->Symbol("sqrt").ok());
    Unary sqrt_fn = nullptr;
    ASSERT_TRUE(moved.Bind(sqrt_fn, "sqrt").ok());
    EXPECT_EQ(sqrt_fn(81.0), 9.0);
    EXPECT_EQ(moved.name(), kMath);
  }
}

TEST(SharedLibraryTest, MissingLibraryIsNamed) {
  Result<SharedLibrary> lib = SharedLibrary::Open("libtamo-none.so.9");
  ASSERT_FALSE(lib.ok());
  const std::string& text = lib.error().message;
  EXPECT_EQ(text.rfind("can't load libtamo-none.so.9: ", 0), 0u) << text;
  EXPECT_GT(text.size(), std::string("can't load libtamo-none.so.9: ").size()) << text;
}

TEST(SharedLibraryTest, MissingSymbolIsNamedAndTheFirstFailureKept) {
  Result<SharedLibrary> lib = SharedLibrary::Open(kMath);
  ASSERT_TRUE(lib.ok()) << lib.error().message;
  Unary a = nullptr, b = nullptr, c = nullptr;
  SymbolBinder bind(*lib);
  bind(a, "floor")(b, "tamo_no_such_function")(c, "ceil");
  ASSERT_FALSE(bind.status().ok());
  EXPECT_EQ(bind.status().message(), "libm.so.6 has no symbol tamo_no_such_function");
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(c, nullptr);  // nothing is bound after a failure
}

}  // namespace
}  // namespace tamo
