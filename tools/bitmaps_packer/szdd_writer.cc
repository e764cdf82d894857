/*
 * Compresses by greedy LZSS: at each position CompressSzdd takes the longest earlier match it
 * finds, or else emits one literal byte. Candidates come from hash chains over three-byte
 * prefixes, newest first, where head holds the latest position for a hash and prev links to the
 * one before. Empty input yields the 14-byte header alone.
 */
#include "szdd_writer.h"

#include <algorithm>
#include <array>

#include "platform/lz_expand.h"

namespace tamo {

namespace {

constexpr size_t kWindow = 4096;
constexpr size_t kWindowStart = kWindow - 16;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 18;
// Matches reach back less than a full window so the source is never overwritten mid-copy.
constexpr size_t kMaxDistance = kWindow - kMaxMatch - 1;
constexpr int kHashBits = 14;
constexpr int kMaxChain = 512;

uint32_t Hash3(const uint8_t* p) {
  uint32_t v = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  return (v * 2654435761u) >> (32 - kHashBits);
}

}  // namespace

std::vector<uint8_t> CompressSzdd(std::span<const uint8_t> data) {
  std::vector<uint8_t> out(std::begin(kSzddMagic), std::end(kSzddMagic));
  const auto length = static_cast<uint32_t>(data.size());
  out.push_back('A');
  out.push_back(0);
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(length >> (8 * k)));

  const size_t n = data.size();
  std::vector<int64_t> head(size_t{1} << kHashBits, -1);
  std::vector<int64_t> prev(n, -1);
  auto insert = [&](size_t i) {
    // The last two positions have no three bytes to hash, so they never enter a chain.
    if (i + kMinMatch > n) return;
    uint32_t h = Hash3(&data[i]);
    prev[i] = head[h];
    head[h] = static_cast<int64_t>(i);
  };

  size_t control_at = 0;
  int bit = 8;
  size_t i = 0;
  while (i < n) {
    if (bit == 8) {
      control_at = out.size();
      out.push_back(0);
      bit = 0;
    }
    size_t best_len = 0, best_pos = 0;
    if (i + kMinMatch <= n) {
      const size_t limit = std::min(kMaxMatch, n - i);
      int64_t cand = head[Hash3(&data[i])];
      for (int chain = 0; cand >= 0 && chain < kMaxChain; ++chain) {
        const auto c = static_cast<size_t>(cand);
        // Chains run from newest to oldest, so once one candidate is too far back the rest are
        // too.
        if (i - c > kMaxDistance) break;
        // The match may run past i into the bytes it is producing, which lets a short pattern
        // encode a long run.
        size_t len = 0;
        while (len < limit && data[c + len] == data[i + len]) ++len;
        if (len > best_len) {
          best_len = len;
          best_pos = c;
          if (len == limit) break;
        }
        cand = prev[c];
      }
    }
    if (best_len >= kMinMatch) {
      // Input position 0 sits at window position 4080. A match there of length 5 gives offset
      // 0xFF0 and the bytes 0xF0, 0xF2.
      const size_t offset = (kWindowStart + best_pos) & (kWindow - 1);
      out.push_back(static_cast<uint8_t>(offset & 0xFF));
      out.push_back(static_cast<uint8_t>(((offset >> 4) & 0xF0) | (best_len - kMinMatch)));
      // Covered positions are indexed too, so later matches can start inside this one.
      for (size_t k = 0; k < best_len; ++k) insert(i + k);
      i += best_len;
    } else {
      out[control_at] |= static_cast<uint8_t>(1 << bit);
      out.push_back(data[i]);
      insert(i);
      ++i;
    }
    ++bit;
  }
  return out;
}

}  // namespace tamo
