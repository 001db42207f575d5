// ASCII DXF: each tag is two lines, the group code and the value, ended by LF
// or CR LF.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "cadhost/dxf/error.h"
#include "cadhost/dxf/line_feeds.h"
#include "cadhost/dxf/tag_reader.h"

namespace cadhost::dxf {

namespace {

// A line's text for an error message: printable and short.
std::string shown(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 40)) out += (c >= 32 && c < 127) ? c : '?';
  if (text.size() > 40) out += "...";
  return out;
}

// Asked at every code line that begins with a space (most writers pad the
// code to three places): a plain loop that stops at the first other byte.
bool blank(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

}  // namespace

class AsciiTagReader {
 public:
  AsciiTagReader(TagList& list, const std::string& fileName, bool twoThreads)
      : list_(list), fileName_(fileName), twoThreads_(twoThreads) {}

  void read() {
    const std::string_view bytes = list_.bytes_;
    std::size_t pos = 0;
    // A byte-order mark stays in the preamble so the file is written back as read.
    if (bytes.starts_with("\xEF\xBB\xBF")) pos = 3;
    const char* nl = static_cast<const char*>(std::memchr(bytes.data(), '\n', bytes.size()));
    list_.crlf_ = nl && nl != bytes.data() && nl[-1] == '\r';

    const std::size_t split = twoThreads_ && bytes.size() >= kTwoHalvesFrom ? secondHalfStart(bytes) : 0;
    Stretch read;
    if (split == 0) {
      // Two lines per tag: reserving from the line count avoids regrowing an
      // array as large as the file.
      list_.refs_.reserve(countLineFeeds(bytes) / 2 + 1);
      // Readied in the background from the front, where this thread writes first.
      ReadyInBackground(list_.refs_.room(), list_.refs_.roomLeft() * sizeof(TagRef));
      read = readFrom(pos, 1);
    } else {
      // No tag is shorter than three bytes (a digit and two line ends). Room
      // for that many costs address space only: a page becomes memory when
      // a thread writes a position into it.
      list_.refs_.reserve(bytes.size() / 3 + 2);
      read = readInTwoHalves(pos, split);
    }
    list_.rawEnd_ = static_cast<std::uint32_t>(read.pos);
    list_.structureTags_ = std::move(structure_.records);
    list_.sectionTags_ = std::move(structure_.sections);
    list_.structureNames_ = std::move(structure_.names);
    list_.structureNoted_ = true;
  }

 private:
  // Where reading a run of tags stopped: the next code line and its number,
  // and whether the file's tags ended there ("0 EOF", blank lines, the end of
  // the bytes) rather than at the limit it was given.
  struct Stretch {
    std::size_t pos = 0;
    std::size_t line = 1;
    bool ended = false;
  };

  // Files from this size on are read in two halves, one on each of two
  // threads: splitting a line-based file into tags costs a few nanoseconds
  // a byte, a tenth of a second for a large drawing.
  static constexpr std::size_t kTwoHalvesFrom = std::size_t{1} << 20;

  // The 0 tags read (see TagList::structureTags), by their index in the
  // positions they were read into.
  struct Structure {
    std::vector<std::uint32_t> records;
    std::vector<std::uint64_t> names;
    std::vector<std::uint32_t> sections;
    void note(std::uint32_t index, std::string_view value) {
      records.push_back(index);
      names.push_back(PackedName(value));
      if (value == "SECTION" || value == "ENDSEC" || value == "EOF") sections.push_back(index);
    }
  };

