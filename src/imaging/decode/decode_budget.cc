/*
 * Shares out a fixed number of bytes among threads, strictly in the order they ask. Reserve draws
 * a ticket and sleeps until its turn has come and its bytes fit; a Reservation returns them
 * through Give when it is released, overwritten or destroyed. One mutex guards the held bytes and
 * the ticket counters.
 */
#include "imaging/decode/decode_budget.h"

#include <cstdio>
#include <utility>

namespace tamo {

DecodeBudget::Reservation::Reservation(Reservation&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

DecodeBudget::Reservation& DecodeBudget::Reservation::operator=(Reservation&& other) noexcept {
  if (this != &other) {
    Release();
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

void DecodeBudget::Reservation::Release() {
  if (budget_ != nullptr) std::exchange(budget_, nullptr)->Give(std::exchange(bytes_, 0));
}

bool DecodeBudget::Reserve(uint64_t bytes, Reservation* out) {
  // Given back first: a caller waiting for bytes that it holds itself might never wake.
  out->Release();
  // Refused before a ticket is drawn, because a request that can never fit would block everyone
  // behind it.
  if (bytes > total_) return false;
  std::unique_lock<std::mutex> lock(mu_);
  const uint64_t ticket = next_ticket_++;
  ++waiting_;
  // Subtracting cannot wrap, as held_ stays within total_, whereas held_ + bytes could.
  freed_.wait(lock, [&] { return ticket == serving_ && bytes <= total_ - held_; });
  --waiting_;
  ++serving_;
  held_ += bytes;
  lock.unlock();
  freed_.notify_all();  // the next in line may fit too
  *out = Reservation(this, bytes);
  return true;
}

int DecodeBudget::waiting() const {
  std::lock_guard<std::mutex> lock(mu_);
  return waiting_;
}

void DecodeBudget::Give(uint64_t bytes) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    held_ -= bytes;
  }
  freed_.notify_all();
}

std::string ByteSizeText(uint64_t bytes) {
  constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  while (value >= 1024 && unit < 5) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, value < 10 ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
  return text;
}

}  // namespace tamo
