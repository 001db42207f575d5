/*
 * Checks how a read tag list is cut into structure: sections, header variables, tables with their
 * entries, blocks, and entity records, with INSERT records taking their following ATTRIB and
 * SEQEND records as children. Every test starts from the same drawing, read from its ASCII text,
 * and walks down in order: sections first, then the tag ranges each section bounds. Ranges are
 * half-open tag indexes, so last minus first counts tags. Broken drawings must fail with a
 * DxfError naming the file and line.
 */
#include <gtest/gtest.h>

#include "cadhost/dxf/error.h"
#include "cadhost/dxf/grouping.h"
#include "cadhost/dxf/tag_reader.h"
#include "cadhost/dxf/tag_writer.h"
#include "tests/cadhost/dxf/dxf_fixture.h"

namespace cadhost::dxf {
namespace {

// Reads the drawing afresh on each call, so no test sees tags another test has used; "f.dxf" is
// only the name quoted in messages.
TagList fixture() { return readTags(test::asciiDxf(test::r2000Drawing()), "f.dxf"); }

TEST(Grouping, SectionsTablesBlocksAndEntitiesWithSubEntities) {
  const TagList tags = fixture();
  const auto sections = splitSections(tags, "f.dxf");
  ASSERT_EQ(sections.size(), 5u);
  EXPECT_EQ(sections[0].name, "HEADER");
  EXPECT_EQ(sections[4].name, "OBJECTS");

  const auto variables = headerVariables(tags, sections[0]);
  ASSERT_EQ(variables.size(), 6u);
  EXPECT_EQ(variables[2].name, "$DWGCODEPAGE");
  // Half-open range, so 4 is the variable's name tag plus the three coordinate tags of its point.
  EXPECT_EQ(variables[3].tags.last - variables[3].tags.first, 4u);  // $INSBASE and its point

  const auto tables = groupTables(tags, sections[1], "f.dxf");
  ASSERT_EQ(tables.size(), 4u);
  EXPECT_EQ(tables[1].name, "LAYER");
  EXPECT_EQ(tables[1].entries.size(), 2u);

  const auto blocks = groupBlocks(tags, sections[2], "f.dxf");
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[2].entities.size(), 2u);

