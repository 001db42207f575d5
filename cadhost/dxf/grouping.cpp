/*
 * Cuts a read file's tag list into sections, records, header variables, tables, blocks and entity
 * groups, each a span of tag indices from `first` up to but not including `last`. splitSections
 * runs over the whole file first; splitRecords then divides a section's body at its 0 tags, and
 * the grouping functions build on those records. Where the reader noted the positions of structure
 * tags, those notes are used instead of reading each tag's text. Malformed structure throws
 * DxfError naming the file and a line or byte offset.
 */
#include "cadhost/dxf/grouping.h"

#include <algorithm>

#include "cadhost/dxf/error.h"
#include "cadhost/dxf/group_codes.h"

namespace cadhost::dxf {

namespace {

// How far ahead the passes over a whole file fetch the text of the values
// they will read: about ten records, enough to cover the wait on memory.
constexpr std::size_t kPrefetchTags = 64;
constexpr std::size_t kPrefetchRecords = 8;

// An exact, case-sensitive match of a 0 tag's value.
bool isStructure(const TagList& tags, std::size_t i, std::string_view value) {
  return tags.code(i) == codes::kStructure && tags.value(i) == value;
}

[[noreturn]] void fail(const TagList& tags, std::size_t index, const std::string& fileName,
                       const std::string& what) {
  throw DxfError(fileName + ", " + locationOf(tags, index) + ": " + what);
}

}  // namespace

std::string locationOf(const TagList& tags, std::size_t index) {
  const std::size_t offset = tags.raw(0, std::min(index, tags.size())).size() + tags.preamble().size();
  if (tags.format() == FileFormat::Binary) return "byte offset " + std::to_string(offset);
  const std::string_view before = tags.bytes().substr(0, offset);
  return "line " + std::to_string(std::count(before.begin(), before.end(), '\n') + 1);
}

std::vector<Section> splitSections(const TagList& tags, const std::string& fileName) {
  std::vector<Section> sections;
  const std::uint32_t count = static_cast<std::uint32_t>(tags.size());
  const std::vector<std::uint32_t>* marks = tags.sectionTags();
  std::size_t nextMark = 0;  // in `marks`: the first not passed yet
  std::uint32_t i = 0;
  while (i < count) {
    // Comments before a section (LibreCAD, QCAD and FreeCAD open the file
    // with one) belong to it and are written back with it.
    std::uint32_t comments = i;
    while (i < count && tags.code(i) == codes::kComment) ++i;
    // Comments with no section after them end the split and belong to no section.
    if (i >= count) break;
    // Tags after 0 EOF are not grouped.
    if (isStructure(tags, i, "EOF")) break;
    if (!isStructure(tags, i, "SECTION"))
      fail(tags, i, fileName, "expected \"0 SECTION\", found group code " + std::to_string(tags.code(i)));
    // The name must be the tag right after 0 SECTION.
    if (i + 1 >= count || tags.code(i + 1) != codes::kName)
      fail(tags, i, fileName, "a section has no name");
    Section section;
    section.name = std::string(tags.value(i + 1));
    // Example: comments at tags 8 and 9, then 0 SECTION at 10 and 2 ENTITIES at 11, give first 8
    // and bodyFirst 12.
    section.first = comments;
    section.bodyFirst = i + 2;
    std::uint32_t j = i + 2;
    // The section ends at the first 0 ENDSEC; a 0 SECTION or 0 EOF before it
    // is a fault. Without the reader's notes every tag's code is asked once,
    // its value only for a 0.
    auto isEnd = [&](std::uint32_t at) {
      const std::string_view value = tags.value(at);
      if (value == "SECTION" || value == "EOF")
        fail(tags, at, fileName, "section " + section.name + " is not closed by ENDSEC");
      return value == "ENDSEC";
    };
    if (marks) {
      // The reader noted every 0 SECTION, 0 ENDSEC and 0 EOF: the first after
      // the section's name decides.
      while (nextMark < marks->size() && (*marks)[nextMark] < i + 2) ++nextMark;
      // `nextMark` only moves forward, across sections too, since sections come in file order. If
      // no mark is left, `j` becomes `count` and the check below throws.
      j = nextMark < marks->size() && isEnd((*marks)[nextMark]) ? (*marks)[nextMark] : count;
    } else {
      for (; j < count; ++j) {
        // The value is read only for 0 tags, so values are fetched ahead of the scan.
        tags.prefetchValue(j + kPrefetchTags);
        if (tags.code(j) == codes::kStructure && isEnd(j)) break;
      }
    }
    if (j >= count) fail(tags, i, fileName, "section " + section.name + " is not closed by ENDSEC");
    // With ENDSEC at tag 40, the body ends before tag 40, the section ends at 41, and the next
    // section is sought from 41.
    section.bodyLast = j;
    section.last = j + 1;
    sections.push_back(std::move(section));
    i = j + 1;
  }
  return sections;
}

// Example: 0 tags at 12, 20 and 31 with first 12 and last 40 give the records [12,20), [20,31) and
// [31,40).
std::vector<Record> splitRecords(const TagList& tags, std::uint32_t first, std::uint32_t last) {
  std::vector<Record> records;
  if (const std::vector<std::uint32_t>* structure = tags.structureTags()) {
    // Each record runs to the next 0 the reader noted, the last to `last`.
    auto next = std::upper_bound(structure->begin(), structure->end(), first);
    for (std::uint32_t i = first; i < last;) {
      const std::uint32_t j = next != structure->end() && *next < last ? *next++ : last;
      records.push_back(Record{i, j});
      i = j;
    }
    return records;
  }
  // A record begins at `i` even when that tag is not a 0.
  for (std::uint32_t i = first; i < last;) {
    std::uint32_t j = i + 1;
    while (j < last && tags.code(j) != codes::kStructure) ++j;
    records.push_back(Record{i, j});
    i = j;
  }
  return records;
}

// Each 9 tag opens a variable that runs to the next 9 or to the end of the body; tags before the
// first 9 belong to no variable.
std::vector<HeaderVariable> headerVariables(const TagList& tags, const Section& header) {
  std::vector<HeaderVariable> variables;
  for (std::uint32_t i = header.bodyFirst; i < header.bodyLast;) {
    std::uint32_t j = i + 1;
    while (j < header.bodyLast && tags.code(j) != codes::kHeaderVariable) ++j;
    if (tags.code(i) == codes::kHeaderVariable) variables.push_back(HeaderVariable{tags.value(i), Record{i, j}});
    i = j;
  }
  return variables;
}

namespace {
// Each record's name, packed: from the reader's notes where it noted the
// record's 0 tag, else from the file's text.
std::vector<std::uint64_t> packedNames(const TagList& tags, const std::vector<Record>& records) {
  std::vector<std::uint64_t> names(records.size());
  const std::vector<std::uint32_t>* noted = tags.structureTags();
  const std::vector<std::uint64_t>* notedNames = tags.structureNames();
  std::size_t k = 0;  // in `noted`: records come in file order
  // Records are in file order, so the search starts once and `k` then only moves forward.
  if (noted && !records.empty())
    k = static_cast<std::size_t>(std::lower_bound(noted->begin(), noted->end(), records.front().first) - noted->begin());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::uint32_t head = records[i].first;
    while (noted && k < noted->size() && (*noted)[k] < head) ++k;
    if (noted && k < noted->size() && (*noted)[k] == head) {
      names[i] = (*notedNames)[k];
    } else {
      // Values are fetched eight records ahead for the records the reader did not note.
      if (i + kPrefetchRecords < records.size()) tags.prefetchValue(records[i + kPrefetchRecords].first);
      names[i] = PackedName(tags.value(head));
    }
  }
  return names;
}
}  // namespace

