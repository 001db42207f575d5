// Counting the lines of a file's text.
#pragma once

#include <cstddef>
#include <string_view>

namespace cadhost::dxf {

// The number of line feeds in `text`, sixteen bytes at a time: one pass over
// a large file (a tag is two lines), where a call per line would cost more
// than the reading itself.
std::size_t countLineFeeds(std::string_view text);

}  // namespace cadhost::dxf
