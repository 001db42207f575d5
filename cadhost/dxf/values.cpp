#include "cadhost/dxf/values.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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

void appendDouble(std::string& out, double value) {
  if (value == 0.0) {  // also turns -0 into 0
    out += "0.0";
    return;
  }
  char buffer[32];
  char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
  // Other programs expect a decimal point in a real value. A plain loop:
  // find_first_of searches the set once for every character, and a save
  // formats millions of reals.
  if (std::none_of(buffer, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; })) out += ".0";
}

std::string formatDouble(double value) {
  std::string text;
  appendDouble(text, value);
  return text;
}

}  // namespace cadhost::dxf
