/*
 * Builds one static table of field rows per modelled entity type and uses it both to read a
 * record's groups into the typed data and to write them back as canonical tags. Each row names a
 * group code, a Kind and a function returning a pointer into the data. FieldTable derives the set
 * of codes the type models and a code-to-row lookup once, on its first use. ReadEntityField picks
 * the table by the variant's type and dispatches each group. Normal axes wait in FieldReadState
 * until FinishEntityFields stores them. WriteEntityFields emits rows in table order and returns
 * the modelled codes, which the merge replaces in the source record.
 */
#include "cadhost/dxf/entity_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <variant>
#include <vector>

#include "cadhost/dxf/group_codes.h"
#include "cadhost/dxf/values.h"
#include "cadhost/geometry.h"

namespace cadhost::dxf {

// Reals go straight to the buffer's own formatting.
void TagBuilder::number(int code, double value) { tags.addReal(code, value); }
void TagBuilder::integer(int code, int value) {
  char buffer[16];
  // Any int, sign included, needs at most 11 characters, so the 16-byte buffer always holds it;
  // to_chars' ptr marks the end of the digits written.
  tags.text().append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
  tags.end(code);
}
// The data holds radians, so the value is converted before writing; for example, pi/2 is written
// as 90.
void TagBuilder::angle(int code, double radians) { number(code, radiansToDegrees(radians)); }
// A point takes three groups ten apart: a point at 11 is written as 11, 21 and 31.
void TagBuilder::point(int code, const Point& p) {
  number(code, p.x);
  number(code + 10, p.y);
  number(code + 20, p.z);
}
void TagBuilder::normal(const Point& n) {
  // A world normal writes nothing, so planar entities in the XY plane carry no 210 group.
  if (!IsWorldNormal(n)) point(210, n);
}

namespace {

// How a field's groups read and write.
enum class Kind {
  Subclass,  // a 100 marker the writer puts before the fields after it
  Text,      // a string, in the file's encoding
  Real,
  Angle,     // degrees in the file, radians in the data
  Integer,
  Point,     // code, code + 10, code + 20
  Normal,    // a point at 210, written only when it is not the world's z axis
  Special,   // several groups the type reads and writes by functions of its own
  Dropped,   // a group the type replaces when written, but does not keep
};

// When a value field is written.
enum class When {
  Always,
  NotDefault,  // when it differs from the field of a default-made record
  Custom,      // when the field's own test says so
};

using FieldRef = std::variant<std::string*, PooledText*, double*, int*, std::int16_t*, Point*, PooledNormal*>;

// One row of a type's table: the group code, how it reads and writes, and
// where in the typed data it lives.
template <class Data>
struct Field {
  // The default kind is Dropped, so a row built without a helper is inert when read and when
  // written.
  Kind kind = Kind::Dropped;
  int code = 0;
  When when = When::Always;
  // Reading writes through this pointer, and writing reads through it; both must return the same
  // variant alternative for a given row.
  FieldRef (*member)(Data&) = nullptr;                     // value kinds
  const char* (*subclass)(const Data&) = nullptr;          // Subclass
  bool (*writeIf)(const Data&) = nullptr;                  // When::Custom
  void (*write)(TagBuilder&, const Data&, bool) = nullptr;  // Special
  void (*read)(Data&, int, std::string_view, const TextCodec&, FieldReadState&) = nullptr;  // Special
  std::vector<int> codes;                                  // Special: the codes it models
};

// A marker row claims no code in the table's lookup, even though its code is set, so a 100 group
// read from the file never reaches a field.
template <class Data>
Field<Data> Marker(const char* (*name)(const Data&)) {
  Field<Data> f;
  f.kind = Kind::Subclass;
  f.code = codes::kSubclass;
  f.subclass = name;
  return f;
}

// The usual value row; `when` decides whether Write emits it.
template <class Data>
Field<Data> Value(Kind kind, int code, When when, FieldRef (*member)(Data&)) {
  Field<Data> f;
  f.kind = kind;
  f.code = code;
  f.when = when;
  f.member = member;
  return f;
}

// Only Custom rows call writeIf, and they call it before the member is read.
template <class Data>
Field<Data> Shown(Kind kind, int code, bool (*writeIf)(const Data&), FieldRef (*member)(Data&)) {
  Field<Data> f = Value<Data>(kind, code, When::Custom, member);
  f.writeIf = writeIf;
  return f;
}

// Its code stays 0, and only `codes` is claimed; a single read function receives every group in
// `codes` and must tell them apart by the code it is given.
template <class Data>
Field<Data> Several(std::vector<int> codes, void (*write)(TagBuilder&, const Data&, bool),
                    void (*read)(Data&, int, std::string_view, const TextCodec&, FieldReadState&)) {
  Field<Data> f;
  f.kind = Kind::Special;
  f.write = write;
  f.read = read;
  f.codes = std::move(codes);
  return f;
}

// The code is claimed and modelled, but Read ignores it and Write emits nothing, so the merge
// removes that group from a rewritten record.
template <class Data>
Field<Data> Dropped(int code) {
  Field<Data> f;
  f.kind = Kind::Dropped;
  f.code = code;
  return f;
}

// Bounds the code-to-row array; a code outside 0 to 999 is still added to the modelled set but is
// never dispatched on read.
constexpr int kHighestFieldCode = 1000;
// The common fields' codes, which every type's modelled set starts from.
const CodeSet kCommonCodes{5, 330, 8, 62, 6, 67};

// A type's table with what is derived from it once: the codes it models and,
// for reading, which field each group code belongs to.
template <class Data>
class FieldTable {
 public:
  // The modelled set starts from the common codes; each row then adds the codes it owns.
  explicit FieldTable(std::vector<Field<Data>> fields) : fields_(std::move(fields)), modelled_(kCommonCodes) {
    // -1 marks a code that no row reads.
    fieldOfCode_.fill(-1);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const Field<Data>& f = fields_[i];
      std::vector<int> own;
      // A Point or Normal row owns three codes, so a normal at 210 claims 210, 220 and 230; a
      // Special row owns its list; a marker owns none.
      if (f.kind == Kind::Point || f.kind == Kind::Normal) own = {f.code, f.code + 10, f.code + 20};
      else if (f.kind == Kind::Special) own = f.codes;
      else if (f.kind != Kind::Subclass) own = {f.code};
      for (int code : own) {
        modelled_.insert(code);
        // If two rows own the same code, the first row claims it, so a later row never receives
        // that group on read.
        if (code >= 0 && code < kHighestFieldCode && fieldOfCode_[code] < 0) fieldOfCode_[code] = static_cast<std::int16_t>(i);
      }
    }
  }

