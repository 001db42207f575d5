#include "cadhost/dxf/line_feeds.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace cadhost::dxf {

namespace {

// Sixteen bytes compared at once (GCC's vector extensions: SSE2 on x86-64,
// plain words elsewhere).
using SixteenBytes = std::uint8_t __attribute__((vector_size(16)));

}  // namespace

// Each of sixteen lanes counts the line feeds at its place in a block; a
// lane holds 255 at most, so the lanes are summed every 255 blocks.
std::size_t countLineFeeds(std::string_view text) {
  constexpr std::size_t kBlock = sizeof(SixteenBytes);
  constexpr std::size_t kBlocksPerSum = 255;
  std::size_t count = 0;
  std::size_t i = 0;
  const std::size_t wholeBlocks = text.size() - text.size() % kBlock;
  while (i < wholeBlocks) {
    SixteenBytes lanes{};
    const std::size_t end = std::min(wholeBlocks, i + kBlocksPerSum * kBlock);
    for (; i < end; i += kBlock) {
      SixteenBytes block;
      std::memcpy(&block, text.data() + i, kBlock);
      lanes -= reinterpret_cast<SixteenBytes>(block == '\n');  // a line feed compares as all ones: -1
    }
    for (std::size_t lane = 0; lane < kBlock; ++lane) count += lanes[lane];
  }
  for (; i < text.size(); ++i) count += text[i] == '\n' ? 1 : 0;
  return count;
}

}  // namespace cadhost::dxf
