#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <variant>

#include "cadhost/dxf/error.h"
#include "cadhost/dxf/line_feeds.h"
#include "cadhost/dxf/tag_reader.h"
#include "cadhost/dxf/tag_writer.h"
#include "tests/cadhost/dxf/dxf_fixture.h"

namespace cadhost::dxf {
namespace {

using test::asciiDxf;

TEST(AsciiTagReader, KeepsValueTextAndReadsLfAndCrLf) {
  for (const std::string eol : {"\n", "\r\n"}) {
    const std::string text = "  0" + eol + "SECTION" + eol + "2" + eol + "HEADER" + eol + " 40 " + eol +
                              "  1.50 " + eol + "  0" + eol + "EOF" + eol;
    TagList tags = readTags(text, "a.dxf");
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags.code(1), 2);
    EXPECT_EQ(tags.value(1), "HEADER");
    EXPECT_EQ(tags.code(2), 40);
    EXPECT_EQ(tags.value(2), "  1.50 ");  // the value as written, spaces and all
    EXPECT_EQ(tags.lineEnding(), eol);
    EXPECT_EQ(tags.raw(1, 2), "2" + eol + "HEADER" + eol);
  }
}

TEST(AsciiTagReader, StopsAtEofAndKeepsWhatFollows) {
  const std::string text = "  0\nEOF\n\n\ngarbage that is never read\n";
  TagList tags = readTags(text, "a.dxf");
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags.trailer(), "\n\ngarbage that is never read\n");
}

// Each tag keeps only where it starts and how far its value is from there;
// a code line too long to say so still finds its value.
TEST(AsciiTagReader, ValueAfterAVeryLongCodeLine) {
  const std::string text = "  0\r\nSECTION\r\n" + std::string(70000, ' ') + "2\r\nHEADER\r\n  0\r\nEOF";
  TagList tags = readTags(text, "a.dxf");
  ASSERT_EQ(tags.size(), 3u);
  EXPECT_EQ(tags.code(1), 2);
  EXPECT_EQ(tags.value(1), "HEADER");
  EXPECT_EQ(tags.value(2), "EOF");
  EXPECT_EQ(tags.raw(0, 3), text);
}

TEST(AsciiTagReader, LastValueWithoutLineEnd) {
  TagList tags = readTags("  0\nSECTION\n  0\nEOF", "a.dxf");
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags.value(1), "EOF");
}

// Once the positions of read tags are given back, every code, value and raw
// span is found again in the file's text, whatever order they are asked in.
TEST(AsciiTagReader, ReleasedPositionsAreFoundAgainInTheText) {
  for (const std::string eol : {"\n", "\r\n"}) {
    std::string text = "\xEF\xBB\xBF  0" + eol + "SECTION" + eol + "\t2 " + eol + "ENTITIES" + eol;
    for (int i = 0; i < 40; ++i) {
      text += "  0" + eol + "INSERT" + eol + " 1" + eol + eol;  // an empty value
      text += (i == 7 ? std::string(70000, ' ') : std::string()) + "  8" + eol + "L" + std::to_string(i) + eol;
      text += "1000" + eol + "  value with  spaces " + eol;
    }
    text += "  0" + eol + "ENDSEC" + eol + "  0" + eol + "EOF";
    const TagList tags = readTags(text, "a.dxf");
    struct Seen {
      int code;
      std::string value;
      std::string raw;
    };
    std::vector<Seen> before;
    for (std::size_t i = 0; i < tags.size(); ++i)
      before.push_back({tags.code(i), std::string(tags.value(i)), std::string(tags.raw(i, i + 1))});

    for (const std::size_t releasedTo : {std::size_t{5}, std::size_t{37}, tags.size()}) {
      tags.releasePositionsBefore(releasedTo);
      std::vector<std::size_t> order;
      for (std::size_t i = tags.size(); i-- > 0;) order.push_back(i);             // backwards
      for (std::size_t i = 0; i < tags.size(); ++i) order.push_back(i);           // forwards
      for (std::size_t i = 0; i < tags.size(); ++i) order.push_back(i * 37 % tags.size());  // scattered
      for (const std::size_t i : order) {
        ASSERT_EQ(tags.code(i), before[i].code) << "tag " << i << " released to " << releasedTo;
        ASSERT_EQ(tags.value(i), before[i].value) << "tag " << i;
        ASSERT_EQ(tags.raw(i, i + 1), before[i].raw) << "tag " << i;
      }
      EXPECT_EQ(tags.preamble(), "\xEF\xBB\xBF");
      EXPECT_EQ(std::string(tags.preamble()) + std::string(tags.raw(0, tags.size())), text);
    }
  }
}

