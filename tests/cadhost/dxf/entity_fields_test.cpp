// The field tables of the modelled entity types: every group a type writes is
// one it models (so a changed record never carries it twice), and what it
// writes reads back as the same fields.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "cadhost/dxf/entity_fields.h"
#include "cadhost/dxf/group_codes.h"
#include "cadhost/dxf/tag_buffer.h"
#include "cadhost/dxf/values.h"

namespace cadhost::dxf {
namespace {

TextFields SampleText() {
  TextFields t;
  t.value = "12-A";
  t.insertion = {1, 2, 3};
  t.alignmentPoint = {4, 5, 6};
  t.height = 2.5;
  t.widthFactor = 0.8;
  t.rotation = std::numbers::pi / 2;
  t.oblique = std::numbers::pi / 12;
  t.style = "ROMANS";
  t.generation = 2;
  t.horizontal = 1;
  t.vertical = 2;
  t.normal = {0, 0, -1};
  return t;
}

// One record of each modelled type with every field away from its default.
std::vector<EntityData> Samples() {
  InsertData insert;
  insert.blockName = "VALVE";
  insert.insertion = {10, 20, 0};
  insert.xScale = -2;
  insert.yScale = 3;
  insert.zScale = 4;
  insert.rotation = std::numbers::pi / 4;
  insert.columns = 2;
  insert.rows = 3;
  insert.columnSpacing = 5;
  insert.rowSpacing = 6;
  insert.normal = {0, 0, -1};
  AttribData attrib{SampleText(), "STATION", 8};
  AttdefData attdef{SampleText(), "STATION", "Station?", 4};
  TextData text{SampleText()};
  MTextData mtext;
  mtext.value = std::string(600, 'x');  // three chunks
  mtext.insertion = {1, 1, 0};
  mtext.direction = {0, 1, 0};
  mtext.height = 3;
  mtext.referenceWidth = 40;
  mtext.attachment = 5;
  mtext.style = "NOTES";
  LineData line{{1, 2, 3}, {4, 5, 6}};
  ArcData arc{{1, 2, 0}, 3, 0.5, 1.5, {0, 0, -1}};
  CircleData circle{{1, 2, 0}, 3, {1, 0, 0}};
  LwPolylineData lw;
  lw.vertices = {{0, 0, 0.1, 0.2, 0.5}, {10, 0, 0, 0, 0}, {10, 5, 0, 0, -1}};
  lw.flags = 1;
  lw.elevation = 2;
  lw.constantWidth = 0.3;
  lw.normal = {0, 0, -1};
  PolylineData polyline;
  polyline.flags = 1;
  polyline.elevation = {0, 0, 4};
  polyline.normal = {0, 0, -1};
  VertexData vertex{{1, 2, 0}, 0.5, 32};
  PointData point{{7, 8, 9}};
  return {insert, attrib, attdef, text, mtext, line, arc, circle, lw, polyline, vertex, point};
}

TEST(EntityFields, WhatATypeWritesItModelsAndReadsBackAlike) {
  const TextCodec codec("AC1015", "ANSI_1252");
  for (const EntityData& sample : Samples()) {
    SCOPED_TRACE(DxfTypeName(sample));
    TagBuilder builder{codec, false, {}};
    const CodeSet& modelled = WriteEntityFields(sample, builder, true);
    EntityData again = sample;
    std::visit([](auto& data) { data = std::decay_t<decltype(data)>{}; }, again);
    FieldReadState state;
    for (std::size_t i = 0; i < builder.tags.size(); ++i) {
      const int code = builder.tags.code(i);
      if (code == codes::kSubclass) continue;
      EXPECT_TRUE(modelled.contains(code)) << "group " << code << " is written but not modelled";
      ReadEntityField(again, code, builder.tags.value(i), codec, state);
    }
    FinishEntityFields(state);
    // Written again, the fields read back give the same tags.
    TagBuilder second{codec, false, {}};
    WriteEntityFields(again, second, true);
    ASSERT_EQ(second.tags.size(), builder.tags.size());
    for (std::size_t i = 0; i < builder.tags.size(); ++i) {
      EXPECT_EQ(second.tags.code(i), builder.tags.code(i));
      EXPECT_EQ(second.tags.value(i), builder.tags.value(i)) << "group " << builder.tags.code(i);
    }
  }
}

// Alignment and generation codes are 16-bit; a value a malformed file gives
// beyond that is held as the nearest one, never wrapped round to another
// alignment, and an extrusion direction read in parts is stored whole.
TEST(EntityFields, OutOfRangeAlignmentIsHeldAsTheNearestAndADirectionAsRead) {
  const TextCodec codec("AC1015", "ANSI_1252");
  EntityData data = TextData{};
  FieldReadState state;
  for (auto [code, value] : {std::pair{72, "70000"}, std::pair{73, "-70000"}, std::pair{71, "4"},
                             std::pair{210, "0.6"}, std::pair{220, "-0.0"}, std::pair{230, "0.8"}})
    ReadEntityField(data, code, value, codec, state);
  FinishEntityFields(state);
  const TextFields& text = std::get<TextData>(data).text;
  EXPECT_EQ(text.horizontal, 32767);
  EXPECT_EQ(text.vertical, -32768);
  EXPECT_EQ(text.generation, 4);
  EXPECT_EQ(text.normal.point(), (Point{0.6, 0.0, 0.8}));
  EXPECT_TRUE(std::signbit(text.normal->y));
}

// A record's reals are formatted when their text is asked for, through a
// table of texts formatted before: each text must be the one for its own
// value, however many reals share the table's places.
TEST(TagBuffer, EveryRealReadsAsItsOwnShortestText) {
  const std::pair<double, const char*> exact[] = {
      {1.0, "1.0"}, {-0.0, "0.0"}, {0.3, "0.3"}, {-12.5, "-12.5"}, {1e-7, "1e-07"}, {123456789.0, "123456789.0"},
      {274.95886283158103, "274.95886283158103"}, {std::numeric_limits<double>::max(), "1.7976931348623157e+308"}};
  std::vector<double> values;
  for (const auto& [value, text] : exact) values.push_back(value);
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> coordinate(-5000.0, 5000.0);
  for (int i = 0; i < 5000; ++i) values.push_back(i % 3 == 0 ? std::round(coordinate(random)) : coordinate(random));
  TagBuffer buffer;
  for (int pass = 0; pass < 2; ++pass) {  // the second pass finds most texts made already
    for (double value : values) buffer.addReal(10, value);  // a point's x
  }
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    const double value = buffer.real(i);
    ASSERT_EQ(buffer.value(i), formatDouble(value)) << i;
    if (i < std::size(exact)) {
      EXPECT_EQ(buffer.value(i), exact[i].second);
    }
  }
  // Backwards, so that a place last filled by a later real is asked for again.
  for (std::size_t i = buffer.size(); i-- > 0;) {
    ASSERT_EQ(buffer.value(i), formatDouble(buffer.real(i))) << i;
  }
}

}  // namespace
}  // namespace cadhost::dxf
