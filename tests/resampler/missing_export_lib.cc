// A resampling library that lacks the fourth export, for the loader's failure test.
#include <cstdint>

extern "C" {
__attribute__((visibility("default"))) int resize_init(int, int, int, int, int, void** c) {
  *c = nullptr;
  return -1;
}
__attribute__((visibility("default"))) int resize(void*, const uint8_t*, uint8_t*, int, int, int,
                                                  int, int) {
  return -1;
}
__attribute__((visibility("default"))) void resize_close(void*) {}
}
