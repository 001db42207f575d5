// The tags of one record while it is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cadhost/dxf/real_text_memo.h"
#include "cadhost/dxf/tag.h"

namespace cadhost::dxf {

// Holds a record's tags as it is made: the group codes in one list and the
// value texts back to back in one string. A writer keeps one and clears it
// for each record, so formatting a changed or new record allocates nothing
// once the buffers have grown to the largest record's size. A real number is
// kept as its value and formatted only when its text is asked for: a changed
// record keeps the source's text of every number that did not change, and
// telling that needs only the number.
class TagBuffer {
 public:
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  int code(std::size_t i) const { return entries_[i].code; }
  // A real's text lives in a buffer of its own until the next real's text is
  // asked for: use it at once.
  std::string_view value(std::size_t i) const;
  bool isReal(std::size_t i) const { return entries_[i].real; }
  double real(std::size_t i) const { return entries_[i].number; }

  void add(int code, std::string_view value) {
    text_ += value;
    end(code);
  }
  void addReal(int code, double value) {
    entries_.push_back(Entry{code, static_cast<std::uint32_t>(text_.size()), true, value});
  }
  // The value of the tag being made, to append to; `end` closes the tag.
  std::string& text() { return text_; }
  void end(int code) { entries_.push_back(Entry{code, static_cast<std::uint32_t>(text_.size()), false, 0.0}); }

  void clear() {
    entries_.clear();
    text_.clear();
  }
  // The tags as a run of their own.
  Tags tags() const;

 private:
  struct Entry {
    int code = 0;
    std::uint32_t end = 0;  // where the value ends in text_ (a real: where it would begin)
    bool real = false;
    double number = 0.0;  // a real's value
  };
  std::vector<Entry> entries_;
  std::string text_;
  mutable RealTextMemo realTexts_;
};

}  // namespace cadhost::dxf