  // Reads tags from `pos`, the start of code line number `line`, into
  // `refs`, until the position `limit` is reached or passed or the tags end,
  // noting the 0 tags in `structure`.
  template <class Refs>
  Stretch readTags(std::size_t pos, std::size_t line, std::size_t limit, Refs& refs, Structure& structure) const {
    const std::string_view bytes = list_.bytes_;
    const std::size_t size = bytes.size();
    while (pos < limit) {
      const std::size_t tagStart = pos;
      const char first = bytes[pos];
      const bool digit = (first >= '0' && first <= '9') || first == '-';
      if (!digit && blank(bytes.substr(pos))) return Stretch{pos, line, true};  // trailing blank lines
      std::string_view codeLine = nextLine(pos);
      const int code = parseCode(codeLine, line);
      if (pos >= size) fail(line, "group code " + std::to_string(code) + " has no value line");
      const std::size_t valueStart = pos;
      std::string_view valueLine = nextLine(pos);
      line += 2;
      const std::size_t skip = valueStart - tagStart;
      const auto index = static_cast<std::uint32_t>(refs.size());
      refs.push_back(TagRef{static_cast<std::uint32_t>(tagStart), static_cast<std::int16_t>(code),
                            skip < TagRef::kFarValue ? static_cast<std::uint16_t>(skip) : TagRef::kFarValue});
      if (code == 0) structure.note(index, valueLine);
      if (code == 0 && valueLine == "EOF") return Stretch{pos, line, true};
    }
    return Stretch{pos, line, pos >= size};
  }

  // Reads the rest of the file's tags on this thread.
  Stretch readFrom(std::size_t pos, std::size_t line) {
    return readTags(pos, line, list_.bytes_.size(), list_.refs_, structure_);
  }

  // The second half is read on a worker while this thread reads the first
  // up to where the second begins. The worker first counts the first half's
  // lines: two a tag, so its positions go where they would stand had one
  // thread read on. A tag's reading depends only on where its code line
  // begins, so when the first half ends exactly there, the second half's
  // tags are the ones this thread would have read; otherwise (the file's
  // tags end in the first half, or the second half was not where a tag
  // begins, or it holds a fault) the worker's tags are dropped and the rest
  // is read here, with the line numbers a fault is reported by.
  Stretch readInTwoHalves(std::size_t pos, std::size_t split) {
    // Taken before the worker starts: this thread's writing changes the
    // array's size, never where it lies (its room holds every tag).
    TagRef* const positions = list_.refs_.data();
    const std::size_t capacity = list_.refs_.capacity();
    const std::string_view bytes = list_.bytes_;
    std::size_t firstTags = 0;
    RoomWriter second{nullptr, 0};
    Structure secondStructure;  // indexes from the second half's first tag
    Stretch secondRead;  // its line numbers count from the second half's start
    bool secondDone = false;
    std::thread worker;
    try {
      worker = std::thread([&] {
        try {
          const std::size_t firstLines = countLineFeeds(bytes.substr(0, split));
          if (firstLines % 2 != 0) return;  // the second half begins at a value line: read here instead
          firstTags = firstLines / 2;
          if (firstTags > capacity) return;
          // The positions both threads write, readied ahead of them: the
          // first half's, and the second's in proportion to its bytes.
          const std::size_t expected = firstTags + firstTags * (bytes.size() - split) / split;
          ReadyInBackground(positions, std::min(expected, capacity) * sizeof(TagRef));
          second = RoomWriter{positions + firstTags, capacity - firstTags};
          secondRead = readTags(split, 0, bytes.size(), second, secondStructure);
          secondDone = true;
        } catch (...) {
          // a fault (or no memory for its message): read again here, where
          // its line is known and a failure can be thrown to the caller
        }
      });
    } catch (const std::system_error&) {
      return readFrom(pos, 1);  // no thread to be had
    }
    Stretch first;
    try {
      first = readTags(pos, 1, split, list_.refs_, structure_);
    } catch (...) {
      worker.join();
      throw;
    }
    worker.join();
    if (first.ended) return first;
    if (first.pos != split || list_.refs_.size() != firstTags || !secondDone) return readFrom(first.pos, first.line);
    list_.refs_.extendInto(second.written);
    for (const std::uint32_t index : secondStructure.records)
      structure_.records.push_back(static_cast<std::uint32_t>(firstTags + index));
    structure_.names.insert(structure_.names.end(), secondStructure.names.begin(), secondStructure.names.end());
    for (const std::uint32_t index : secondStructure.sections)
      structure_.sections.push_back(static_cast<std::uint32_t>(firstTags + index));
    return Stretch{secondRead.pos, first.line + secondRead.line, secondRead.ended};
  }