std::vector<EntityGroup> groupEntities(const TagList& tags, const std::vector<Record>& records) {
  static constexpr std::uint64_t kInsert = PackedName("INSERT"), kAttrib = PackedName("ATTRIB"),
                                 kPolyline = PackedName("POLYLINE"), kVertex = PackedName("VERTEX"),
                                 kSeqEnd = PackedName("SEQEND");
  const std::vector<std::uint64_t> names = packedNames(tags, records);
  std::vector<EntityGroup> groups;
  groups.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EntityGroup group{records[i], {}};
    const std::uint64_t type = names[i];
    // Only INSERT and POLYLINE take children; 0 marks every other type.
    const std::uint64_t child = type == kInsert ? kAttrib : type == kPolyline ? kVertex : 0;
    if (child != 0) {
      const std::size_t first = i + 1;
      while (i + 1 < records.size() && names[i + 1] == child) ++i;
      if (i + 1 < records.size() && names[i + 1] == kSeqEnd) ++i;
      // The span points into the caller's `records`, which must outlive the groups.
      group.children = std::span<const Record>(records).subspan(first, i + 1 - first);
    }
    groups.push_back(group);
  }
  return groups;
}

std::vector<TableGroup> groupTables(const TagList& tags, const Section& section,
                                    const std::string& fileName) {
  std::vector<TableGroup> tables;
  const auto records = splitRecords(tags, section.bodyFirst, section.bodyLast);
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!isStructure(tags, records[i].first, "TABLE"))
      fail(tags, records[i].first, fileName, "expected \"0 TABLE\" in the TABLES section");
    TableGroup table;
    table.head = records[i];
    // The table's name is the first 2 tag in its head record; with none, it stays empty.
    for (std::uint32_t t = records[i].first + 1; t < records[i].last; ++t)
      if (tags.code(t) == codes::kName) {
        table.name = std::string(tags.value(t));
        break;
      }
    // Every record up to ENDTAB is an entry; a TABLE before it is a table left open.
    while (++i < records.size() && !isStructure(tags, records[i].first, "ENDTAB")) {
      if (isStructure(tags, records[i].first, "TABLE"))
        fail(tags, records[i].first, fileName, "table " + table.name + " is not closed by ENDTAB");
      table.entries.push_back(records[i]);
    }
    // Running out of records without ENDTAB throws, naming the table's head.
    if (i >= records.size()) fail(tags, table.head.first, fileName, "table " + table.name + " is not closed by ENDTAB");
    table.end = records[i];
    tables.push_back(std::move(table));
  }
  return tables;
}

