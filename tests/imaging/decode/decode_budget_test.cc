// The memory budget that the workers of a build share.
#include "imaging/decode/decode_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace tamo {
namespace {

// Waits (without a fixed sleep) until `n` reservations are waiting; false after a long while,
// which means a reservation was granted that should have waited.
bool WaitForWaiting(const DecodeBudget& budget, int n) {
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (budget.waiting() != n) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(DecodeBudget, TooLargeIsRefusedAndWhatFitsWaitsForTheOthers) {
  DecodeBudget budget(100);
  DecodeBudget::Reservation held;
  ASSERT_TRUE(budget.Reserve(70, &held));
  DecodeBudget::Reservation refused;
  EXPECT_FALSE(budget.Reserve(101, &refused));  // never fits, so it does not wait
  EXPECT_EQ(refused.bytes(), 0u);

  std::atomic<bool> granted{false};
  std::jthread waiter([&] {
    DecodeBudget::Reservation r;
    EXPECT_TRUE(budget.Reserve(40, &r));
    granted = true;
  });
  ASSERT_TRUE(WaitForWaiting(budget, 1));
  EXPECT_FALSE(granted);
  held.Release();
  waiter.join();
  EXPECT_TRUE(granted);
  // Everything was given back.
  DecodeBudget::Reservation all;
  EXPECT_TRUE(budget.Reserve(100, &all));
}

TEST(DecodeBudget, ALargeReservationIsNotPassedByLaterSmallOnes) {
  DecodeBudget budget(100);
  DecodeBudget::Reservation held;
  ASSERT_TRUE(budget.Reserve(50, &held));
  std::jthread large([&] {
    DecodeBudget::Reservation r;
    budget.Reserve(60, &r);
  });
  ASSERT_TRUE(WaitForWaiting(budget, 1));
  // 10 would fit beside the 50 held, but the 60 asked first.
  std::jthread small([&] {
    DecodeBudget::Reservation r;
    budget.Reserve(10, &r);
  });
  EXPECT_TRUE(WaitForWaiting(budget, 2));
  held.Release();
  large.join();
  small.join();
  EXPECT_EQ(budget.waiting(), 0);
}

TEST(DecodeBudget, ManyWorkersNeverHoldMoreThanTheTotal) {
  constexpr uint64_t kTotal = 1000;
  DecodeBudget budget(kTotal);
  std::atomic<uint64_t> in_use{0}, most{0};
  std::vector<std::jthread> workers;
  for (int w = 0; w < 8; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < 300; ++i) {
        const uint64_t bytes = 50 + static_cast<uint64_t>((w * 131 + i * 17) % 600);
        DecodeBudget::Reservation r;
        ASSERT_TRUE(budget.Reserve(bytes, &r));
        uint64_t now = in_use += bytes;
        uint64_t seen = most;
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        in_use -= bytes;
      }
    });
  }
  workers.clear();
  EXPECT_LE(most.load(), kTotal);
  EXPECT_GT(most.load(), 0u);
}

TEST(DecodeBudget, SizesReadAsPeopleWriteThem) {
  EXPECT_EQ(ByteSizeText(15), "15 bytes");
  EXPECT_EQ(ByteSizeText(uint64_t{512} << 20), "512 MiB");
  EXPECT_EQ(ByteSizeText(uint64_t{3} << 29), "1.5 GiB");
  EXPECT_EQ(ByteSizeText(25736704000ull), "24 GiB");
}

}  // namespace
}  // namespace tamo
