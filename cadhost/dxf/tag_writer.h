// Writing tags as DXF, ASCII or binary.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cadhost/dxf/tag.h"

namespace cadhost::dxf {

// How the written file lays out its tags.
struct WriteFormat {
  FileFormat format = FileFormat::Ascii;
  std::string lineEnding = "\n";                            // ASCII
  BinaryCodeWidth codeWidth = BinaryCodeWidth::TwoBytes;  // binary

  // The layout of the file the tags came from, so that copied spans and new
  // tags look alike.
  static WriteFormat of(const TagList& source);
};

// A written file as a run of pieces: spans of read files' bytes, kept as views
// and copied only when the file itself is written, and the text made for new
// and changed records. Adjacent spans of one file join into one piece, so an
// unchanged drawing is a handful of pieces however large it is. The spans stay
// valid while the read files they point into do (the drawing keeps them).
//
// Pieces either keep the whole file, or, given a drain, hand what they hold to
// it each time a block of made text fills and start over: a save then holds a
// block or two of made text at a time whatever the drawing's size, and writes
// each while it is still in the processor's cache.
class Pieces {
 public:
  // Set before anything is added. The drain may keep what it is given by
  // exchanging it for pieces it has done with (swapContents), whose text
  // block is then filled again.
  void drainInto(std::function<void(Pieces&)> drain) { drain_ = std::move(drain); }
  // Hands what is left to the drain; nothing without one.
  void finish();
  // Exchanges the pieces and text blocks of two Pieces; each keeps its drain.
  void swapContents(Pieces& other) noexcept;
  // Adds what `made` holds after what these hold, and leaves `made` empty,
  // to be filled again. With a drain, these are drained first and `made` is
  // handed to the drain as it is; without one, its pieces are added here.
  void append(Pieces& made);

  // The text piece at the end, to append made bytes to.
  std::string& text();
  void span(std::string_view bytes);

  std::size_t size() const { return pieces_.size(); }
  std::string_view operator[](std::size_t i) const;
  std::size_t byteCount() const;
  std::string joined() const;

 private:
  // A span of a read file, or a run of made text: bytes [begin, end) of
  // text block `block`. The last text piece grows with its block until
  // another piece follows it.
  struct Piece {
    std::string_view span;
    std::ptrdiff_t block = -1;  // -1 for a span
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  void closeText();
  void drain();
  // Drops every piece; the first text block is kept, empty, to be filled again.
  void startOver();
  std::vector<Piece> pieces_;
  // Made text in blocks of about a megabyte, each filled before the next is
  // begun: a save with hundreds of thousands of changed records between
  // unchanged ones makes one piece of each run, not one allocation.
  std::vector<std::string> blocks_;
  bool textOpen_ = false;  // the last piece is text still growing
  std::function<void(Pieces&)> drain_;
};

// Appends tags to a byte buffer. Spans of a read file in the same layout are
// copied byte for byte; anything else is serialised from its value text.
class TagWriter {
 public:
  TagWriter(std::string& out, WriteFormat format) : out_(&out), format_(std::move(format)) { findCodeLines(); }
  // Spans of read files in the same layout go in as views, not copies.
  TagWriter(Pieces& out, WriteFormat format) : pieces_(&out), format_(std::move(format)) { findCodeLines(); }

  // A binary file's sentinel; nothing for ASCII.
  void writeStart();
  void write(int code, std::string_view value);
  void write(const Tag& tag) { write(tag.code, tag.value); }
  void write(const Tags& tags) {
    for (std::size_t i = 0; i < tags.size(); ++i) write(tags.code(i), tags.value(i));
  }
  // Tags [first, last) of a read file.
  void write(const TagList& source, std::size_t first, std::size_t last);
  // A span of a read file; made tags are written one by one.
  void writeSpan(const Tags& tags);
  // The whole file: what precedes the tags, the tags and what follows them.
  void writeFile(const TagList& source);

  const WriteFormat& format() const { return format_; }
  // Whether `bytes` are exactly what write(code, value) would add, so that
  // a read tag can be copied as it is.
  bool writesAs(int code, std::string_view value, std::string_view bytes) const;
  // Bytes written as they are (a file's preamble or trailer).
  void copy(std::string_view bytes);

 private:
  // An ASCII tag's code line with its line ending, in `head`; its length.
  std::size_t codeLine(char (&head)[24], int code) const;
  // The code lines of the usual codes, made once for each usual line ending.
  struct CodeLine {
    char bytes[8];
    std::uint8_t size;
  };
  static constexpr int kTabledCodes = 1072;
  void findCodeLines();
  bool sameLayout(const TagList& source) const;
  void writeBinaryValue(std::string& out, int code, std::string_view value);
  std::string& text() { return pieces_ ? pieces_->text() : *out_; }

  std::string* out_ = nullptr;
  Pieces* pieces_ = nullptr;
  WriteFormat format_;
  const CodeLine* codeLines_ = nullptr;  // codes 0 to 1071, or null
};

}  // namespace cadhost::dxf
