// The memory that the decodes of one build may hold at once, shared by its workers. A worker
// reserves what its picture will need before anything is allocated and gives it back when the
// picture is done; a reservation that does not fit beside the others waits for them, in the
// order of asking, so that a large picture is not passed over for ever. Thread-safe.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace tamo {

class DecodeBudget {
 public:
  // Holds part of a budget until destroyed or released. Move-only.
  class Reservation {
   public:
    Reservation() = default;
    Reservation(Reservation&& other) noexcept;
    Reservation& operator=(Reservation&& other) noexcept;
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;
    ~Reservation() { Release(); }
    void Release();
    uint64_t bytes() const { return bytes_; }

   private:
    friend class DecodeBudget;
    Reservation(DecodeBudget* budget, uint64_t bytes) : budget_(budget), bytes_(bytes) {}
    DecodeBudget* budget_ = nullptr;
    uint64_t bytes_ = 0;
  };

  // Requires: total_bytes > 0.
  explicit DecodeBudget(uint64_t total_bytes) : total_(total_bytes) {}
  DecodeBudget(const DecodeBudget&) = delete;
  DecodeBudget& operator=(const DecodeBudget&) = delete;

  uint64_t total() const { return total_; }

  // Waits until `bytes` fit beside what the others hold, then holds them. Returns false (and
  // leaves `out` empty) only when `bytes` exceed the whole budget: such a picture never fits.
  bool Reserve(uint64_t bytes, Reservation* out);

  // Reservations waiting for memory (for tests of the waiting).
  int waiting() const;

 private:
  void Give(uint64_t bytes);

  const uint64_t total_;
  mutable std::mutex mu_;
  std::condition_variable freed_;
  uint64_t held_ = 0;
  uint64_t next_ticket_ = 0;  // first come, first served
  uint64_t serving_ = 0;
  int waiting_ = 0;
};

// "12.0 GiB", "512 MiB", "800 KiB", "15 bytes": one decimal below ten units, none above.
std::string ByteSizeText(uint64_t bytes);

}  // namespace tamo