  // Holds the common codes plus every code a row claims, Dropped ones included.
  const CodeSet& Modelled() const { return modelled_; }

  void Read(Data& data, int code, std::string_view value, const TextCodec& codec, FieldReadState& state) const {
    // Codes outside the array, and codes no row claims, are ignored here; the caller keeps them in
    // the record's source.
    if (code < 0 || code >= kHighestFieldCode || fieldOfCode_[code] < 0) return;
    const Field<Data>& f = fields_[static_cast<std::size_t>(fieldOfCode_[code])];
    switch (f.kind) {
      // The group's own code is passed on, so one function can handle several codes.
      case Kind::Special: return f.read(data, code, value, codec, state);
      case Kind::Subclass:
      // A 100 marker or a dropped group carries nothing into the data.
      case Kind::Dropped: return;
      default: break;
    }
    // One axis of a point: code, code + 10 or code + 20.
    auto setAxis = [&](Point& point) {
      // The axis is the offset in tens from the row's code: for a row at 11, code 31 gives (31 -
      // 11) / 10 = 2, the z axis.
      const int axis = (code - f.code) / 10;
      (axis == 0 ? point.x : axis == 1 ? point.y : point.z) = toDouble(value);
    };
    std::visit(
        [&](auto* target) {
          using T = std::remove_pointer_t<decltype(target)>;
          if constexpr (std::is_same_v<T, Point>) {
            setAxis(*target);
          } else if constexpr (std::is_same_v<T, PooledNormal>) {
            // On the first axis of a normal, the pending copy is seeded from the field's stored
            // point, so axes absent from the file keep their stored values.
            if (state.normalField != target) {
              state.normalField = target;
              state.normal = target->point();
            }
            // Only the pending copy changes here; FinishEntityFields stores it into the pooled
            // field.
            setAxis(state.normal);
          } else if constexpr (std::is_same_v<T, double>) {
            *target = f.kind == Kind::Angle ? degreesToRadians(toDouble(value)) : toDouble(value, Default<double>(f));
          } else if constexpr (std::is_same_v<T, int>) {
            *target = toInt(value, Default<int>(f));
          } else if constexpr (std::is_same_v<T, std::int16_t>) {
            // A value beyond 16 bits is no DXF value of these codes: it is
            // held as the nearest one (an unchanged record is written from
            // its source, as read).
            *target = static_cast<std::int16_t>(std::clamp(toInt(value, Default<std::int16_t>(f)),
                                                           int{std::numeric_limits<std::int16_t>::min()},
                                                           int{std::numeric_limits<std::int16_t>::max()}));
          } else {
            *target = codec.decode(value);
          }
        },
        f.member(data));
  }

