/*
 * Writes tags out as ASCII or binary DXF. When a read file's layout matches the target's, its raw
 * bytes are copied unchanged; otherwise each tag is written again from its code and value. In
 * ASCII, the code line is right-aligned, and for small codes it is taken from a table built once
 * for each line ending. In binary, the group code takes one or two bytes, and the value's text is
 * parsed into the binary type chosen for its code. Output goes either into a string or into
 * Pieces, a list of spans of read files and blocks of made text, which can be handed to a drain
 * callback as blocks fill.
 */
#include "cadhost/dxf/tag_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "cadhost/dxf/error.h"
#include "cadhost/dxf/group_codes.h"
#include "cadhost/dxf/tag_reader.h"

namespace cadhost::dxf {

namespace {

// Strips spaces and tabs at both ends; text that is all blanks gives an empty view.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Parses a value as T, allowing surrounding blanks and one leading plus sign, which from_chars
// alone rejects; empty text, trailing characters or an out-of-range number throw DxfError quoting
// at most 40 characters.
template <class T>
T parsed(int code, std::string_view value) {
  std::string_view text = trimmed(value);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T number{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size())
    throw DxfError("group code " + std::to_string(code) + " holds \"" + std::string(value.substr(0, 40)) +
                   "\", which is not a number of its kind");
  return number;
}

template <class T>
void appendBytes(std::string& out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));  // binary DXF is little-endian, as this machine
  out.append(bytes, sizeof(T));
}

// One hexadecimal digit of either case, or -1 for any other character.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// A format with the source's layout, so that sameLayout holds for it and a file written with it
// copies its spans unchanged.
WriteFormat WriteFormat::of(const TagList& source) {
  return WriteFormat{source.format(), std::string(source.lineEnding()), source.codeWidth()};
}

// Raw bytes can be copied only for the same format and, in ASCII, the same line ending or, in
// binary, the same code width; a CRLF file written as LF is rewritten tag by tag.
bool TagWriter::sameLayout(const TagList& source) const {
  if (source.format() != format_.format) return false;
  if (format_.format == FileFormat::Ascii) return source.lineEnding() == format_.lineEnding;
  return source.codeWidth() == format_.codeWidth;
}

void TagWriter::writeStart() {
  if (format_.format == FileFormat::Binary) text().append(kBinarySentinel);
}

namespace {

// The code right-aligned in three places and its line ending, in `head`; its length.
std::size_t formatCodeLine(char (&head)[24], int code, std::string_view ending) {
  char digits[16];
  const char* digitsEnd = std::to_chars(digits, digits + sizeof digits, code).ptr;
  const auto count = static_cast<std::size_t>(digitsEnd - digits);
  // Codes shorter than three digits are padded with spaces: code 8 becomes "  8", while code 1000
  // keeps its four digits with no pad.
  const std::size_t pad = count < 3 ? 3 - count : 0;
  if (ending.size() > sizeof head - pad - count) throw DxfError("line endings of more than eight bytes cannot be written");
  std::memset(head, ' ', pad);
  std::memcpy(head + pad, digits, count);
  std::memcpy(head + pad + count, ending.data(), ending.size());
  return pad + count + ending.size();
}

}  // namespace

// Only ASCII output with an LF or CRLF ending gets a table; for any other ending codeLine formats
// each code as it goes.
void TagWriter::findCodeLines() {
  auto make = [](std::string_view ending) {
    std::array<CodeLine, kTabledCodes> lines{};
    for (int code = 0; code < kTabledCodes; ++code) {
      char head[24];
      CodeLine& line = lines[static_cast<std::size_t>(code)];
      line.size = static_cast<std::uint8_t>(formatCodeLine(head, code, ending));
      std::memcpy(line.bytes, head, line.size);
    }
    return lines;
  };
  if (format_.format != FileFormat::Ascii) return;
  // Function-local statics are built once, on first use, with thread-safe initialisation, so every
  // writer shares these two tables.
  static const std::array<CodeLine, kTabledCodes> lf = make("\n");
  static const std::array<CodeLine, kTabledCodes> crlf = make("\r\n");
  if (format_.lineEnding == "\n") codeLines_ = lf.data();
  else if (format_.lineEnding == "\r\n") codeLines_ = crlf.data();
}

// Returns the code line's length; a tabled line is copied whole, so head may hold bytes past that
// length, which callers ignore.
std::size_t TagWriter::codeLine(char (&head)[24], int code) const {
  // Made in place and appended at once: millions of tags go through here.
  if (codeLines_ && code >= 0 && code < kTabledCodes) {
    const CodeLine& line = codeLines_[code];
    std::memcpy(head, line.bytes, sizeof line.bytes);
    return line.size;
  }
  return formatCodeLine(head, code, format_.lineEnding);
}

