#include "cadhost/dxf/values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace cadhost::dxf {

namespace {
// Plain loops, not find_first_not_of: every number of a drawing read or
// written passes here, and most have nothing to trim.
bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return text;
}
}  // namespace

double toDouble(std::string_view text, double fallback) {
  text = trimmed(text);
  double value = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end == text.data() || !std::isfinite(value)) return fallback;
  return value;
}

int toInt(std::string_view text, int fallback) {
  text = trimmed(text);
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end == text.data()) return fallback;
  return value;
}

char* writeDouble(char* out, double value) {
  if (value == 0.0) {  // also turns -0 into 0
    std::memcpy(out, "0.0", 3);
    return out + 3;
  }
  char* end = std::to_chars(out, out + kMaxDoubleText, value).ptr;
  // Other programs expect a decimal point in a real value. A plain loop:
  // find_first_of searches the set once for every character, and a save
  // formats millions of reals.
  if (std::none_of(out, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; })) {
    std::memcpy(end, ".0", 2);
    end += 2;
  }
  return end;
}

void appendDouble(std::string& out, double value) {
  char buffer[kMaxDoubleText];
  out.append(buffer, writeDouble(buffer, value));
}

std::string formatDouble(double value) {
  std::string text;
  appendDouble(text, value);
  return text;
}

}  // namespace cadhost::dxf