  void Write(TagBuilder& b, const Data& data, bool hasAttributes) const {
    Data& readable = const_cast<Data&>(data);  // the members are only read here
    for (const Field<Data>& f : fields_) {
      switch (f.kind) {
        case Kind::Subclass: b.subclass(f.subclass(data)); continue;
        case Kind::Special: f.write(b, data, hasAttributes); continue;
        case Kind::Dropped: continue;
        default: break;
      }
      if (f.when == When::Custom && !f.writeIf(data)) continue;
      const FieldRef ref = f.member(readable);
      if (f.when == When::NotDefault && IsDefault(f, ref)) continue;
      std::visit(
          [&](auto* value) {
            using T = std::remove_pointer_t<decltype(value)>;
            if constexpr (std::is_same_v<T, PooledNormal>) {
              b.normal(value->point());
            } else if constexpr (std::is_same_v<T, Point>) {
              if (f.kind == Kind::Normal) b.normal(*value);
              else b.point(f.code, *value);
            } else if constexpr (std::is_same_v<T, double>) {
              if (f.kind == Kind::Angle) b.angle(f.code, *value);
              else b.number(f.code, *value);
            } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::int16_t>) {
              b.integer(f.code, *value);
            } else {
              b.text(f.code, *value);
            }
          },
          ref);
    }
  }

 private:
  // The field's value in a record made with no values given.
  template <class T>
  static T Default(const Field<Data>& f) {
    // One default-made record per Data type is made on the first call; std::get must name the same
    // alternative the member returns, which Read ensures by calling this only from the matching
    // branch.
    static Data made{};
    return *std::get<T*>(f.member(made));
  }
  // Both pointers come from the same member function, so the visited alternative always matches
  // the one held in `initial`.
  static bool IsDefault(const Field<Data>& f, const FieldRef& ref) {
    static Data made{};
    const FieldRef initial = f.member(made);
    return std::visit(
        [&](auto* value) {
          using T = std::remove_pointer_t<decltype(value)>;
          return *value == *std::get<T*>(initial);
        },
        ref);
  }

  // The rows in writing order; Write emits groups in exactly this order.
  std::vector<Field<Data>> fields_;
  CodeSet modelled_;
  // Holds a row index for each code from 0 to 999, or -1 for no row.
  std::array<std::int16_t, kHighestFieldCode> fieldOfCode_{};
};

