// Raw DXF tags: what the drawing file holds, before any interpretation.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cadhost/large_arrays.h"

namespace cadhost::dxf {

// One group of a DXF file: its group code and its value text exactly as the file
// wrote it (for binary DXF, the value in the text form an ASCII file would use),
// so that what the host does not model is written back unchanged.
struct Tag {
  int code = 0;
  std::string value;
  friend bool operator==(const Tag&, const Tag&) = default;
};

enum class FileFormat { Ascii, Binary };

// How a binary DXF file writes its group codes: one byte (R12 and older, with
// 255 escaping a two-byte code) or two bytes (R13 and newer).
enum class BinaryCodeWidth { OneByte, TwoBytes };

// Where one tag sits: its group code and where its raw form begins in the file
// (the group-code line, or the binary group code). An ASCII value begins
// `valueSkip` bytes later (the code line with its line ending; kFarValue when
// the code line is longer than that counts) and ends where the next tag begins,
// less its line ending. Eight bytes a tag: a large drawing has millions.
struct TagRef {
  static constexpr std::uint16_t kFarValue = 0xFFFF;
  std::uint32_t rawStart = 0;
  std::int16_t code = 0;
  std::uint16_t valueSkip = 0;
};

// The bytes of a read file and what keeps them alive: a buffer on huge pages,
// the file mapped under a read lease, or a string holding its content.
struct SourceBytes {
  std::shared_ptr<const void> owner;
  std::string_view bytes;
  static SourceBytes of(std::string text);
};

// A record's name (the value of its 0 tag: "INSERT", "ATTRIB", "SEQEND")
// in eight bytes, so that passes over every record of a file compare names
// without reading the file's text: a name of up to eight bytes, padded with
// zeros; any longer name, or one holding a zero byte, packs as kLongName,
// never as one of the short names a pass looks for.
inline constexpr std::uint64_t kLongName = ~std::uint64_t{0};
constexpr std::uint64_t PackedName(std::string_view name) {
  if (name.size() > 8 || name.find('\0') != std::string_view::npos) return kLongName;
  std::uint64_t packed = 0;
  for (std::size_t i = 0; i < name.size(); ++i)
    packed |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  return packed;
}

// Owns a DXF file's bytes and the position of every tag in them. No tag
// allocates: values are views into the file (ASCII) or into one text arena that
// holds the binary values in their ASCII form. The raw byte span of any run of
// tags can be copied out unchanged, which is how untouched records are saved.
// The bytes are loaded once at open, so reading a drawing copies them no
// further.
class TagList {
 public:
  TagList() = default;

  std::size_t size() const { return refs_.size(); }
  bool empty() const { return refs_.empty(); }
  int code(std::size_t i) const { return i >= released_ ? refs_[i].code : codeFromText(i); }
  std::string_view value(std::size_t i) const;
  // Asks the processor to fetch the text of tag i ahead of reading its value:
  // a pass that reads one value in many (the 0 of each record) otherwise
  // waits on memory at every one of them.
  void prefetchValue(std::size_t i) const {
    if (i < refs_.size() && i >= released_ && format_ != FileFormat::Binary)
      __builtin_prefetch(bytes_.data() + refs_[i].rawStart);
  }
  Tag tag(std::size_t i) const { return Tag{code(i), std::string(value(i))}; }

  // The file's bytes that hold tags [first, last) exactly as read.
  std::string_view raw(std::size_t first, std::size_t last) const;
  // Where each record begins, and where each section begins and ends: the
  // indexes of the tags with group code 0, and of those among them that are
  // 0 SECTION, 0 ENDSEC or 0 EOF, in order, noted while an ASCII file was
  // read. Null where they were not (a binary file): the tags' codes must be
  // asked one by one.
  const std::vector<std::uint32_t>* structureTags() const { return structureNoted_ ? &structureTags_ : nullptr; }
  const std::vector<std::uint32_t>* sectionTags() const { return structureNoted_ ? &sectionTags_ : nullptr; }
  // The value of each tag in structureTags(), packed (see PackedName): the
  // records' names, compared without reading the file's text again.
  const std::vector<std::uint64_t>* structureNames() const { return structureNoted_ ? &structureNames_ : nullptr; }
  // Whatever follows the last tag (blank lines after EOF, for example).
  std::string_view trailer() const { return std::string_view(bytes_).substr(rawEnd_); }
  // The bytes before the first tag: a binary file's sentinel, a byte-order mark.
  std::string_view preamble() const { return bytes_.substr(0, refs_.empty() ? rawEnd_ : rawStart(0)); }

