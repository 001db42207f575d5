// The texts of the reals a writer formatted lately, looked up by value.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "cadhost/dxf/values.h"

namespace cadhost::dxf {

// Remembers the text of each real a writer formats, in a small table indexed
// by the real's bits. The reals of a drawing repeat from record to record (a
// scale of 1 three times over, one text height on every attribute, a
// reference's rotation on each of its attributes), and formatting a real to
// its shortest text costs several times what finding it here does. The text
// is the one writeDouble makes, so a save writes the same bytes either way.
class RealTextMemo {
 public:
  // Valid until the next call: a later real may take the same place.
  std::string_view text(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    Slot& slot = slots_[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kIndexBits)];
    if (slot.length == 0 || slot.bits != bits) {
      slot.bits = bits;
      slot.length = static_cast<std::uint8_t>(writeDouble(slot.text.data(), value) - slot.text.data());
    }
    return std::string_view(slot.text.data(), slot.length);
  }

 private:
  static constexpr int kIndexBits = 8;
  struct Slot {
    std::uint64_t bits = 0;
    std::uint8_t length = 0;  // 0: empty
    std::array<char, kMaxDoubleText> text;
  };
  std::array<Slot, std::size_t{1} << kIndexBits> slots_{};
};

}  // namespace cadhost::dxf