// ---- the fields TEXT, ATTRIB and ATTDEF share ----

template <class Data>
bool Aligned(const Data& d) {
  // The alignment point at 11 is written only when either justification is nonzero, for example
  // horizontal 1 with vertical 0.
  return d.text.horizontal != 0 || d.text.vertical != 0;
}

// The text fields in the order they are written, inside the first AcDbText.
template <class Data>
std::vector<Field<Data>> TextFieldsOf(std::vector<Field<Data>> before, std::vector<Field<Data>> after) {
  // The order is the `before` rows, then the AcDbText block, then the `after` rows; for TEXT the
  // vertical justification at 73 comes after a second AcDbText marker.
  std::vector<Field<Data>> all = std::move(before);
  const std::vector<Field<Data>> text{
      Marker<Data>([](const Data&) { return "AcDbText"; }),
      Value<Data>(Kind::Point, 10, When::Always, [](Data& d) -> FieldRef { return &d.text.insertion; }),
      Value<Data>(Kind::Real, 40, When::Always, [](Data& d) -> FieldRef { return &d.text.height; }),
      Value<Data>(Kind::Text, 1, When::Always, [](Data& d) -> FieldRef { return &d.text.value; }),
      Value<Data>(Kind::Angle, 50, When::NotDefault, [](Data& d) -> FieldRef { return &d.text.rotation; }),
      Value<Data>(Kind::Real, 41, When::NotDefault, [](Data& d) -> FieldRef { return &d.text.widthFactor; }),
      Value<Data>(Kind::Angle, 51, When::NotDefault, [](Data& d) -> FieldRef { return &d.text.oblique; }),
      Value<Data>(Kind::Text, 7, When::NotDefault, [](Data& d) -> FieldRef { return &d.text.style; }),
      Value<Data>(Kind::Integer, 71, When::NotDefault, [](Data& d) -> FieldRef { return &d.text.generation; }),
      Value<Data>(Kind::Integer, 72, When::NotDefault, [](Data& d) -> FieldRef { return &d.text.horizontal; }),
      Shown<Data>(Kind::Point, 11, &Aligned<Data>, [](Data& d) -> FieldRef { return &d.text.alignmentPoint; }),
      Value<Data>(Kind::Normal, 210, When::Always, [](Data& d) -> FieldRef { return &d.text.normal; }),
  };
  all.insert(all.end(), text.begin(), text.end());
  all.insert(all.end(), after.begin(), after.end());
  return all;
}

// ---- one table per modelled type ----

const FieldTable<InsertData>& InsertTable() {
  // Each table is built once, on the first call, and is shared by every later read and write.
  static const FieldTable<InsertData> table({
      Marker<InsertData>([](const InsertData& d) {
        // For example, 3 columns and 1 row give AcDbMInsertBlock; 1 by 1 gives AcDbBlockReference.
        return d.columns > 1 || d.rows > 1 ? "AcDbMInsertBlock" : "AcDbBlockReference";
      }),
      // 66: ATTRIBs follow; what follows is the record's structure, not a field.
      Several<InsertData>({66}, [](TagBuilder& b, const InsertData&, bool hasAttributes) {
        // The 66 group is modelled but ignored on read, so the source's 66 is always replaced:
        // written as 1 when ATTRIBs follow, and otherwise removed.
        if (hasAttributes) b.integer(66, 1);
      }, [](InsertData&, int, std::string_view, const TextCodec&, FieldReadState&) {}),
      Value<InsertData>(Kind::Text, 2, When::Always, [](InsertData& d) -> FieldRef { return &d.blockName; }),
      Value<InsertData>(Kind::Point, 10, When::Always, [](InsertData& d) -> FieldRef { return &d.insertion; }),
      Value<InsertData>(Kind::Real, 41, When::NotDefault, [](InsertData& d) -> FieldRef { return &d.xScale; }),
      Value<InsertData>(Kind::Real, 42, When::NotDefault, [](InsertData& d) -> FieldRef { return &d.yScale; }),
      Value<InsertData>(Kind::Real, 43, When::NotDefault, [](InsertData& d) -> FieldRef { return &d.zScale; }),
      Value<InsertData>(Kind::Angle, 50, When::NotDefault, [](InsertData& d) -> FieldRef { return &d.rotation; }),
      Value<InsertData>(Kind::Integer, 70, When::NotDefault, [](InsertData& d) -> FieldRef { return &d.columns; }),
      Value<InsertData>(Kind::Integer, 71, When::NotDefault, [](InsertData& d) -> FieldRef { return &d.rows; }),
      Value<InsertData>(Kind::Real, 44, When::NotDefault, [](InsertData& d) -> FieldRef { return &d.columnSpacing; }),
      Value<InsertData>(Kind::Real, 45, When::NotDefault, [](InsertData& d) -> FieldRef { return &d.rowSpacing; }),
      Value<InsertData>(Kind::Normal, 210, When::Always, [](InsertData& d) -> FieldRef { return &d.normal; }),
  });
  return table;
}