  FileFormat format() const { return format_; }
  BinaryCodeWidth codeWidth() const { return codeWidth_; }
  // The line ending of the first line: what new lines of an ASCII file use.
  std::string_view lineEnding() const { return crlf_ ? "\r\n" : "\n"; }
  std::string_view bytes() const { return bytes_; }

  // Gives back the memory of the positions of tags [0, tag) of an ASCII file:
  // a large drawing is read in file order, and once its records are built the
  // positions of their tags (8 bytes a tag, 42 MB for a 53 MB file) are no
  // longer needed to be at hand. Those tags stay readable: they are found
  // again in the file's text from a position kept for every 16th tag, so
  // nothing a caller sees changes; only looking them up costs a little more.
  // Binary files keep every position (their values are not in the file's text).
  void releasePositionsBefore(std::size_t tag) const;

 private:
  friend TagList readTags(SourceBytes bytes, const std::string& fileName, bool twoThreads);
  friend class AsciiTagReader;
  friend class BinaryTagReader;

  std::shared_ptr<const void> owner_;  // keeps `bytes_` alive
  std::string_view bytes_;             // the whole file
  std::string arena_;  // binary files: every value in ASCII form, back to back
  std::vector<std::uint32_t, LargeArrayAllocator<std::uint32_t>> arenaStarts_;  // binary files: value i is [i], [i + 1]
  LargeArray<TagRef> refs_;
  std::uint32_t rawEnd_ = 0;  // end of the last tag's raw form
  std::vector<std::uint32_t> structureTags_;  // see structureTags()
  std::vector<std::uint32_t> sectionTags_;
  std::vector<std::uint64_t> structureNames_;
  bool structureNoted_ = false;

  // Where the raw form of tag i begins.
  std::uint32_t rawStart(std::size_t i) const { return i >= released_ ? refs_[i].rawStart : findTag(i).start; }
  // A released tag found again in the text: where its code line, its value
  // line and the next tag begin.
  struct FoundTag {
    std::size_t tag = 0;
    std::uint32_t start = 0;
    std::uint32_t valueStart = 0;
    std::uint32_t next = 0;  // 0 while nothing has been found
  };
  FoundTag findTag(std::size_t i) const;
  int codeFromText(std::size_t i) const;
  std::uint32_t afterLine(std::uint32_t pos) const;

  // A count of tags that one thread moves forward while another reads tags
  // further on: atomic, so that the other thread's look at it is defined.
  // Either value it sees sends it to positions still held. Copied as a count.
  class ReleasedCount {
   public:
    ReleasedCount() = default;
    ReleasedCount(const ReleasedCount& other) : count_(other) {}
    ReleasedCount& operator=(const ReleasedCount& other) {
      count_.store(other, std::memory_order_relaxed);
      return *this;
    }
    ReleasedCount& operator=(std::size_t count) {
      count_.store(count, std::memory_order_relaxed);
      return *this;
    }
    operator std::size_t() const { return count_.load(std::memory_order_relaxed); }

   private:
    std::atomic<std::size_t> count_{0};
  };

  // Released positions. These change no value a caller can see, so they are
  // kept beside the tags of a file that is otherwise read only. Positions are
  // released while the file is read, on the reading thread, only before the
  // records it has built; a second thread may meanwhile read the tags of
  // records further on (opening parses records on two), and afterwards
  // threads may read a tag list at once (a save formats records on two), so
  // a tag found again from the text is found under a lock.
  static constexpr std::size_t kCheckpointEvery = 16;
  mutable ReleasedCount released_;  // tags [0, released_) are found from checkpoints
  mutable std::vector<std::uint32_t> checkpoints_;  // raw start of tag k * kCheckpointEvery
  // The last tag found from the text: reading a record's tags in order, or the
  // next record, continues from there instead of from a checkpoint.
  mutable FoundTag found_;
  std::unique_ptr<std::mutex> findLock_ = std::make_unique<std::mutex>();  // guards found_
  FileFormat format_ = FileFormat::Ascii;
  BinaryCodeWidth codeWidth_ = BinaryCodeWidth::TwoBytes;
  bool crlf_ = false;
};

// A run of tags: either a span of a read file, shared with it (no copy), or
// tags the host made. A span is written back as the file's own bytes.
class Tags {
 public:
  Tags() = default;
  Tags(std::initializer_list<Tag> tags) : Tags(std::vector<Tag>(tags)) {}
  explicit Tags(std::vector<Tag> tags)
      : holder_(std::make_shared<std::vector<Tag>>(std::move(tags))), first_(kMadeTags) {}
  // A span shares its file; made tags are copied, so that each Tags owns its own.
  Tags(const Tags& other)
      : holder_(other.made() && other.holder_ ? std::make_shared<std::vector<Tag>>(*other.madeTags())
                                              : other.holder_),
        first_(other.first_),
        last_(other.last_),
        rawBegin_(other.rawBegin_),
        rawEnd_(other.rawEnd_) {}
  Tags(Tags&&) noexcept = default;
  Tags& operator=(const Tags& other) {
    if (this != &other) *this = Tags(other);
    return *this;
  }
  Tags& operator=(Tags&&) noexcept = default;
  ~Tags() = default;
  // Tags [first, last) of a read file.
  Tags(std::shared_ptr<const TagList> file, std::size_t first, std::size_t last);