std::vector<BlockGroup> groupBlocks(const TagList& tags, const Section& section,
                                    const std::string& fileName) {
  std::vector<BlockGroup> blocks;
  const auto records = splitRecords(tags, section.bodyFirst, section.bodyLast);
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!isStructure(tags, records[i].first, "BLOCK"))
      fail(tags, records[i].first, fileName, "expected \"0 BLOCK\" in the BLOCKS section");
    BlockGroup block;
    block.block = records[i];
    // Every record up to ENDBLK is the block's content; a BLOCK before it is a block left open.
    while (++i < records.size() && !isStructure(tags, records[i].first, "ENDBLK")) {
      if (isStructure(tags, records[i].first, "BLOCK"))
        fail(tags, records[i].first, fileName, "a block is not closed by ENDBLK");
      block.content.push_back(records[i]);
    }
    if (i >= records.size()) fail(tags, block.block.first, fileName, "a block is not closed by ENDBLK");
    block.end = records[i];
    // Moving the block later moves `content` without moving its records.
    block.entities = groupEntities(tags, block.content);
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// Walks the tags after the 0 tag. It spans each extended-data application, each application-data
// group and each subclass; other tags are passed over.
RecordLayout layoutOf(const TagList& tags, Record record) {
  RecordLayout layout;
  std::uint32_t i = record.first + 1;
  while (i < record.last) {
    const int code = tags.code(i);
    if (code == codes::kXDataApp) {
      std::uint32_t j = i + 1;
      while (j < record.last && tags.code(j) != codes::kXDataApp) ++j;
      layout.xdata.push_back({tags.value(i), Record{i, j}});
      i = j;
    } else if (code == codes::kAppData && tags.value(i).starts_with('{')) {
      std::uint32_t j = i + 1;
      while (j < record.last && !(tags.code(j) == codes::kAppData && tags.value(j) == "}")) ++j;
      // The span includes the closing "}"; an unclosed group runs to the end of the record.
      j = std::min(j + 1, record.last);
      // The "{" is dropped from the name: "{ACAD_REACTORS" is listed as ACAD_REACTORS.
      layout.appData.push_back({tags.value(i).substr(1), Record{i, j}});
      i = j;
    } else if (code == codes::kSubclass) {
      std::uint32_t j = i + 1;
      while (j < record.last && tags.code(j) != codes::kSubclass && tags.code(j) != codes::kXDataApp) ++j;
      layout.subclasses.push_back({tags.value(i), Record{i, j}});
      i = j;
    } else {
      ++i;
    }
  }
  return layout;
}

}  // namespace cadhost::dxf