// ATTRIB writes the shared text rows, then AcDbAttribute with its tag, its flags and the vertical
// justification at 74.
const FieldTable<AttribData>& AttribTable() {
  static const FieldTable<AttribData> table(TextFieldsOf<AttribData>(
      {}, {
              Marker<AttribData>([](const AttribData&) { return "AcDbAttribute"; }),
              Value<AttribData>(Kind::Text, 2, When::Always, [](AttribData& d) -> FieldRef { return &d.tag; }),
              Value<AttribData>(Kind::Integer, 70, When::Always, [](AttribData& d) -> FieldRef { return &d.flags; }),
              Value<AttribData>(Kind::Integer, 74, When::NotDefault,
                                [](AttribData& d) -> FieldRef { return &d.text.vertical; }),
              // A prompt belongs to the definition; a reference written anew has none.
              Dropped<AttribData>(3),
          }));
  return table;
}

// Unlike ATTRIB, the prompt at 3 is read and written here, ahead of the tag.
const FieldTable<AttdefData>& AttdefTable() {
  static const FieldTable<AttdefData> table(TextFieldsOf<AttdefData>(
      {}, {
              Marker<AttdefData>([](const AttdefData&) { return "AcDbAttributeDefinition"; }),
              Value<AttdefData>(Kind::Text, 3, When::Always, [](AttdefData& d) -> FieldRef { return &d.prompt; }),
              Value<AttdefData>(Kind::Text, 2, When::Always, [](AttdefData& d) -> FieldRef { return &d.tag; }),
              Value<AttdefData>(Kind::Integer, 70, When::Always, [](AttdefData& d) -> FieldRef { return &d.flags; }),
              Value<AttdefData>(Kind::Integer, 74, When::NotDefault,
                                [](AttdefData& d) -> FieldRef { return &d.text.vertical; }),
          }));
  return table;
}

// TEXT writes its vertical justification at 73, after a second AcDbText marker.
const FieldTable<TextData>& TextTable() {
  static const FieldTable<TextData> table(TextFieldsOf<TextData>(
      {}, {
              Marker<TextData>([](const TextData&) { return "AcDbText"; }),
              Value<TextData>(Kind::Integer, 73, When::NotDefault, [](TextData& d) -> FieldRef { return &d.text.vertical; }),
          }));
  return table;
}

// Text longer than 250 characters goes in 3 chunks before the final 1.
constexpr std::size_t kMTextChunk = 250;