  std::size_t size() const { return !holder_ ? 0 : made() ? madeTags()->size() : last_ - first_; }
  bool empty() const { return size() == 0; }
  int code(std::size_t i) const { return made() ? (*madeTags())[i].code : file()->code(first_ + i); }
  std::string_view value(std::size_t i) const {
    return made() ? std::string_view((*madeTags())[i].value) : file()->value(first_ + i);
  }
  Tag operator[](std::size_t i) const { return Tag{code(i), std::string(value(i))}; }
  // Every tag's code and value, in order: a span of an ASCII file is read in
  // one pass over its bytes, without looking each tag up. `starts`, when
  // given, gets where each tag's bytes begin in raw(), and raw()'s size last;
  // it is left empty for tags that are not a span of an ASCII file.
  void readAll(std::vector<int>& codes, std::vector<std::string_view>& values,
               std::vector<std::uint32_t>* starts = nullptr) const;
  // Appending turns a span into tags of its own.
  void push_back(Tag tag);

  // The read file this span belongs to and where; null for made tags.
  const TagList* file() const { return made() ? nullptr : static_cast<const TagList*>(holder_.get()); }
  std::size_t first() const { return first_; }
  std::size_t last() const { return last_; }
  // The file's bytes that hold a span, as read; empty for made tags.
  std::string_view raw() const {
    const TagList* list = file();
    return list ? list->bytes().substr(rawBegin_, rawEnd_ - rawBegin_) : std::string_view{};
  }

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Tag;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Tag;
    const_iterator() = default;
    const_iterator(const Tags* tags, std::size_t index) : tags_(tags), index_(index) {}
    Tag operator*() const { return (*tags_)[index_]; }
    const_iterator& operator++() { ++index_; return *this; }
    const_iterator operator++(int) { auto old = *this; ++index_; return old; }
    difference_type operator-(const const_iterator& other) const {
      return static_cast<difference_type>(index_) - static_cast<difference_type>(other.index_);
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }
   private:
    const Tags* tags_ = nullptr;
    std::size_t index_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  friend bool operator==(const Tags& a, const Tags& b);

 private:
  friend class OptionalTags;
  // `first_` of made tags, which have no place in a file.
  static constexpr std::uint32_t kMadeTags = 0xFFFFFFFE;
  bool made() const { return first_ == kMadeTags; }
  const std::vector<Tag>* madeTags() const { return static_cast<const std::vector<Tag>*>(holder_.get()); }

  // The read file a span belongs to (a TagList), or the tags the host made (a
  // std::vector<Tag>, owned by these tags alone): one pointer for either, as
  // every record of a drawing carries tags.
  std::shared_ptr<const void> holder_;
  std::uint32_t first_ = 0;
  std::uint32_t last_ = 0;
  // Where the span's bytes lie in the file, found while the file is read:
  // saving an unchanged record copies them without looking its tags up.
  std::uint32_t rawBegin_ = 0;
  std::uint32_t rawEnd_ = 0;
};

// Tags or none, in the room of the tags alone. Every record of a drawing
// carries one (a large drawing a million), and std::optional<Tags> would add
// eight bytes to each for its flag. "None" is tags that hold nothing, with a
// first tag no span can have.
class OptionalTags {
 public:
  OptionalTags() { tags_.first_ = kNone; }
  OptionalTags(Tags tags) : tags_(std::move(tags)) {}

  explicit operator bool() const { return has_value(); }
  bool has_value() const { return tags_.holder_ || tags_.first_ != kNone; }
  const Tags& operator*() const { return tags_; }
  Tags& operator*() { return tags_; }
  const Tags* operator->() const { return &tags_; }
  Tags* operator->() { return &tags_; }
  template <class... Args>
  Tags& emplace(Args&&... args) {
    tags_ = Tags(std::forward<Args>(args)...);
    return tags_;
  }
  void reset() { *this = OptionalTags(); }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  Tags tags_;
};

}  // namespace cadhost::dxf
