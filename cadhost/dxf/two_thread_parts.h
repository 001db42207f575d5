// Formatting the parts of a long run of records on two threads, in order.
#pragma once

#include <cstddef>
#include <functional>

#include "cadhost/dxf/tag_writer.h"

namespace cadhost::dxf {

// Formats part 0, 2, 4 ... with `even` on this thread and part 1, 3, 5 ...
// with `odd` on a worker that keeps up to two parts ahead, and hands every
// part's pieces to `hand` on this thread in part order. Each part is
// formatted into pieces of its own, emptied again once handed on. A failure
// of either side stops both and is thrown here after the parts before it
// were handed on. Without a thread to be had, the odd parts are formatted
// here too.
using PartFormat = std::function<void(std::size_t part, Pieces& into)>;
void formatPartsOnTwoThreads(std::size_t parts, const PartFormat& even, const PartFormat& odd,
                             const std::function<void(Pieces&)>& hand);

}  // namespace cadhost::dxf