// The rotation at 50 is read but never written, because its writeIf always returns false; the
// direction at 11 is always written.
const FieldTable<MTextData>& MTextTable() {
  static const FieldTable<MTextData> table({
      Marker<MTextData>([](const MTextData&) { return "AcDbMText"; }),
      Value<MTextData>(Kind::Point, 10, When::Always, [](MTextData& d) -> FieldRef { return &d.insertion; }),
      Value<MTextData>(Kind::Real, 40, When::Always, [](MTextData& d) -> FieldRef { return &d.height; }),
      Value<MTextData>(Kind::Real, 41, When::Always, [](MTextData& d) -> FieldRef { return &d.referenceWidth; }),
      Value<MTextData>(Kind::Integer, 71, When::Always, [](MTextData& d) -> FieldRef { return &d.attachment; }),
      Several<MTextData>({1, 3}, [](TagBuilder& b, const MTextData& d, bool) {
        // The text is encoded as a whole before being split, so the chunks count encoded bytes.
        const std::string encoded = b.codec.encode(d.value);
        std::size_t at = 0;
        // 600 bytes give two 3 groups of 250 and a 1 of 100; exactly 500 give one 3 and a 1 of
        // 250; empty text gives a single empty 1.
        while (encoded.size() - at > kMTextChunk) {
          b.add(3, std::string_view(encoded).substr(at, kMTextChunk));
          at += kMTextChunk;
        }
        b.add(1, std::string_view(encoded).substr(at));
      }, [](MTextData& d, int code, std::string_view value, const TextCodec& codec, FieldReadState& state) {
        // The raw 3 chunks are joined, and the whole string is decoded only when the 1 arrives.
        if (code == 3) state.mtextChunks += value;
        else d.value = codec.decode(state.mtextChunks + std::string(value));
      }),
      Value<MTextData>(Kind::Text, 7, When::NotDefault, [](MTextData& d) -> FieldRef { return &d.style; }),
      Value<MTextData>(Kind::Point, 11, When::Always, [](MTextData& d) -> FieldRef { return &d.direction; }),
      // The rotation is read; the direction (11) written in its place says the same.
      Shown<MTextData>(Kind::Angle, 50, [](const MTextData&) { return false; },
                       [](MTextData& d) -> FieldRef { return &d.rotation; }),
  });
  return table;
}

// A LINE has only its two endpoints at 10 and 11; it has no normal row.
const FieldTable<LineData>& LineTable() {
  static const FieldTable<LineData> table({
      Marker<LineData>([](const LineData&) { return "AcDbLine"; }),
      Value<LineData>(Kind::Point, 10, When::Always, [](LineData& d) -> FieldRef { return &d.start; }),
      Value<LineData>(Kind::Point, 11, When::Always, [](LineData& d) -> FieldRef { return &d.end; }),
  });
  return table;
}

// The circle rows come first under AcDbCircle, then the two angles under AcDbArc, and both markers
// are written.
const FieldTable<ArcData>& ArcTable() {
  static const FieldTable<ArcData> table({
      Marker<ArcData>([](const ArcData&) { return "AcDbCircle"; }),
      Value<ArcData>(Kind::Point, 10, When::Always, [](ArcData& d) -> FieldRef { return &d.center; }),
      Value<ArcData>(Kind::Real, 40, When::Always, [](ArcData& d) -> FieldRef { return &d.radius; }),
      Value<ArcData>(Kind::Normal, 210, When::Always, [](ArcData& d) -> FieldRef { return &d.normal; }),
      Marker<ArcData>([](const ArcData&) { return "AcDbArc"; }),
      Value<ArcData>(Kind::Angle, 50, When::Always, [](ArcData& d) -> FieldRef { return &d.startAngle; }),
      Value<ArcData>(Kind::Angle, 51, When::Always, [](ArcData& d) -> FieldRef { return &d.endAngle; }),
  });
  return table;
}

// A CIRCLE uses the first half of the ARC layout, without the angles.
const FieldTable<CircleData>& CircleTable() {
  static const FieldTable<CircleData> table({
      Marker<CircleData>([](const CircleData&) { return "AcDbCircle"; }),
      Value<CircleData>(Kind::Point, 10, When::Always, [](CircleData& d) -> FieldRef { return &d.center; }),
      Value<CircleData>(Kind::Real, 40, When::Always, [](CircleData& d) -> FieldRef { return &d.radius; }),
      Value<CircleData>(Kind::Normal, 210, When::Always, [](CircleData& d) -> FieldRef { return &d.normal; }),
  });
  return table;
}

