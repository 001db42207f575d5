#include "cadhost/dxf/record_merge.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "cadhost/dxf/tag_writer.h"
#include "cadhost/dxf/values.h"

namespace cadhost::dxf {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Keeps the source's text for a number that did not change ("1.0" stays "1.0").
std::string_view valueText(int code, std::string_view value, std::string_view source) {
  if (valueType(code) == ValueType::Double && toDouble(source, -1.5e308) == toDouble(value, 1.5e308)) return source;
  if ((valueType(code) == ValueType::Int16 || valueType(code) == ValueType::Int32) &&
      toInt(source, -2147483647) == toInt(value, 2147483647))
    return source;
  return value;
}

// The text a canonical tag replacing a source tag of its code is written
// with. A real kept as a number is compared as one: the same as the test on
// its text, since that text reads back as exactly the number.
template <class Canonical>
std::string_view replacedValue(const Canonical& canonical, std::size_t k, std::string_view source) {
  const int code = canonical.code(k);
  if constexpr (std::is_same_v<Canonical, TagBuffer>) {
    if (canonical.isReal(k) && valueType(code) == ValueType::Double) {
      const double number = canonical.real(k);
      // A text that reads as no finite number compares as the fallback would.
      return toDouble(source, -1.5e308) == (std::isfinite(number) ? number : 1.5e308) ? source : canonical.value(k);
    }
  }
  return valueText(code, canonical.value(k), source);
}

// The merge, for canonical and extended-data tags of either kind (made tags or
// a record's buffer), each output tag given to `emit` as code, value and the
// source tag it is written as unchanged (kNone for any other).
template <class Canonical, class XData, class Emit>
void merge(const Tags* source, const Canonical& canonical, const CodeSet& modelled, const XData& xdata,
           MergeScratch& s, Emit emit) {
  if (!source || source->empty()) {
    for (std::size_t k = 0; k < canonical.size(); ++k) emit(canonical.code(k), canonical.value(k), kNone);
    for (std::size_t x = 0; x < xdata.size(); ++x) emit(xdata.code(x), xdata.value(x), kNone);
    return;
  }
  const std::size_t sourceCount = source->size();
  // A read file's tags give their code by parsing its text: each read once here.
  source->readAll(s.sourceCodes, s.sourceValues, &s.sourceStarts);
  // Where the source's own data ends: its extended data follows.
  std::size_t dataEnd = sourceCount;
  // Source tag index each canonical tag replaces (kNone: inserted).
  s.target.assign(canonical.size(), kNone);
  {
    // The source's subclass markers and modelled tags, in file order. A record
    // has a few dozen tags: flat lists searched in order cost less than maps
    // built per record, and this runs once for every changed record saved.
    s.candidates.clear();
    bool inAppData = false;
    for (std::size_t i = 1; i < sourceCount; ++i) {
      const int code = s.sourceCodes[i];
      if (code >= 1000) {
        dataEnd = i;
        break;
      }
      if (code == codes::kAppData) {
        inAppData = s.sourceValues[i].starts_with('{');
        continue;
      }
      if (inAppData) continue;
      if (code == codes::kSubclass || modelled.contains(code)) s.candidates.push_back(i);
    }
    // A canonical tag takes the first source tag of its code (a marker: of its
    // code and name) not taken yet.
    s.taken.assign(s.candidates.size(), 0);
    s.target[0] = 0;
    for (std::size_t k = 1; k < canonical.size(); ++k) {
      const int code = canonical.code(k);
      const bool marker = code == codes::kSubclass;
      for (std::size_t c = 0; c < s.candidates.size(); ++c) {
        const std::size_t i = s.candidates[c];
        if (s.taken[c] || s.sourceCodes[i] != code || (marker && s.sourceValues[i] != canonical.value(k))) continue;
        s.taken[c] = 1;
        s.target[k] = i;
        break;
      }
    }
  }
  // The source position after which each inserted canonical tag goes; the
  // positions only grow, so the list is in source order.
  s.inserted.clear();
  std::size_t anchor = 0;
  for (std::size_t k = 1; k < canonical.size(); ++k) {
    if (s.target[k] != kNone && s.target[k] >= anchor) anchor = s.target[k];
    else if (s.target[k] == kNone) s.inserted.emplace_back(std::min(anchor, dataEnd - 1), k);
  }
  s.canonicalAt.assign(sourceCount, kNone);
  for (std::size_t k = 0; k < canonical.size(); ++k)
    if (s.target[k] != kNone) s.canonicalAt[s.target[k]] = k;

  std::size_t next = 0;  // the next inserted tag
  bool inAppData = false;
  for (std::size_t i = 0; i < dataEnd; ++i) {
    const int code = s.sourceCodes[i];
    const std::string_view value = s.sourceValues[i];
    if (code == codes::kAppData) inAppData = value.starts_with('{');
    if (const std::size_t k = s.canonicalAt[i]; k != kNone) {
      const std::string_view replaced = replacedValue(canonical, k, value);
      emit(code, replaced, replaced == value ? i : kNone);
    } else if (i == 0 || inAppData || code == codes::kAppData || !modelled.contains(code) ||
               code == codes::kSubclass) {
      emit(code, value, i);
    }
    for (; next < s.inserted.size() && s.inserted[next].first == i; ++next) {
      const std::size_t k = s.inserted[next].second;
      emit(canonical.code(k), canonical.value(k), kNone);
    }
  }
  for (std::size_t x = 0; x < xdata.size(); ++x) emit(xdata.code(x), xdata.value(x), kNone);
}

}  // namespace

Tags mergeRecord(const Tags* source, const Tags& canonical, const CodeSet& modelled, const Tags& xdata) {
  MergeScratch scratch;
  std::vector<Tag> out;
  out.reserve((source ? source->size() : 0) + canonical.size() + xdata.size());
  merge(source, canonical, modelled, xdata, scratch,
        [&](int code, std::string_view value, std::size_t) { out.push_back(Tag{code, std::string(value)}); });
  return Tags(std::move(out));
}

void writeMergedRecord(TagWriter& out, const Tags* source, const TagBuffer& canonical, const CodeSet& modelled,
                       const TagBuffer& xdata, MergeScratch& scratch) {
  // Source tags written unchanged, when their bytes are what the writer would
  // make of them, are copied as runs of the file's bytes: in a record whose
  // value alone changed, all but that tag.
  const std::string_view raw = source ? source->raw() : std::string_view{};
  const char* runBegin = nullptr;
  const char* runEnd = nullptr;
  auto flush = [&] {
    if (runBegin != runEnd) out.copy(std::string_view(runBegin, static_cast<std::size_t>(runEnd - runBegin)));
    runBegin = runEnd = nullptr;
  };
  merge(source, canonical, modelled, xdata, scratch, [&](int code, std::string_view value, std::size_t i) {
    if (i != kNone && i + 1 < scratch.sourceStarts.size()) {
      const char* begin = raw.data() + scratch.sourceStarts[i];
      const char* end = raw.data() + scratch.sourceStarts[i + 1];
      if (out.writesAs(code, value, std::string_view(begin, static_cast<std::size_t>(end - begin)))) {
        if (begin != runEnd) {
          flush();
          runBegin = begin;
        }
        runEnd = end;
        return;
      }
    }
    flush();
    out.write(code, value);
  });
  flush();
}

}  // namespace cadhost::dxf