  // Records are split from the ENTITIES body alone; grouping then folds an INSERT's ATTRIB and
  // SEQEND into it, so fewer entities come back than records.
  const auto records = splitRecords(tags, sections[3].bodyFirst, sections[3].bodyLast);
  const auto entities = groupEntities(tags, records);
  ASSERT_EQ(entities.size(), 4u);
  EXPECT_EQ(tags.value(entities[0].head.first), "INSERT");
  ASSERT_EQ(entities[0].children.size(), 2u);  // ATTRIB, SEQEND
  EXPECT_EQ(tags.value(entities[0].children[1].first), "SEQEND");
}

TEST(Grouping, RecordLayoutFindsAppDataSubclassesAndExtendedData) {
  const TagList tags = fixture();
  const auto sections = splitSections(tags, "f.dxf");
  const auto records = splitRecords(tags, sections[3].bodyFirst, sections[3].bodyLast);
  const Record line = records[3];
  ASSERT_EQ(tags.value(line.first), "LINE");
  // The layout is found from the record's own tags, with no table of known codes.
  const RecordLayout layout = layoutOf(tags, line);
  ASSERT_EQ(layout.appData.size(), 1u);
  EXPECT_EQ(layout.appData[0].name, "ACAD_REACTORS");
  ASSERT_EQ(layout.subclasses.size(), 2u);
  EXPECT_EQ(layout.subclasses[1].name, "AcDbLine");
  ASSERT_EQ(layout.xdata.size(), 1u);
  EXPECT_EQ(layout.xdata[0].name, "Flags");
  // Extended data runs to the end of its record, so its range closes where the LINE record does.
  EXPECT_EQ(layout.xdata[0].tags.last, line.last);
}

// An ASCII file's reader notes where its records begin, and sections and
// records are split from that; a binary file's are found tag by tag. The
// same drawing splits the same either way.
TEST(Grouping, NotedRecordStartsSplitAsEveryTagDoes) {
  const TagList ascii = fixture();
  std::string bytes;
  // Writing the ASCII tags back as binary and reading them again gives the same tags without the
  // ASCII reader's notes of where records begin.
  TagWriter(bytes, WriteFormat{FileFormat::Binary}).writeFile(ascii);
  const TagList binary = readTags(bytes, "f.dxf");
  ASSERT_NE(ascii.structureTags(), nullptr);
  ASSERT_EQ(binary.structureTags(), nullptr);
  ASSERT_EQ(binary.size(), ascii.size());
  const auto sections = splitSections(ascii, "f.dxf");
  const auto binarySections = splitSections(binary, "f.dxf");
  ASSERT_EQ(binarySections.size(), sections.size());
  for (std::size_t s = 0; s < sections.size(); ++s) {
    SCOPED_TRACE(sections[s].name);
    EXPECT_EQ(binarySections[s].name, sections[s].name);
    // Both lists hold the same tags at the same indexes, so section bounds must match as plain
    // numbers.
    EXPECT_EQ(binarySections[s].first, sections[s].first);
    EXPECT_EQ(binarySections[s].bodyFirst, sections[s].bodyFirst);
    EXPECT_EQ(binarySections[s].bodyLast, sections[s].bodyLast);
    const auto records = splitRecords(ascii, sections[s].bodyFirst, sections[s].bodyLast);
    const auto binaryRecords = splitRecords(binary, sections[s].bodyFirst, sections[s].bodyLast);
    ASSERT_EQ(binaryRecords.size(), records.size());
    for (std::size_t r = 0; r < records.size(); ++r) {
      EXPECT_EQ(binaryRecords[r].first, records[r].first);
      EXPECT_EQ(binaryRecords[r].last, records[r].last);
    }
    const auto groups = groupEntities(ascii, records);
    const auto binaryGroups = groupEntities(binary, binaryRecords);
    ASSERT_EQ(binaryGroups.size(), groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
      EXPECT_EQ(binaryGroups[g].head.first, groups[g].head.first);
      EXPECT_EQ(binaryGroups[g].children.size(), groups[g].children.size());
    }
  }
}

// Names pack one for one up to eight bytes; longer ones, or ones holding a
// zero byte, pack to a value no short name has.
TEST(Grouping, PackedNamesTellShortNamesApart) {
  EXPECT_NE(PackedName("ATTRIB"), PackedName("ATTRIBS"));
  EXPECT_NE(PackedName("POLYLINE"), PackedName("POLYLINES"));
  // Every long name packs to the same kLongName, so packed names only tell a long name from a
  // short one, not two long names apart.
  EXPECT_EQ(PackedName("POLYLINES"), kLongName);
  EXPECT_EQ(PackedName(std::string_view("ATTRIB\0\0", 8)), kLongName);
  EXPECT_NE(PackedName(""), PackedName("A"));
}

// name becomes the test's suffix; message is compared whole with what the DxfError says.
struct BrokenStructure {
  const char* name;
  test::Pairs pairs;
  std::string message;
};

class BrokenDrawing : public testing::TestWithParam<BrokenStructure> {};

// splitSections reports section faults itself; tables and blocks are grouped only so that their
// own closing faults come out.
TEST_P(BrokenDrawing, SaysWhereAndWhat) {
  const TagList tags = readTags(test::asciiDxf(GetParam().pairs), "bad.dxf");
  try {
    for (const Section& s : splitSections(tags, "bad.dxf")) {
      if (s.name == "TABLES") groupTables(tags, s, "bad.dxf");
      if (s.name == "BLOCKS") groupBlocks(tags, s, "bad.dxf");
    }
    FAIL() << "accepted a broken drawing";
  } catch (const DxfError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDrawing,
    testing::Values(
        BrokenStructure{"TagOutsideSection", {{8, "0"}}, "bad.dxf, line 1: expected \"0 SECTION\", found group code 8"},
        BrokenStructure{"SectionWithoutName", {{0, "SECTION"}, {0, "ENDSEC"}}, "bad.dxf, line 1: a section has no name"},
        BrokenStructure{"SectionNotClosed", {{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {0, "EOF"}},
                        "bad.dxf, line 7: section ENTITIES is not closed by ENDSEC"},
        BrokenStructure{"TableNotClosed", {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "ENDSEC"}},
                        "bad.dxf, line 5: table LAYER is not closed by ENDTAB"},
        BrokenStructure{"BlockNotClosed", {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "A"}, {0, "LINE"}, {0, "ENDSEC"}},
                        "bad.dxf, line 5: a block is not closed by ENDBLK"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace cadhost::dxf