// A large file is read in two halves on two threads: the tags, the bytes
// around them and any fault are what one thread reads, also where the tags
// end in the first half or the second half holds a fault.
TEST(AsciiTagReader, LargeFileReadInTwoHalvesIsWhatOneThreadReads) {
  auto entities = [](const std::string& eol, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += "  0" + eol + "LINE" + eol + "  8" + eol + "L" + std::to_string(i % 9) + eol + " 10" + eol +
              std::to_string(i) + ".5" + eol;
    return text;
  };
  const std::string head = "  0\nSECTION\n  2\nENTITIES\n";
  const std::string end = "  0\nENDSEC\n  0\nEOF\n";
  struct Case {
    const char* name;
    std::string text;
  };
  // A value line "0" followed by a line starting with a letter, just past
  // the middle, where the second half is looked for: that half would begin
  // at a value line.
  auto valueZeroPastTheMiddle = [&] {
    std::string text = head + entities("\n", 60000) + end;
    std::size_t at = text.find('\n', text.size() / 2) + 1;
    if (std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n') % 2 == 0)
      at = text.find('\n', at) + 1;  // past a code line, so what follows is a value line
    return text.insert(at, "0\nTEXT\n");
  };
  const Case cases[] = {
      {"sound", head + entities("\n", 60000) + end + "\n\n"},
      {"CR LF and a byte-order mark", "\xEF\xBB\xBF  0\r\nSECTION\r\n  2\r\nENTITIES\r\n" + entities("\r\n", 50000) +
                                          "  0\r\nENDSEC\r\n  0\r\nEOF\r\n"},
      {"tags end in the first half", head + entities("\n", 10000) + end + entities("\n", 60000)},
      {"a fault in the second half", head + entities("\n", 60000) + "LINE\n  8\n" + end},
      {"a fault in the first half", head + "ENDSEC\n" + entities("\n", 60000) + end},
      {"the second half would begin at a value line", valueZeroPastTheMiddle()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.text.size(), std::size_t{1} << 20);
    auto read = [&](bool twoThreads) -> std::variant<TagList, std::string> {
      try {
        return readTags(c.text, "big.dxf", twoThreads);
      } catch (const DxfError& e) {
        return std::string(e.what());
      }
    };
    auto one = read(false);
    auto two = read(true);
    ASSERT_EQ(one.index(), two.index());
    if (const auto* fault = std::get_if<std::string>(&one)) {
      EXPECT_EQ(std::get<std::string>(two), *fault);
      continue;
    }
    const TagList& a = std::get<TagList>(one);
    const TagList& b = std::get<TagList>(two);
    ASSERT_EQ(b.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(b.code(i), a.code(i)) << "tag " << i;
      ASSERT_EQ(b.value(i), a.value(i)) << "tag " << i;
      ASSERT_EQ(b.raw(i, i + 1), a.raw(i, i + 1)) << "tag " << i;
    }
    EXPECT_EQ(b.preamble(), a.preamble());
    EXPECT_EQ(b.trailer(), a.trailer());
    // Both note where every record begins, each tag with group code 0 and no
    // other, and where sections begin and end.
    for (const TagList* list : {&a, &b}) {
      std::vector<std::uint32_t> zeros;
      std::vector<std::uint64_t> names;
      std::vector<std::uint32_t> sectionMarks;
      for (std::uint32_t i = 0; i < list->size(); ++i) {
        if (list->code(i) != 0) continue;
        zeros.push_back(i);
        const std::string_view value = list->value(i);
        names.push_back(PackedName(value));
        if (value == "SECTION" || value == "ENDSEC" || value == "EOF") sectionMarks.push_back(i);
      }
      ASSERT_NE(list->structureTags(), nullptr);
      EXPECT_EQ(*list->structureTags(), zeros);
      EXPECT_EQ(*list->structureNames(), names);
      EXPECT_EQ(*list->sectionTags(), sectionMarks);
    }
  }
}

struct BadFile {
  const char* name;
  std::string text;
  std::string message;
};

class BadDxf : public testing::TestWithParam<BadFile> {};

TEST_P(BadDxf, NamesFileLineAndFault) {
  try {
    readTags(GetParam().text, "site.dxf");
    FAIL() << "read a broken file";
  } catch (const DxfError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadDxf,
    testing::Values(
        BadFile{"CodeNotANumber", "  0\nSECTION\nabc\nHEADER\n", "site.dxf, line 3: expected a group code, found \"abc\""},
        BadFile{"MissingValue", "  0\nSECTION\n  2\n", "site.dxf, line 3: group code 2 has no value line"},
        BadFile{"CodeOutOfRange", "99999999\nx\n", "site.dxf, line 1: group code 99999999 is out of range"},
        BadFile{"Empty", "", "site.dxf: the file is empty"},
        BadFile{"Dwg", std::string("AC1015\0\0\0", 9), "site.dxf: this is a DWG drawing; the built-in host reads DXF drawings"},
        BadFile{"BinaryTruncatedReal", std::string(kBinarySentinel) + std::string("\x0A\x00\x01\x02", 4),
                "site.dxf, byte offset 24: the file ends inside a real value"},
        BadFile{"BinaryUnterminatedText", std::string(kBinarySentinel) + std::string("\x00\x00SECT", 6),
                "site.dxf, byte offset 24: a text value has no terminating zero byte"}),
    [](const auto& info) { return info.param.name; });

// Binary files: written with each code width, read back to the same tags and
// written again byte for byte.
TEST(BinaryTags, RoundTripEveryValueKind) {
  const test::Pairs pairs{{0, "SECTION"}, {2, "ENTITIES"}, {0, "LWPOLYLINE"}, {5, "2F"}, {10, "1.25"},
                          {20, "-3e-05"}, {70, "1"}, {90, "70000"}, {160, "123456789012"}, {290, "1"},
                          {310, "00FF10AB"}, {1004, "0A0B"}, {1071, "-5"}, {1040, "0.1"}, {0, "ENDSEC"}, {0, "EOF"}};
  for (BinaryCodeWidth width : {BinaryCodeWidth::OneByte, BinaryCodeWidth::TwoBytes}) {
    std::string bytes;
    TagWriter writer(bytes, WriteFormat{FileFormat::Binary, "\n", width});
    writer.writeStart();
    for (const auto& [code, value] : pairs) writer.write(code, value);
    TagList tags = readTags(bytes, "b.dxf");
    ASSERT_EQ(tags.format(), FileFormat::Binary);
    EXPECT_EQ(tags.codeWidth(), width);
    ASSERT_EQ(tags.size(), pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      EXPECT_EQ(tags.code(i), pairs[i].first);
      EXPECT_EQ(tags.value(i), pairs[i].second) << "code " << pairs[i].first;
    }
    std::string again;
    TagWriter(again, WriteFormat::of(tags)).writeFile(tags);
    EXPECT_EQ(again, bytes);
  }
}

TEST(TagWriter, CopiesReadFilesByteForByteAndConvertsBetweenLayouts) {
  const std::string text = "0\r\nSECTION\r\n  2\r\nENTITIES\r\n 10\r\n1.000\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n\r\n";
  TagList tags = readTags(text, "a.dxf");
  std::string same;
  TagWriter(same, WriteFormat::of(tags)).writeFile(tags);
  EXPECT_EQ(same, text);

  std::string binary;
  TagWriter(binary, WriteFormat{FileFormat::Binary}).writeFile(tags);
  TagList fromBinary = readTags(binary, "b.dxf");
  std::string ascii;
  TagWriter(ascii, WriteFormat{}).writeFile(fromBinary);
  EXPECT_EQ(ascii, "  0\nSECTION\n  2\nENTITIES\n 10\n1\n  0\nENDSEC\n  0\nEOF\n");
}

TEST(TagWriter, RefusesValuesBinaryCannotHold) {
  std::string out;
  TagWriter writer(out, WriteFormat{FileFormat::Binary});
  EXPECT_THROW(writer.write(10, "not a number"), DxfError);
  EXPECT_THROW(writer.write(310, "XYZ"), DxfError);
}

}  // namespace
}  // namespace cadhost::dxf

