/*
 * Reads back a TagBuffer's values and copies its tags into a made run.
 */
#include "cadhost/dxf/tag_buffer.h"

namespace cadhost::dxf {

std::string_view TagBuffer::value(std::size_t i) const {
  const Entry& entry = entries_[i];
  if (entry.real) return realTexts_.text(entry.number);
  // Each value begins where the previous entry ends; a real adds no text there.
  const std::uint32_t begin = i == 0 ? 0 : entries_[i - 1].end;
  return std::string_view(text_).substr(begin, entry.end - begin);
}

Tags TagBuffer::tags() const {
  std::vector<Tag> out;
  out.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) out.push_back(Tag{code(i), std::string(value(i))});
  return Tags(std::move(out));
}

}  // namespace cadhost::dxf
