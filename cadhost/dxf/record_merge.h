// Writing a changed record: its typed fields in place of the source tags they
// came from, every other source tag kept where it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "cadhost/dxf/group_codes.h"
#include "cadhost/dxf/tag.h"
#include "cadhost/dxf/tag_buffer.h"

namespace cadhost::dxf {

class TagWriter;

// The working lists of a merge, kept by a writer from record to record so
// that merging a record allocates nothing once they have grown.
struct MergeScratch {
  std::vector<int> sourceCodes;
  std::vector<std::string_view> sourceValues;
  std::vector<std::uint32_t> sourceStarts;  // where each source tag's bytes begin
  std::vector<std::size_t> target;       // source tag each canonical tag replaces
  std::vector<std::size_t> candidates;   // source markers and modelled tags
  std::vector<char> taken;
  std::vector<std::size_t> canonicalAt;  // canonical tag replacing each source tag
  std::vector<std::pair<std::size_t, std::size_t>> inserted;  // (after source tag, canonical tag)
};

// The tags a changed record is written with. `canonical` holds the record's
// typed fields as tags in their usual order, "0 TYPE" first and subclass
// markers included. `modelled` lists the group codes whose values come from
// the typed fields: source tags of those codes are replaced one for one, in
// order, by the canonical tags of the same code; those left over are dropped,
// since the field no longer holds them. Canonical tags with no source
// counterpart go in after the canonical tag before them. Application data
// (102) is kept as it is; extended data (1001 ...) is taken from `xdata`.
// A replaced value that reads as the same number keeps its source text.
Tags mergeRecord(const Tags* source, const Tags& canonical, const CodeSet& modelled, const Tags& xdata);

// The same merge written straight to `out`, tag by tag.
void writeMergedRecord(TagWriter& out, const Tags* source, const TagBuffer& canonical, const CodeSet& modelled,
                       const TagBuffer& xdata, MergeScratch& scratch);

}  // namespace cadhost::dxf