namespace cadhost::dxf {
namespace {

// A record's source is none, made tags (empty ones included) or a span of a
// read file; each state survives copying, and a reset gives none again.
TEST(OptionalTags, NoneStaysApartFromEmptyTagsAndFromASpan) {
  const OptionalTags none;
  EXPECT_FALSE(none);
  EXPECT_FALSE(OptionalTags(none));

  const OptionalTags empty = Tags{};
  EXPECT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  auto file = std::make_shared<const TagList>(readTags(std::string("  0\nLINE\n  8\nWALLS\n  0\nEOF\n"), "a.dxf"));
  OptionalTags span;
  span.emplace(file, 0, 2);
  const OptionalTags copy = span;
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->size(), 2u);
  EXPECT_EQ(copy->value(1), "WALLS");
  EXPECT_EQ(copy->raw(), "  0\nLINE\n  8\nWALLS\n");
  span.reset();
  EXPECT_FALSE(span);
  EXPECT_TRUE(copy);
}

// Line feeds are counted sixteen bytes at a time, each place of a block
// counting to 255 before the places are summed: lengths around a block and
// around 255 blocks, line feeds at every place, and none at all.
TEST(LineFeeds, CountedAcrossBlocksAndLaneSums) {
  std::mt19937 random(5);
  for (const std::size_t length : {0u, 1u, 15u, 16u, 17u, 255u * 16u - 1u, 255u * 16u, 255u * 16u + 1u, 255u * 16u * 3u + 7u}) {
    EXPECT_EQ(countLineFeeds(std::string(length, '\n')), length) << length;
    EXPECT_EQ(countLineFeeds(std::string(length, 'x')), 0u) << length;
    std::string mixed(length, 'x');
    std::size_t feeds = 0;
    for (char& c : mixed) {
      if (random() % 3 == 0) {
        c = '\n';
        ++feeds;
      } else if (random() % 7 == 0) {
        c = static_cast<char>(0x8A);  // a byte whose low bits are a line feed's
      }
    }
    EXPECT_EQ(countLineFeeds(mixed), feeds) << length;
  }
}

}  // namespace
}  // namespace cadhost::dxf