// LWPOLYLINE vertices: each 10 starts one, the 20, 40, 41 and 42 after it belong to it.
void ReadLwVertex(LwPolylineData& d, int code, std::string_view value, const TextCodec&, FieldReadState&) {
  // For example, the sequence 10, 20, 42, 10, 20 gives two vertices, the first with a bulge.
  const double number = toDouble(value);
  if (code == 10) {
    d.vertices.push_back(LwVertex{number});
    return;
  }
  // Groups that arrive before any 10 have no vertex to fill and are dropped; 90 is ignored because
  // the vertex count is rebuilt from the list.
  if (code == 90 || d.vertices.empty()) return;  // the count follows from the vertices
  LwVertex& last = d.vertices.back();
  if (code == 20) last.y = number;
  if (code == 40) last.startWidth = number;
  if (code == 41) last.endWidth = number;
  if (code == 42) last.bulge = number;
}

// Both Several rows read through ReadLwVertex; the count row claims only 90.
const FieldTable<LwPolylineData>& LwPolylineTable() {
  static const FieldTable<LwPolylineData> table({
      Marker<LwPolylineData>([](const LwPolylineData&) { return "AcDbPolyline"; }),
      Several<LwPolylineData>({90}, [](TagBuilder& b, const LwPolylineData& d, bool) {
        // The count is written from the vertex list, so it always matches the vertices that follow
        // it.
        b.integer(90, static_cast<int>(d.vertices.size()));
      }, &ReadLwVertex),
      Value<LwPolylineData>(Kind::Integer, 70, When::Always, [](LwPolylineData& d) -> FieldRef { return &d.flags; }),
      Value<LwPolylineData>(Kind::Real, 38, When::NotDefault, [](LwPolylineData& d) -> FieldRef { return &d.elevation; }),
      Value<LwPolylineData>(Kind::Real, 43, When::NotDefault,
                            [](LwPolylineData& d) -> FieldRef { return &d.constantWidth; }),
      Several<LwPolylineData>({10, 20, 40, 41, 42}, [](TagBuilder& b, const LwPolylineData& d, bool) {
        // Widths and bulges equal to 0.0 are left out, so a plain vertex takes only its 10 and 20.
        for (const LwVertex& v : d.vertices) {
          b.number(10, v.x);
          b.number(20, v.y);
          if (v.startWidth != 0.0) b.number(40, v.startWidth);
          if (v.endWidth != 0.0) b.number(41, v.endWidth);
          if (v.bulge != 0.0) b.number(42, v.bulge);
        }
      }, &ReadLwVertex),
      Value<LwPolylineData>(Kind::Normal, 210, When::Always, [](LwPolylineData& d) -> FieldRef { return &d.normal; }),
  });
  return table;
}

// Flag bit 8 picks the 3D marker; the elevation is held as a point at 10.
const FieldTable<PolylineData>& PolylineTable() {
  static const FieldTable<PolylineData> table({
      Marker<PolylineData>([](const PolylineData& d) { return (d.flags & 8) ? "AcDb3dPolyline" : "AcDb2dPolyline"; }),
      // 66: VERTEXes follow, always.
      Several<PolylineData>({66}, [](TagBuilder& b, const PolylineData&, bool) { b.integer(66, 1); },
                            [](PolylineData&, int, std::string_view, const TextCodec&, FieldReadState&) {}),
      Value<PolylineData>(Kind::Point, 10, When::Always, [](PolylineData& d) -> FieldRef { return &d.elevation; }),
      Value<PolylineData>(Kind::Integer, 70, When::Always, [](PolylineData& d) -> FieldRef { return &d.flags; }),
      Value<PolylineData>(Kind::Normal, 210, When::Always, [](PolylineData& d) -> FieldRef { return &d.normal; }),
  });
  return table;
}