// True only when bytes equal what write(code, value) would append in ASCII: code line, value, line
// ending; binary output always gives false.
bool TagWriter::writesAs(int code, std::string_view value, std::string_view bytes) const {
  if (format_.format != FileFormat::Ascii) return false;
  const std::string_view ending = format_.lineEnding;
  char head[24];
  const std::size_t length = codeLine(head, code);
  // The sizes settle most cases before any byte is compared: code 0 with value "LINE" and LF needs
  // 4 + 4 + 1 = 9 bytes.
  if (bytes.size() != length + value.size() + ending.size()) return false;
  // Short compares byte by byte: this runs for every tag of a changed record.
  for (std::size_t i = 0; i < length; ++i)
    if (bytes[i] != head[i]) return false;
  const std::size_t valueEnd = length + value.size();
  for (std::size_t i = 0; i < ending.size(); ++i)
    if (bytes[valueEnd + i] != ending[i]) return false;
  // A read tag's value lies in its bytes already.
  return value.data() == bytes.data() + length || bytes.substr(length, value.size()) == value;
}

void TagWriter::write(int code, std::string_view value) {
  std::string& out = text();
  if (format_.format == FileFormat::Ascii) {
    char head[24];
    out.append(head, codeLine(head, code));
    out.append(value);
    out.append(format_.lineEnding);
    return;
  }
  // With one-byte codes, 0 to 254 take a single byte; any other code is escaped by 255 and follows
  // as an int16, which is all that two-byte codes ever write.
  if (format_.codeWidth == BinaryCodeWidth::OneByte && code >= 0 && code < 255) {
    out += static_cast<char>(code);
  } else {
    if (format_.codeWidth == BinaryCodeWidth::OneByte) out += '\xFF';
    appendBytes(out, static_cast<std::int16_t>(code));
  }
  writeBinaryValue(out, code, value);
}

void TagWriter::writeBinaryValue(std::string& out, int code, std::string_view value) {
  switch (valueType(code)) {
    case ValueType::Double: return appendBytes(out, parsed<double>(code, value));
    case ValueType::Int16: return appendBytes(out, parsed<std::int16_t>(code, value));
    case ValueType::Int32: return appendBytes(out, parsed<std::int32_t>(code, value));
    case ValueType::Int64: return appendBytes(out, parsed<std::int64_t>(code, value));
    // A bool is parsed as an int and narrowed to one byte, so "1" writes 0x01.
    case ValueType::Bool: return appendBytes(out, static_cast<std::uint8_t>(parsed<int>(code, value)));
    case ValueType::Binary: {
      std::string_view hex = trimmed(value);
      if (hex.size() % 2 != 0)
        throw DxfError("group code " + std::to_string(code) + " holds binary data of odd length");
      // A chunk's length is one byte; longer data goes on in another tag.
      const std::size_t chunk = std::min<std::size_t>(hex.size() / 2, 127);
      out += static_cast<char>(chunk);
      for (std::size_t i = 0; i < chunk; ++i) {
        const int high = hexDigit(hex[2 * i]), low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
          throw DxfError("group code " + std::to_string(code) + " holds binary data that is not hexadecimal");
        out += static_cast<char>(high * 16 + low);
      }
      // Data over 127 bytes goes on as further tags of the same code: 300 bytes are written as
      // 127, 127 and 46, each with its own code and length byte.
      hex.remove_prefix(chunk * 2);
      if (!hex.empty()) write(code, hex);
      return;
    }
    case ValueType::String:
      // A zero byte ends the text in binary form, so text holding one is refused.
      if (value.find('\0') != std::string_view::npos)
        throw DxfError("group code " + std::to_string(code) + " holds a zero byte in its text");
      out += value;
      out += '\0';
      return;
  }
}

// Into Pieces the bytes go as a span, by reference; otherwise they are appended to the output
// string.
void TagWriter::copy(std::string_view bytes) {
  if (pieces_) pieces_->span(bytes);
  else *out_ += bytes;
}

// A matching layout copies the run's raw bytes at once; otherwise each tag is read back as code
// and value and written in the target's form.
void TagWriter::write(const TagList& source, std::size_t first, std::size_t last) {
  if (sameLayout(source)) return copy(source.raw(first, last));
  for (std::size_t i = first; i < last; ++i) write(source.code(i), source.value(i));
}

// Made tags have no file and go through write(tags); a span copies the raw bytes it noted, or is
// rewritten from its file.
void TagWriter::writeSpan(const Tags& tags) {
  if (!tags.file()) return write(tags);
  if (sameLayout(*tags.file())) return copy(tags.raw());
  write(*tags.file(), tags.first(), tags.last());
}