  // Writes positions into the room of the array: a fault, not an overrun,
  // if the room runs out (it holds a tag for every three bytes).
  struct RoomWriter {
    TagRef* at;
    std::size_t room;
    std::size_t written = 0;
    std::size_t size() const { return written; }
    void push_back(const TagRef& ref) {
      if (written == room) throw DxfError("more tags than lines");
      at[written++] = ref;
    }
  };

  // Where a tag begins near the middle of the file: a code line "0" followed
  // by a line that starts with a letter. Were that "0" a value, the next line
  // would be a group code, which never starts with a letter; so in a sound
  // file it is a code line. None within a megabyte: 0, one half only.
  static std::size_t secondHalfStart(std::string_view bytes) {
    const std::size_t middle = bytes.size() / 2;
    std::size_t line = bytes.find('\n', middle);
    const std::size_t limit = std::min(bytes.size(), middle + (std::size_t{1} << 20));
    while (line != std::string_view::npos && line < limit) {
      const std::size_t start = line + 1;
      const std::size_t end = bytes.find('\n', start);
      if (end == std::string_view::npos) return 0;
      std::string_view text = bytes.substr(start, end - start);
      if (text.ends_with('\r')) text.remove_suffix(1);
      while (text.starts_with(' ')) text.remove_prefix(1);
      const char next = end + 1 < bytes.size() ? bytes[end + 1] : '\0';
      if (text == "0" && ((next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z'))) return start;
      line = end;
    }
    return 0;
  }

  // The line at `pos` without its line ending; moves `pos` past it.
  std::string_view nextLine(std::size_t& pos) const {
    const std::string_view bytes = list_.bytes_;
    const char* begin = bytes.data() + pos;
    // Most lines are a few bytes: a plain loop beats a library call per line.
    const char* limit = bytes.data() + bytes.size();
    const char* end = begin;
    while (end != limit && *end != '\n') ++end;
    const bool feed = end != limit;
    std::size_t length = static_cast<std::size_t>(end - begin);
    pos += length + (feed ? 1 : 0);
    if (length > 0 && begin[length - 1] == '\r') --length;
    return std::string_view(begin, length);
  }

  int parseCode(std::string_view text, std::size_t line) const {
    // The usual form: optional spaces, then one to four digits.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && text.size() - i <= 4) {
      int code = 0;
      std::size_t j = i;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') code = code * 10 + (text[j++] - '0');
      if (j == text.size()) return code;
    }
    return parseCodeInFull(text, line);
  }

  // Any other form: tabs, signs, trailing blanks, and the faults.
  int parseCodeInFull(std::string_view text, std::size_t line) const {
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    std::string_view digits =
        first == std::string_view::npos ? std::string_view{} : text.substr(first, last - first + 1);
    int code = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size())
      fail(line, "expected a group code, found \"" + shown(text) + "\"");
    if (code < -9999 || code > 9999) fail(line, "group code " + std::to_string(code) + " is out of range");
    return code;
  }

  [[noreturn]] void fail(std::size_t line, const std::string& what) const {
    throw DxfError(fileName_ + ", line " + std::to_string(line) + ": " + what);
  }

  TagList& list_;
  const std::string& fileName_;
  bool twoThreads_;
  Structure structure_;  // the 0 tags read into list_'s positions
};

void readAsciiTags(TagList& list, const std::string& fileName, bool twoThreads) {
  AsciiTagReader(list, fileName, twoThreads).read();
}

}  // namespace cadhost::dxf
