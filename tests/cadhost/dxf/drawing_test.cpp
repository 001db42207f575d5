/*
 * Tests that DXF bytes read into a Database and written back give the expected bytes: an unchanged
 * drawing byte for byte, a changed record in the writer's own form with its unknown tags kept, and
 * new records with handles, owners, tables and sections the file lacked. Every test loads through
 * readTags and readDrawing, changes the database the way the host does, then compares the written
 * text or reads it again. The helpers add layers and blocks as the host would and look entities up
 * by handle. Reader errors are checked for the file's name, the line and the message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "cadhost/dxf/drawing_reader.h"
#include "cadhost/dxf/drawing_writer.h"
#include "cadhost/dxf/error.h"
#include "cadhost/dxf/tag_reader.h"
#include "cadhost/dxf/tag_writer.h"
#include "tests/cadhost/dxf/dxf_fixture.h"

namespace cadhost::dxf {
namespace {

// The name "f.dxf" is the one every reader error in these tests carries, as the error tests below
// expect.
std::unique_ptr<Database> load(const std::string& bytes) {
  return readDrawing(std::make_shared<const TagList>(readTags(bytes, "f.dxf")), "f.dxf");
}

// A layer added as the host adds one: a handle of its own, owned by the table.
void addLayer(Database& db, const std::string& name) {
  LayerRecord layer;
  layer.name = name;
  layer.handle = db.NewHandle();
  // The owner is the LAYER table's own handle; NewRecordsGetHandlesOwnersAndTheirTables checks
  // that this owner comes back after a save.
  layer.owner = db.layers.head.handle;
  db.layers.Add(layer);
}

// A block the host made, holding one entity.
BlockId addBlockWith(Database& db, const std::string& name, EntityData data) {
  BlockDefinition block;
  block.name = name;
  // The block must be added first: AddEntity needs the id that AddBlock returns.
  const BlockId id = db.AddBlock(block);
  Entity entity;
  entity.data = std::move(data);
  db.AddEntity(id, entity);
  return id;
}

// EXPECT rather than ASSERT, because a helper returning a value cannot use ASSERT; a missing
// handle records the failure and the empty id is still returned to the caller.
EntityId entityByHandle(const Database& db, Handle handle) {
  EntityId id = db.FindEntity(handle);
  EXPECT_TRUE(id) << "no entity " << HandleText(handle);
  return id;
}

TEST(DrawingReader, ReadsTheModelledContent) {
  auto db = load(test::asciiDxf(test::r2000Drawing()));
  EXPECT_EQ(db->header.acadVer, "AC1015");
  EXPECT_EQ(db->header.handSeed, 0x100u);
  EXPECT_EQ(db->header.currentLayer, "0");
  EXPECT_EQ(db->layers.Size(), 2u);
  // Layer lookups ignore case: "HEADS" and "heads" both find the table's "Heads".
  ASSERT_TRUE(db->layers.FindRecord("HEADS"));
  EXPECT_EQ(db->layers.FindRecord("heads")->color, 3);
  EXPECT_TRUE(db->appIds.Find("Flags"));

  const BlockId valve = db->FindBlock("valve");
  ASSERT_TRUE(valve);
  EXPECT_EQ(db->Block(valve).flags, kBlockHasAttributes);
  ASSERT_EQ(db->Block(valve).entities.size(), 2u);
  const auto& attdef = std::get<AttdefData>(db->At(db->Block(valve).entities[1]).data);
  EXPECT_EQ(attdef.tag, "STATION");
  EXPECT_EQ(attdef.prompt, "Station");

  const Entity& insert = db->At(entityByHandle(*db, 0x40));
  const auto& data = std::get<InsertData>(insert.data);
  EXPECT_EQ(insert.layer, "Heads");
  EXPECT_EQ(insert.container, db->ModelSpace());
  EXPECT_EQ(data.blockName, "VALVE");
  // The rotation is held in radians, so a quarter turn reads as pi/2.
  EXPECT_DOUBLE_EQ(data.rotation, std::numbers::pi / 2);
  ASSERT_EQ(data.attributes.size(), 1u);
  EXPECT_EQ(std::get<AttribData>(db->At(data.attributes[0]).data).text.value, "12-A");
  EXPECT_TRUE(data.seqEnd);

  const Entity& line = db->At(entityByHandle(*db, 0x43));
  EXPECT_EQ(line.owner, 0x1Fu);  // not the reactor's 330
  EXPECT_EQ(line.color, 1);
  ASSERT_EQ(line.xdata.size(), 1u);
  EXPECT_EQ(line.xdata[0].application, "Flags");
  EXPECT_EQ(line.xdata[0].items[2], (cad::XDataItem{1010, Point{1, 2, 0}}));

  EXPECT_EQ(db->At(entityByHandle(*db, 0x44)).type, "XLINE");
  const Entity& title = db->At(entityByHandle(*db, 0x45));
  EXPECT_TRUE(title.paperSpace);
  EXPECT_EQ(title.container, db->PaperSpace());
  // The OBJECTS section is not modelled; it is kept whole as the one unmodelled section.
  ASSERT_EQ(db->unmodelled.sections.size(), 1u);
  EXPECT_EQ(db->unmodelled.sections[0].name, "OBJECTS");
}

TEST(DrawingWriter, UnchangedDrawingIsWrittenByteForByte) {
  const std::string lf = test::asciiDxf(test::r2000Drawing());
  const std::string crlf = test::asciiDxf(test::r2000Drawing(), "\r\n");
  std::string binary;
  TagWriter(binary, WriteFormat{FileFormat::Binary}).writeFile(readTags(lf, "f.dxf"));
  // Entities kept inside the model space BLOCK stay there.
  auto pairs = test::r2000Drawing();
  const auto endblk = std::find(pairs.begin(), pairs.end(), std::pair<int, std::string>{0, "ENDBLK"});
  // The POINT goes just before ENDBLK, so it sits inside the model space BLOCK rather than in
  // ENTITIES.
  pairs.insert(endblk, {{0, "POINT"}, {5, "99"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "0"}});
  const std::string inBlock = test::asciiDxf(pairs);
  // ... also when the file has no ENTITIES section at all.
  const auto entities = std::find(pairs.begin(), pairs.end(), std::pair<int, std::string>{2, "ENTITIES"});
  ASSERT_NE(entities, pairs.end());
  const auto endsec = std::find(entities, pairs.end(), std::pair<int, std::string>{0, "ENDSEC"});
  // entities - 1 is the {0, SECTION} that opens ENTITIES and endsec + 1 lies past its ENDSEC, so
  // the whole section is erased.
  pairs.erase(entities - 1, endsec + 1);
  const std::string onlyInBlock = test::asciiDxf(pairs);
  // The last input has codes without padding and no header, tables or blocks; it must come back
  // unchanged as well.
  for (const std::string& bytes :
       std::vector<std::string>{lf, crlf, binary, inBlock, onlyInBlock, "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n"})
    EXPECT_EQ(writeDrawing(*load(bytes)), bytes);
}

TEST(DrawingWriter, ChangedRecordKeepsItsUnknownTagsAndNothingElseChanges) {
  const std::string original = test::asciiDxf(test::r2000Drawing());
  auto db = load(original);
  const EntityId insertId = entityByHandle(*db, 0x40);
  Entity& attrib = db->At(std::get<InsertData>(db->At(insertId).data).attributes[0]);
  std::get<AttribData>(attrib.data).text.value = "7-B";
  attrib.modified = true;

  const std::string saved = writeDrawing(*db);
  std::string expected = original;
  // Only the value of group 1 differs between the two strings; the 999 comment after the
  // attribute's other tags stays in place.
  const std::string before = "  1\n12-A\n100\nAcDbAttribute\n  2\nSTATION\n 70\n0\n999\nkept comment\n";
  const std::string after = "  1\n7-B\n100\nAcDbAttribute\n  2\nSTATION\n 70\n0\n999\nkept comment\n";
  ASSERT_NE(expected.find(before), std::string::npos);
  expected.replace(expected.find(before), before.size(), after);
  EXPECT_EQ(saved, expected);
}

// A changed record's other tags are the file's own bytes where those are what
// the writer makes (codes right-aligned, the file's line ending) and are
// written in that form where the file wrote them otherwise.
TEST(DrawingWriter, ChangedRecordIsWrittenInTheWritersFormWhateverTheFileLooksLike) {
  // layout writes each pair as code then value; padded right-aligns the code to three columns, so
  // 8 becomes "  8" while 100 stays "100".
  auto layout = [](const test::Pairs& pairs, bool padded, const std::string& eol) {
    std::string out;
    for (const auto& [code, value] : pairs) {
      const std::string c = std::to_string(code);
      out += (padded ? std::string(c.size() < 3 ? 3 - c.size() : 0, ' ') : "") + c + eol + value + eol;
    }
    return out;
  };
  const test::Pairs all = test::r2000Drawing();
  const auto first = std::find(all.begin(), all.end(), std::pair<int, std::string>{0, "ATTRIB"});
  ASSERT_NE(first, all.end());
  // last is the next tag with code 0, so attrib holds exactly the ATTRIB record's tags.
  const auto last = std::find_if(first + 1, all.end(), [](const auto& tag) { return tag.first == 0; });
  const test::Pairs attrib(first, last);
  test::Pairs changed = attrib;
  for (auto& [code, value] : changed)
    if (code == 1) value = "7-B";
  for (const bool padded : {true, false})
    for (const std::string eol : {"\n", "\r\n"}) {
      SCOPED_TRACE((padded ? "padded codes, " : "codes as they are, ") + std::string(eol == "\n" ? "LF" : "CR LF"));
      const std::string original = layout(all, padded, eol);
      auto db = load(original);
      Entity& entity = db->At(std::get<InsertData>(db->At(entityByHandle(*db, 0x40)).data).attributes[0]);
      std::get<AttribData>(entity.data).text.value = "7-B";
      entity.modified = true;
      std::string expected = original;
      const std::string before = layout(attrib, padded, eol);
      ASSERT_NE(expected.find(before), std::string::npos);
      // The changed record is always padded, whatever the file did, but it keeps the file's line
      // ending.
      expected.replace(expected.find(before), before.size(), layout(changed, true, eol));
      EXPECT_EQ(writeDrawing(*db), expected);
    }
}

TEST(DrawingWriter, NewRecordsGetHandlesOwnersAndTheirTables) {
  auto db = load(test::asciiDxf(test::r2000Drawing()));
  addLayer(*db, "IRR_STATION");

  Entity text;
  text.layer = "IRR_STATION";
  TextData textData;
  textData.text.value = "12-A";
  textData.text.insertion = {5, 5, 0};
  textData.text.height = 2.0;
  text.data = textData;
  text.xdata = {ExtendedData{"Flags", {cad::XDataItem{1000, std::string("new")}}}};
  const EntityId textId = db->AddEntity(db->ModelSpace(), text);

  Entity insert;
  InsertData insertData;
  insertData.blockName = "VALVE";
  insertData.insertion = {1, 1, 0};
  insert.data = insertData;
  const EntityId insertId = db->AddEntity(db->ModelSpace(), insert);
  Entity attrib;
  AttribData attribData;
  attribData.text.value = "3";
  attribData.tag = "STATION";
  attrib.data = attribData;
  db->AddSubEntity(insertId, attrib);

  auto again = load(writeDrawing(*db));
  // The new attribute and the SEQEND the writer adds also take handles, so the seed must lie above
  // even the highest handle given here.
  EXPECT_GT(again->header.handSeed, db->At(insertId).handle);
  ASSERT_TRUE(again->layers.FindRecord("IRR_STATION"));
  EXPECT_EQ(again->layers.FindRecord("IRR_STATION")->owner, db->layers.head.handle);
  const Entity& textAgain = again->At(entityByHandle(*again, db->At(textId).handle));
  EXPECT_EQ(std::get<TextData>(textAgain.data).text.value, "12-A");
  // 0x1F is the owner the fixture's model space entities carry, so a new entity gets the same
  // owner as the file's own.
  EXPECT_EQ(textAgain.owner, 0x1Fu);
  ASSERT_EQ(textAgain.xdata.size(), 1u);
  EXPECT_EQ(textAgain.xdata[0].application, "Flags");
  EXPECT_EQ(textAgain.xdata[0].items, db->At(textId).xdata[0].items);
  const Entity& insertAgain = again->At(entityByHandle(*again, db->At(insertId).handle));
  const auto& data = std::get<InsertData>(insertAgain.data);
  ASSERT_EQ(data.attributes.size(), 1u);
  EXPECT_EQ(std::get<AttribData>(again->At(data.attributes[0]).data).tag, "STATION");
  // The reference was added without a SEQEND; the writer makes one and sets its owner to the
  // reference's handle.
  EXPECT_TRUE(data.seqEnd) << "a reference with attributes ends with SEQEND";
  EXPECT_EQ(again->At(data.seqEnd).owner, insertAgain.handle);
}

TEST(DrawingWriter, NewBlockWithAttributesIsFlaggedAndRecorded) {
  auto db = load(test::asciiDxf(test::r2000Drawing()));
  BlockRecordEntry record;
  record.name = "PUMP";
  record.handle = db->NewHandle();
  record.owner = db->blockRecords.head.handle;
  BlockDefinition block;
  block.name = "PUMP";
  block.owner = record.handle;
  // Add returns the record's index, which links the block to its BLOCK_RECORD; block.owner takes
  // the record's handle for the same reason.
  block.recordIndex = db->blockRecords.Add(record);
  const BlockId id = db->AddBlock(block);
  Entity attdef;
  AttdefData attdefData;
  attdefData.tag = "FLOW";
  attdefData.prompt = "Flow";
  attdef.data = attdefData;
  db->AddEntity(id, attdef);

  auto again = load(writeDrawing(*db));
  const BlockId pump = again->FindBlock("PUMP");
  ASSERT_TRUE(pump);
  EXPECT_EQ(again->Block(pump).flags & kBlockHasAttributes, kBlockHasAttributes);
  EXPECT_TRUE(again->Block(pump).recordIndex);
  // The block was made without an ENDBLK handle; the writer gives it one.
  EXPECT_TRUE(again->Block(pump).endHandle);
}

// A file whose header states a seed below handles it uses: the host still
// gives out only handles nothing holds, whether to an entity or a table record.
TEST(Database, SeedBelowHandlesInUseGivesOutOnlyFreeHandles) {
  auto db = load(test::asciiDxf(test::r2000Drawing()));
  std::vector<Handle> taken{db->layers.head.handle, db->layers.FindRecord("0")->handle,
                            db->layers.FindRecord("HEADS")->handle};
  Entity numbered;
  numbered.handle = 0x5000;  // above every handle of the file
  numbered.data = PointData{};
  db->AddEntity(db->ModelSpace(), numbered);
  for (std::uint32_t i = 1; i <= db->EntityCount(); ++i) taken.push_back(db->At(EntityId{i}).handle);
  // Both seeds lie below handles already in use: 1 is below the file's own, and 0x4FFF sits just
  // under 0x5000, which the point above holds, so the handles given must pass over it.
  for (Handle seed : {Handle{1}, Handle{0x4FFF}}) {
    db->header.handSeed = seed;
    for (int i = 0; i < 3; ++i) {
      Entity point;
      point.data = PointData{};
      const Handle made = db->At(db->AddEntity(db->ModelSpace(), point)).handle;
      const Handle given = db->NewHandle();
      // AddEntity and NewHandle draw from the same seed; neither may return a handle the other
      // gave or that the file holds.
      for (Handle handle : {made, given}) {
        EXPECT_EQ(std::count(taken.begin(), taken.end(), handle), 0) << HandleText(handle);
        taken.push_back(handle);
      }
    }
  }
}

TEST(DrawingWriter, TableTheFileLackedIsAddedWithAHandle) {
  auto db = load(test::asciiDxf(test::r2000Drawing()));  // no UCS table
  UcsRecord ucs;
  ucs.name = "SITE_GRID";
  ucs.origin = {10, 10, 0};
  ucs.handle = db->NewHandle();
  // The fixture has no UCS table, so the writer must make one, with a head handle of its own.
  db->ucss.Add(ucs);
  const std::string saved = writeDrawing(*db);
  auto again = load(saved);
  ASSERT_TRUE(again->ucss.FindRecord("site_grid"));
  EXPECT_EQ(again->ucss.FindRecord("site_grid")->origin, (Point{10, 10, 0}));
  EXPECT_NE(again->ucss.head.handle, 0u);
  EXPECT_GT(again->header.handSeed, again->ucss.head.handle);
}

// The header, first in the file, states the handle seed before the records
// that raise it are written: a table the file lacked, a block end without a
// handle and a reference's missing SEQEND each take one. The seed is counted
// beforehand; a wrong count costs writing the drawing again, never a seed
// below a handle in the file.
TEST(DrawingWriter, HandleSeedIsCountedBeforeTheRecordsThatRaiseIt) {
  auto db = load(test::asciiDxf(test::r2000Drawing()));  // no UCS table
  UcsRecord ucs;
  ucs.name = "SITE_GRID";
  ucs.handle = db->NewHandle();
  db->ucss.Add(ucs);
  // addBlockWith leaves the new block's ENDBLK without a handle, so the save has to give it one.
  addBlockWith(*db, "PUMP", CircleData{});
  Entity insert;
  InsertData insertData;
  insertData.blockName = "PUMP";
  insert.data = insertData;
  const EntityId insertId = db->AddEntity(db->ModelSpace(), insert);
  Entity attrib;
  AttribData attribData;
  attribData.tag = "FLOW";
  attrib.data = attribData;
  db->AddSubEntity(insertId, attrib);

  // restart clears what was written, so after a restart the sink holds only the second, complete
  // pass.
  struct Recorded : DrawingSink {
    std::string bytes;
    int restarts = 0;
    void write(Pieces& pieces) override { bytes += pieces.joined(); }
    void restart() override {
      bytes.clear();
      ++restarts;
    }
  };
  const Handle before = db->header.handSeed;
  // Three handles are taken during the write: one for the new UCS table, one for PUMP's ENDBLK and
  // one for the reference's SEQEND, so the seed is before + 3.
  EXPECT_EQ(expectedHandleSeed(*db), before + 3);
  Recorded counted;
  writeDrawing(*db, counted);
  EXPECT_EQ(counted.restarts, 0);
  EXPECT_EQ(counted.bytes, writeDrawing(*db));
  Recorded miscounted;
  // Passing before as the seed makes the count three too low; the writer notices, restarts once
  // and then produces the same bytes as the correct count.
  writeDrawing(*db, miscounted, before);
  EXPECT_EQ(miscounted.restarts, 1);
  EXPECT_EQ(miscounted.bytes, counted.bytes);

  const TagList saved = readTags(counted.bytes, "saved.dxf");
  const Handle seed = load(counted.bytes)->header.handSeed;
  EXPECT_EQ(seed, before + 3);
  std::vector<Handle> handles;
  std::size_t afterHeader = 0;  // the header's 5 is the seed itself
  while (!(saved.code(afterHeader) == 0 && saved.value(afterHeader) == "ENDSEC")) ++afterHeader;
  for (std::size_t i = afterHeader; i < saved.size(); ++i)
    if (saved.code(i) == 5 || saved.code(i) == 105) handles.push_back(*ParseHandle(saved.value(i)));
  std::sort(handles.begin(), handles.end());
  EXPECT_EQ(std::adjacent_find(handles.begin(), handles.end()), handles.end()) << "a handle given twice";
  // After sorting, the last handle is the largest; it must lie below the seed the header states.
  EXPECT_LT(handles.back(), seed);
}

TEST(DrawingReader, R12FileWithoutLayoutsOrHandles) {
  const test::Pairs r12{{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {0, "ENDSEC"},
                        {0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"},
                        {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"}, {0, "ENDSEC"}, {0, "EOF"}};
  const std::string bytes = test::asciiDxf(r12);
  auto db = load(bytes);
  // An R12 file has no layouts, yet the model space block is still made for its entities.
  ASSERT_TRUE(db->ModelSpace());
  ASSERT_EQ(db->Block(db->ModelSpace()).entities.size(), 1u);
  EXPECT_EQ(writeDrawing(*db), bytes);
}

TEST(DrawingReader, WritersCommentsAreKeptWhereTheyStand) {
  // LibreCAD, QCAD and FreeCAD open the file with a 999 comment.
  const test::Pairs commented{{999, "dxfrw 0.6.3"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "0"},
                              {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}, {0, "ENDSEC"}, {999, "end"}, {0, "EOF"}};
  const std::string bytes = test::asciiDxf(commented);
  auto db = load(bytes);
  ASSERT_EQ(db->Block(db->ModelSpace()).entities.size(), 1u);
  EXPECT_EQ(writeDrawing(*db), bytes);
  Entity& line = db->At(db->Block(db->ModelSpace()).entities[0]);
  // After this change the drawing is no longer written byte for byte, yet both 999 comments must
  // keep their places.
  std::get<LineData>(line.data).end.x = 2;
  line.modified = true;
  const std::string saved = writeDrawing(*db);
  EXPECT_TRUE(saved.starts_with("999\ndxfrw 0.6.3\n  0\nSECTION\n")) << saved;
  EXPECT_NE(saved.find("999\nend\n  0\nEOF"), std::string::npos) << saved;
}

TEST(DrawingReader, LayersNamedOnlyByEntitiesExistAndAreWrittenToTheTable) {
  auto pairs = test::r2000Drawing();
  // The reverse search finds the {2, ENTITIES} tag; inserting at base() puts the TEXT first in the
  // section.
  const auto endsec = std::find(pairs.rbegin(), pairs.rend(), std::pair<int, std::string>{2, "ENTITIES"});
  ASSERT_NE(endsec, pairs.rend());
  // A text on a layer the LAYER table does not list.
  pairs.insert(endsec.base(), {{0, "TEXT"}, {5, "98"}, {330, "1F"}, {100, "AcDbEntity"}, {8, "Survey"},
                               {100, "AcDbText"}, {10, "1"}, {20, "1"}, {30, "0"}, {40, "1"}, {1, "A"}});
  const std::string original = test::asciiDxf(pairs);
  auto db = load(original);
  const LayerRecord* made = db->layers.FindRecord("SURVEY");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->color, cad::kColorWhite);
  EXPECT_EQ(made->linetype, "Continuous");
  // Making the missing layer must leave the handles already given unchanged; two separate loads
  // give layer 0 the same handle.
  EXPECT_EQ(db->layers.FindRecord("0")->handle, load(original)->layers.FindRecord("0")->handle);

  const std::string saved = writeDrawing(*db);
  auto entities = [](const std::string& dxf) { return dxf.substr(dxf.find("ENTITIES")); };
  EXPECT_EQ(entities(saved), entities(original)) << "the entities are written as they were";
  auto again = load(saved);
  ASSERT_NE(again->layers.FindRecord("Survey"), nullptr);
  // The handle given to the made layer on load is the one the saved table entry carries.
  EXPECT_EQ(again->layers.FindRecord("Survey")->handle, made->handle);
  EXPECT_GT(again->header.handSeed, made->handle) << "the handle seed lies above the new entry";
}

TEST(DrawingWriter, SectionsAFileLackedAreAddedOnceTheDrawingNeedsThem) {
  // R12 as many generators write it: ENTITIES only, on a layer no table lists.
  const test::Pairs r12{{0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}, {8, "PIPES"}, {2, "OLD"}, {10, "1"},
                        {20, "2"}, {0, "ENDSEC"}, {0, "EOF"}};
  const std::string bytes = test::asciiDxf(r12);
  auto db = load(bytes);
  ASSERT_NE(db->layers.FindRecord("PIPES"), nullptr);
  // PIPES exists in the database, yet an unchanged drawing must not gain a TABLES section.
  EXPECT_EQ(writeDrawing(*db), bytes) << "an unchanged drawing keeps the sections it had";

  addLayer(*db, "FLAGS");
  addBlockWith(*db, "NEW", PointData{});
  const std::string saved = writeDrawing(*db);
  // New sections are placed in the order TABLES, BLOCKS, ENTITIES, ahead of the section the file
  // had.
  EXPECT_LT(saved.find("TABLES"), saved.find("BLOCKS"));
  EXPECT_LT(saved.find("BLOCKS"), saved.find("ENTITIES"));
  auto again = load(saved);
  EXPECT_NE(again->layers.FindRecord("PIPES"), nullptr) << "the layer the entities named is listed too";
  EXPECT_NE(again->layers.FindRecord("FLAGS"), nullptr);
  EXPECT_TRUE(again->FindBlock("NEW"));
  // The file states no $ACADVER, so no version-specific header variable is added.
  EXPECT_EQ(saved.find("$INSUNITS"), std::string::npos);
}

TEST(DrawingWriter, HeaderVariablesTheVersionLacksAreNotAdded) {
  for (const char* version : {"AC1009", "AC1015"}) {
    const test::Pairs drawing{{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version}, {0, "ENDSEC"},
                              {0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}, {0, "EOF"}};
    auto db = load(test::asciiDxf(drawing));
    // Marking the header changed makes the writer produce it anew; only AC1015 gets $INSUNITS, and
    // AC1009 does not.
    db->header.modified = true;
    const bool hasUnits = writeDrawing(*db).find("$INSUNITS") != std::string::npos;
    EXPECT_EQ(hasUnits, std::string(version) == "AC1015") << version;
  }
}

TEST(DrawingReader, SecondEntitiesSectionIsRefused) {
  const test::Pairs twice{{0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"},
                          {0, "ENDSEC"}, {0, "EOF"}};
  try {
    load(test::asciiDxf(twice));
    FAIL();
  } catch (const DxfError& e) {
    EXPECT_EQ(std::string(e.what()), "f.dxf, line 7: a second ENTITIES section");
  }
}

TEST(DrawingReader, DuplicateNamesAreReportedWithTheLine) {
  auto pairs = test::r2000Drawing();
  // Renaming the Heads layer to "0" gives the LAYER table two entries named "0".
  for (auto& [code, value] : pairs)
    if (value == "Heads" && code == 2) value = "0";
  try {
    load(test::asciiDxf(pairs));
    FAIL();
  } catch (const DxfError& e) {
    EXPECT_NE(std::string(e.what()).find("f.dxf, line "), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("duplicate table entry \"0\""), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace cadhost::dxf