// Each VERTEX writes two markers; flag bit 32 picks the 3D polyline vertex marker.
const FieldTable<VertexData>& VertexTable() {
  static const FieldTable<VertexData> table({
      Marker<VertexData>([](const VertexData&) { return "AcDbVertex"; }),
      Marker<VertexData>([](const VertexData& d) { return (d.flags & 32) ? "AcDb3dPolylineVertex" : "AcDb2dVertex"; }),
      Value<VertexData>(Kind::Point, 10, When::Always, [](VertexData& d) -> FieldRef { return &d.point; }),
      Value<VertexData>(Kind::Real, 42, When::NotDefault, [](VertexData& d) -> FieldRef { return &d.bulge; }),
      Value<VertexData>(Kind::Integer, 70, When::Always, [](VertexData& d) -> FieldRef { return &d.flags; }),
  });
  return table;
}

// A POINT models only its location at 10.
const FieldTable<PointData>& PointTable() {
  static const FieldTable<PointData> table({
      Marker<PointData>([](const PointData&) { return "AcDbPoint"; }),
      Value<PointData>(Kind::Point, 10, When::Always, [](PointData& d) -> FieldRef { return &d.point; }),
  });
  return table;
}

// The table of each modelled type; SEQEND and the types kept as tags have none.
template <class Data>
const auto* TableOf() {
  // Chosen at compile time; types with no table (SEQEND, OtherData) get a null pointer of their
  // own table type.
  if constexpr (std::is_same_v<Data, InsertData>) return &InsertTable();
  else if constexpr (std::is_same_v<Data, AttribData>) return &AttribTable();
  else if constexpr (std::is_same_v<Data, AttdefData>) return &AttdefTable();
  else if constexpr (std::is_same_v<Data, TextData>) return &TextTable();
  else if constexpr (std::is_same_v<Data, MTextData>) return &MTextTable();
  else if constexpr (std::is_same_v<Data, LineData>) return &LineTable();
  else if constexpr (std::is_same_v<Data, ArcData>) return &ArcTable();
  else if constexpr (std::is_same_v<Data, CircleData>) return &CircleTable();
  else if constexpr (std::is_same_v<Data, LwPolylineData>) return &LwPolylineTable();
  else if constexpr (std::is_same_v<Data, PolylineData>) return &PolylineTable();
  else if constexpr (std::is_same_v<Data, VertexData>) return &VertexTable();
  else if constexpr (std::is_same_v<Data, PointData>) return &PointTable();
  else return static_cast<const FieldTable<Data>*>(nullptr);
}

}  // namespace

// The type held in the data variant picks the table; a type with no table reads nothing.
void ReadEntityField(EntityData& data, int code, std::string_view value, const TextCodec& codec,
                     FieldReadState& state) {
  std::visit(
      [&](auto& typed) {
        using Data = std::decay_t<decltype(typed)>;
        if (const auto* table = TableOf<Data>()) table->Read(typed, code, value, codec, state);
      },
      data);
}

// If no normal group was read, nothing is stored; clearing the pointer lets the same state serve a
// later record.
void FinishEntityFields(FieldReadState& state) {
  if (state.normalField) *state.normalField = state.normal;
  state.normalField = nullptr;
}

// A type with no table writes no fields and reports only the common codes, so the merge keeps all
// its other groups from the source.
const CodeSet& WriteEntityFields(const EntityData& data, TagBuilder& builder, bool hasAttributes) {
  return std::visit(
      [&](const auto& typed) -> const CodeSet& {
        using Data = std::decay_t<decltype(typed)>;
        const auto* table = TableOf<Data>();
        if (!table) return kCommonCodes;
        table->Write(builder, typed, hasAttributes);
        return table->Modelled();
      },
      data);
}

}  // namespace cadhost::dxf
