// A drawing database written as a DXF file.
#pragma once

#include <string>

#include "cadhost/database.h"
#include "cadhost/dxf/tag_writer.h"

namespace cadhost::dxf {

// Where a drawing's bytes go as they are written, in file order.
class DrawingSink {
 public:
  virtual ~DrawingSink() = default;
  // The next pieces of the file. The sink may keep them by exchanging them
  // for pieces it has done with (Pieces::swapContents); what it leaves in
  // `pieces` is cleared and filled again once the call returns.
  virtual void write(Pieces& pieces) = 0;
  // Drops what was written: the drawing is written again from its start.
  virtual void restart() = 0;
};

// The bytes of the drawing as a DXF file in the layout it was read in (ASCII,
// line endings, binary), a new drawing as ASCII. Unchanged records are their
// source bytes; changed and new ones are regenerated (see mergeRecord).
std::string writeDrawing(const Database& drawing);
// The same bytes handed to `sink` a block of made text at a time.
void writeDrawing(const Database& drawing, DrawingSink& sink);
// The header comes first and states the handle seed, which the records after
// it may raise: the seed the records will need is counted beforehand and the
// header states it. When they needed another, the drawing is written again
// (the sink restarted) with that one.
Handle expectedHandleSeed(const Database& drawing);
void writeDrawing(const Database& drawing, DrawingSink& sink, Handle expectedSeed);
// The same bytes as pieces of the whole file: unchanged records stay views of
// the read file (see Pieces). A large drawing's entities are formatted on two
// threads unless `twoThreads` is false; the bytes are the same either way.
Pieces writeDrawingPieces(const Database& drawing, bool twoThreads = true);

}  // namespace cadhost::dxf