// A matching file is copied whole, preamble and trailer included; otherwise only the sentinel,
// when binary, and the tags are written, leaving out the source's preamble and trailer.
void TagWriter::writeFile(const TagList& source) {
  if (sameLayout(source)) return copy(source.bytes());
  writeStart();
  write(source, 0, source.size());
}

namespace {
// Made text is gathered in blocks closed once they reach 1 MiB.
constexpr std::size_t kTextBlock = 1 << 20;
}  // namespace

// Until this runs, the open piece's end is read from its block's current size (see operator[]).
void Pieces::closeText() {
  if (!textOpen_) return;
  Piece& last = pieces_.back();
  last.end = blocks_[static_cast<std::size_t>(last.block)].size();
  textOpen_ = false;
}

// Keeps appending to the open piece while its block is under the limit; a full block closes that
// piece and, when a drain is set, hands every piece so far to it.
std::string& Pieces::text() {
  if (textOpen_) {
    std::string& block = blocks_[static_cast<std::size_t>(pieces_.back().block)];
    if (block.size() < kTextBlock) return block;
    closeText();
    if (drain_) drain();
  }
  // After a drain the single cleared block is reused; otherwise a new block starts when none
  // exists or the last is full.
  if (blocks_.empty() || blocks_.back().size() >= kTextBlock) {
    blocks_.emplace_back();
    // A quarter more is reserved, so text appended after the size check, up to 256 KiB past the
    // limit, does not reallocate the block.
    blocks_.back().reserve(kTextBlock + kTextBlock / 4);
  }
  const std::size_t begin = blocks_.back().size();
  pieces_.push_back(Piece{{}, static_cast<std::ptrdiff_t>(blocks_.size() - 1), begin, begin});
  textOpen_ = true;
  return blocks_.back();
}

void Pieces::drain() {
  drain_(*this);
  startOver();
}

void Pieces::startOver() {
  pieces_.clear();
  textOpen_ = false;
  // A drained Pieces needs no second block.
  blocks_.resize(std::min<std::size_t>(blocks_.size(), 1));
  if (!blocks_.empty()) blocks_.front().clear();
}

// Only content is swapped; each Pieces keeps its own drain callback.
void Pieces::swapContents(Pieces& other) noexcept {
  std::swap(pieces_, other.pieces_);
  std::swap(blocks_, other.blocks_);
  std::swap(textOpen_, other.textOpen_);
}

// With a drain, this one's pieces are handed over first and then made's, keeping their order;
// without one, spans are added again and text is copied into this one's blocks. made is emptied
// either way.
void Pieces::append(Pieces& made) {
  made.closeText();
  if (drain_) {
    finish();
    if (!made.pieces_.empty()) drain_(made);
  } else {
    for (std::size_t i = 0; i < made.size(); ++i) {
      if (made.pieces_[i].block < 0) span(made[i]);
      else text() += made[i];
    }
  }
  made.startOver();
}

void Pieces::finish() {
  closeText();
  if (drain_ && !pieces_.empty()) drain();
}

// A span starting exactly where the previous span ends is merged into it, so adjacent unchanged
// records of one file become one piece.
void Pieces::span(std::string_view bytes) {
  if (bytes.empty()) return;
  closeText();
  if (!pieces_.empty() && pieces_.back().block < 0) {
    std::string_view& last = pieces_.back().span;
    if (last.data() + last.size() == bytes.data()) {
      last = std::string_view(last.data(), last.size() + bytes.size());
      return;
    }
  }
  pieces_.push_back(Piece{bytes, -1, 0, 0});
}

std::string_view Pieces::operator[](std::size_t i) const {
  const Piece& piece = pieces_[i];
  if (piece.block < 0) return piece.span;
  const std::string& block = blocks_[static_cast<std::size_t>(piece.block)];
  // The last piece may still be open, so its end is its block's current size, not the stored end.
  const std::size_t end = textOpen_ && i + 1 == pieces_.size() ? block.size() : piece.end;
  return std::string_view(block).substr(piece.begin, end - piece.begin);
}

std::size_t Pieces::byteCount() const {
  std::size_t count = 0;
  for (std::size_t i = 0; i < size(); ++i) count += (*this)[i].size();
  return count;
}

// Reserves the exact total first, then joins every piece in order.
std::string Pieces::joined() const {
  std::string out;
  out.reserve(byteCount());
  for (std::size_t i = 0; i < size(); ++i) out += (*this)[i];
  return out;
}

}  // namespace cadhost::dxf
