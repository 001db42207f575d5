/*
 * Wraps entities of a HostDocument's drawing in objects of the cad interfaces, with the class
 * chosen by the alternative the entity's data holds, and maps such objects back to entity ids.
 * Each object holds only the document and an id: every member reads the entity again, refuses an
 * erased one, and writes through the drawing's ChangeEntity. A change that spans several entities,
 * such as scaling an owner with its attributes or vertices, or registering applications before
 * setting extended data, is wrapped in one journal mark, which is cancelled if a step throws.
 * Extended data is checked and split by application, and the same data set on many entities in a
 * row is split once and shared.
 */
#include "cadhost/entity_objects.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <new>

#include "cadhost/document.h"
#include "cadhost/errors.h"
#include "cadhost/names.h"

namespace cadhost {

namespace {

// What every entity object knows: its document and entity.
class EntityAccess {
 public:
  // Holding a share of the document keeps it alive for as long as any object made for it.
  EntityAccess(std::shared_ptr<HostDocument> document, EntityId id)
      : document_(std::move(document)), id_(id) {}
  virtual ~EntityAccess() = default;
  EntityId Id() const { return id_; }
  const HostDocument* DocumentPtr() const { return document_.get(); }

 protected:
  // The entity is looked up on every call, so an object can outlive the erasure of its entity, but
  // every member then fails with kObjectErased instead of using stale data.
  const cadhost::Entity& Read() const {
    const cadhost::Entity& entity = document_->drawing().db().At(id_);
    if (entity.erased) Fail(kObjectErased);
    return entity;
  }
  // Read runs only for its erased check, so a change to an erased entity fails before the drawing
  // is asked to apply it.
  void Change(const std::function<void(cadhost::Entity&)>& change) const {
    Read();
    document_->drawing().ChangeEntity(id_, change);
  }
  Drawing& drawing() const { return document_->drawing(); }
  const std::shared_ptr<HostDocument>& document() const { return document_; }

 private:
  std::shared_ptr<HostDocument> document_;
  EntityId id_;
};

// Moves p along the line from base by factor f on each axis. For example, p (3, 0, 0), base (1, 0,
// 0) and f 2 give (5, 0, 0); f 1 leaves p unchanged.
Point ScaleAbout(const Point& p, const Point& base, double f) {
  return {base.x + (p.x - base.x) * f, base.y + (p.y - base.y) * f, base.z + (p.z - base.z) * f};
}

// `base` is a world point; a planar entity's points are scaled about it in
// the entity's own plane (the plane's axes are unit and square, so scaling
// there is scaling in the world).
void ScaleText(TextFields& text, const Point& worldBase, double f) {
  // The text's points are stored in its plane's coordinates, so the world base is converted into
  // that plane before both points are scaled about it.
  const Point base = WcsToOcs(worldBase, text.normal);
  text.insertion = ScaleAbout(text.insertion, base, f);
  text.alignmentPoint = ScaleAbout(text.alignmentPoint, base, f);
  text.height *= f;
}

// Scales the typed geometry of one entity or sub-entity; false for a type the
// host keeps only as tags, whose geometry it cannot change.
bool ScaleData(EntityData& data, const Point& base, double f) {
  // Each overload scales one alternative in place. Inserts, arcs, circles and lightweight
  // polylines are scaled about the base converted into their own plane; the other alternatives use
  // the world base as given.
  struct Visitor {
    const Point& base;
    double f;
    // Only the reference's own fields change here. Its ATTRIB sub-entities are separate entities,
    // which ScaleEntity scales through the attributes list.
    bool operator()(InsertData& d) const {
      d.insertion = ScaleAbout(d.insertion, WcsToOcs(base, d.normal), f);
      d.xScale *= f;
      d.yScale *= f;
      d.zScale *= f;
      d.columnSpacing *= f;
      d.rowSpacing *= f;
      return true;
    }
    bool operator()(AttribData& d) const { return ScaleText(d.text, base, f), true; }
    bool operator()(AttdefData& d) const { return ScaleText(d.text, base, f), true; }
    bool operator()(TextData& d) const { return ScaleText(d.text, base, f), true; }
    bool operator()(MTextData& d) const {
      d.insertion = ScaleAbout(d.insertion, base, f);
      d.height *= f;
      d.referenceWidth *= f;
      return true;
    }
    bool operator()(LineData& d) const {
      d.start = ScaleAbout(d.start, base, f);
      d.end = ScaleAbout(d.end, base, f);
      return true;
    }
    bool operator()(ArcData& d) const {
      d.center = ScaleAbout(d.center, WcsToOcs(base, d.normal), f);
      d.radius *= f;
      return true;
    }
    bool operator()(CircleData& d) const {
      d.center = ScaleAbout(d.center, WcsToOcs(base, d.normal), f);
      d.radius *= f;
      return true;
    }
    bool operator()(LwPolylineData& d) const {
      const Point planeBase = WcsToOcs(base, d.normal);
      for (LwVertex& v : d.vertices) {
        // Each vertex is lifted to a 3D point at the polyline's elevation so that it can be scaled
        // about the in-plane base; only x and y are kept afterwards.
        Point p = ScaleAbout({v.x, v.y, d.elevation}, planeBase, f);
        v.x = p.x;
        v.y = p.y;
        v.startWidth *= f;
        v.endWidth *= f;
      }
      d.elevation = base.z + (d.elevation - base.z) * f;
      d.constantWidth *= f;
      return true;
    }
    // The POLYLINE itself stores only the elevation; ScaleEntity scales its VERTEX entities one by
    // one.
    bool operator()(PolylineData& d) const {
      d.elevation.z = base.z + (d.elevation.z - base.z) * f;
      return true;
    }
    bool operator()(VertexData& d) const {
      d.point = ScaleAbout(d.point, base, f);
      return true;
    }
    bool operator()(PointData& d) const {
      d.point = ScaleAbout(d.point, base, f);
      return true;
    }
    bool operator()(SeqEndData&) const { return true; }
    // Returning false lets ScaleEntity refuse the entity before anything is changed.
    bool operator()(OtherData&) const { return false; }
  };
  return std::visit(Visitor{base, f}, data);
}

// Keyed by alignment value, each entry gives the 72 and 73/74 pair used in TextFields. For
// example, 7 maps to (1, 3), which is centred horizontally and top vertically. No pair appears
// twice, so the map can be read in either direction.
const std::map<int, std::pair<int, int>>& AlignmentFields() {
  // Alignment value -> (72 horizontal, 73/74 vertical).
  static const std::map<int, std::pair<int, int>> fields{
      {0, {0, 0}},  {1, {1, 0}},  {2, {2, 0}},  {3, {3, 0}},  {4, {4, 0}},
      {5, {5, 0}},  {6, {0, 3}},  {7, {1, 3}},  {8, {2, 3}},  {9, {0, 2}},
      {10, {1, 2}}, {11, {2, 2}}, {12, {0, 1}}, {13, {1, 1}}, {14, {2, 1}}};
  return fields;
}

// Every member of an entity, for each entity class of the object model.
template <class Base>
class EntityObject : public Base, public EntityAccess {
 public:
  using EntityAccess::EntityAccess;

  std::string ObjectName() const override { return ObjectNameOf(Read()); }
  std::string Handle() const override { return HandleText(Read().handle); }
  std::string Layer() const override { return Read().layer; }
  // The name must match a layer record. The entity then stores the record's own name, so its
  // spelling follows the layer table rather than the caller's.
  void Layer(const std::string& name) override {
    const LayerRecord* layer = drawing().db().layers.FindRecord(name);
    if (!layer) Fail("Layer \"" + name + "\" does not exist in the drawing");
    std::string stored = layer->name;
    Change([&stored](cadhost::Entity& e) { e.layer = stored; });
  }
  int color() const override { return Read().color; }
  void color(int colorIndex) override {
    // Accepts 0 through 256 inclusive. A value such as -1 or 257 fails and leaves the entity
    // unchanged.
    if (colorIndex < 0 || colorIndex > 256) Fail("Invalid colour index " + std::to_string(colorIndex));
    Change([colorIndex](cadhost::Entity& e) { e.color = colorIndex; });
  }
  // Update has nothing to recompute; it only checks that the entity is not erased.
  void Update() override { Read(); }
  void GetBoundingBox(cad::Point3& minPoint, cad::Point3& maxPoint) const override {
    Read();
    // The extents come from the drawing. An entity whose box is empty fails instead of returning
    // meaningless corners.
    Box3 box = drawing().Extents(Id());
    if (box.Empty()) Fail("The " + ObjectNameOf(Read()) + " has no extents");
    minPoint = box.min;
    maxPoint = box.max;
  }
  void ScaleEntity(const cad::Point3& basePoint, double factor) override {
    const cadhost::Entity& entity = Read();
    // Written as !(factor > 0) so that NaN, which compares false with everything, is rejected
    // along with zero and negative factors.
    if (!(factor > 0) || !std::isfinite(factor)) Fail("Invalid scale factor");
    // A copy is scaled first only to learn whether the type can be scaled at all, so an OtherData
    // entity fails before any journal mark is opened.
    EntityData probe = entity.data;
    if (!ScaleData(probe, basePoint, factor))
      Fail("The host cannot scale an entity of type " + entity.type);
    // The part ids are copied out before the owner changes, so the loop below does not depend on
    // the entity reference across that change.
    std::vector<EntityId> parts;
    if (const auto* insert = std::get_if<InsertData>(&entity.data)) parts = insert->attributes;
    if (const auto* polyline = std::get_if<PolylineData>(&entity.data)) parts = polyline->vertices;
    Journal& journal = drawing().journal();
    // The mark groups the owner and all of its parts into one journal step. If any change throws,
    // CancelMark drops the step and the exception passes on to the caller.
    journal.StartMark();
    try {
      Change([&](cadhost::Entity& e) { ScaleData(e.data, basePoint, factor); });
      // Erased parts are left as they are; only live ones are scaled.
      for (EntityId part : parts)
        if (!drawing().db().At(part).erased)
          drawing().ChangeEntity(part, [&](cadhost::Entity& e) { ScaleData(e.data, basePoint, factor); });
    } catch (...) {
      journal.CancelMark();
      throw;
    }
    journal.EndMark();
  }
  // An empty appName returns every application's groups; otherwise only groups whose name SameName
  // matches are returned. Each group comes out as its 1001 item followed by its items, the same
  // shape SetXData accepts.
  cad::XData GetXData(const std::string& appName) const override {
    cad::XData result;
    for (const ExtendedData& x : Read().xdata) {
      if (!appName.empty() && !SameName(x.application, appName)) continue;
      result.push_back({1001, x.application});
      result.insert(result.end(), x.items.begin(), x.items.end());
    }
    return result;
  }
  void SetXData(const cad::XData& data) override {
    Read();
    // Data naming a layer (1003) is checked against the drawing every time.
    const bool namesLayer =
        std::any_of(data.begin(), data.end(), [](const cad::XDataItem& item) { return item.code == 1003; });
    // The document keeps the last data set and its split groups. A run that sets the same data on
    // many entities therefore checks and splits it only once, and every entity it reaches shares
    // those groups. Data containing a 1003 item neither uses the cache nor is stored in it.
    HostDocument::LastXData& last = document()->lastSetXData();
    std::shared_ptr<ExtendedDataList::Groups> split;
    if (!namesLayer && last.groups && last.data == data) {
      split = last.groups;
    } else {
      split = std::make_shared<ExtendedDataList::Groups>(SplitXData(data));
      if (!namesLayer) last = {data, split};
    }
    const ExtendedDataList::Groups& groups = *split;
    // Groups that only add to an entity without extended data: each of its
    // own application, none empty (an empty one removes its application's).
    bool onlyAdds = true;
    // onlyAdds turns false at the first empty group, or at the first application already seen
    // earlier in the list, and the loop stops there. For example, [A: items, B: items] stays true,
    // while [A: items, A: items] or [A: items, B: none] becomes false.
    for (auto group = groups.begin(); group != groups.end() && onlyAdds; ++group) {
      onlyAdds = !group->items.empty() && std::none_of(groups.begin(), group, [&](const ExtendedData& before) {
        return SameName(before.application, group->application);
      });
    }
    // Two small captures: the change then fits in the function it is passed
    // as, which allocates for anything larger.
    auto change = [&split, onlyAdds](cadhost::Entity& e) {
      const ExtendedDataList::Groups& groups = *split;
      // An entity without extended data takes the groups as they are, shared
      // with the others given the same data (a run stamps every new reference).
      if (e.xdata.empty() && onlyAdds) {
        // The list takes a share of split rather than a copy. Because the document's cache or
        // other entities may hold the same groups, ExtendedDataList copies them before any later
        // edit.
        e.xdata = ExtendedDataList(split);
        return;
      }
      // Otherwise each group is merged with the entity's own list. An empty group erases the
      // matching application, a matching group has its items replaced, and an unmatched one is
      // appended. Applications not named in the data are kept.
      for (const ExtendedData& group : groups) {
        auto it = std::find_if(e.xdata.begin(), e.xdata.end(), [&](const ExtendedData& x) {
          return SameName(x.application, group.application);
        });
        if (group.items.empty()) {
          // erase and push_back go through ExtendedDataList, which copies shared groups first, so
          // other entities sharing them are not altered.
          if (it != e.xdata.end()) e.xdata.erase(it);
        } else if (it != e.xdata.end()) {
          it->items = group.items;
        } else {
          e.xdata.push_back(group);
        }
      }
    };
    // With every application registered already the change is a single step
    // of its own; a mark around it would only make the journal keep a copy of
    // a reference just made.
    const bool registers = std::any_of(groups.begin(), groups.end(), [&](const ExtendedData& group) {
      // If any application is missing from the appIds table, the change has to register it, and
      // that needs the mark below.
      return !drawing().db().appIds.Find(group.application);
    });
    if (!registers) return Change(change);
    Journal& journal = drawing().journal();
    journal.StartMark();
    try {
      // Every group's application is passed to RegisterApplication. The registrations and the
      // change then form one journal step, which CancelMark drops if any of them throws.
      for (const ExtendedData& group : groups) drawing().RegisterApplication(group.application);
      Change(change);
    } catch (...) {
      journal.CancelMark();
      throw;
    }
    journal.EndMark();
  }
  void Delete() override {
    Read();
    // The erase goes through the drawing. This object remains, but its later calls fail the erased
    // check in Read.
    drawing().EraseEntity(Id());
  }

 protected:
  // Checks extended data item by item and splits it by application.
  std::vector<ExtendedData> SplitXData(const cad::XData& data) const {
    // The data must open with a 1001 item, so groups.back() below always has a group to add to.
    if (data.empty() || data.front().code != 1001)
      Fail("Extended data must begin with a 1001 application name");
    std::vector<ExtendedData> groups;
    for (const cad::XDataItem& item : data) {
      auto bad = [&item](const std::string& why) {
        Fail("Invalid extended data item " + std::to_string(item.code) + ": " + why);
      };
      const int code = item.code;
      // Each 1001 item starts a new group. A name that is not text, or that CheckSymbolName
      // rejects, fails.
      if (code == 1001) {
        const auto* name = std::get_if<std::string>(&item.value);
        if (!name) bad("the application name must be text");
        CheckSymbolName(*name, "application");
        groups.push_back({*name, {}});
        continue;
      }
      // Codes are classed by range: 1000–1005 text, 1010–1013 points, 1040–1042 numbers, and 1070
      // and 1071 integers. Any other code, such as 1020 or 1060, is rejected, and each value's
      // type must match its class.
      bool text = code >= 1000 && code <= 1005;
      bool point = code >= 1010 && code <= 1013;
      bool real = code >= 1040 && code <= 1042;
      bool integer = code == 1070 || code == 1071;
      if (!text && !point && !real && !integer) bad("unknown group code");
      if (text && !std::holds_alternative<std::string>(item.value)) bad("the value must be text");
      if (point && !std::holds_alternative<cad::Point3>(item.value)) bad("the value must be a point");
      if (real && !std::holds_alternative<double>(item.value)) bad("the value must be a number");
      if (integer && !std::holds_alternative<std::int32_t>(item.value))
        bad("the value must be an integer");
      if (code == 1070) {
        auto v = std::get<std::int32_t>(item.value);
        // 1070 holds a 16-bit integer, so a value such as 40000 fails even though it fits the
        // 32-bit alternative.
        if (v < -32768 || v > 32767) bad("the value does not fit 16 bits");
      }
      if (code == 1003) {
        // A layer named in extended data must exist.
        if (!drawing().db().layers.FindRecord(std::get<std::string>(item.value)))
          bad("no layer \"" + std::get<std::string>(item.value) + "\"");
      }
      // Items are added to the group of the latest 1001, in the order given.
      groups.back().items.push_back(item);
    }
    return groups;
  }
};

// Holds the members shared by TEXT, ATTRIB and ATTDEF objects. Points are stored in the text's
// plane and returned in world coordinates by converting them with the text's normal.
template <class Base>
class TextObject : public EntityObject<Base> {
 public:
  using EntityObject<Base>::EntityObject;

  cad::Point3 InsertionPoint() const override {
    const TextFields& t = Fields(this->Read());
    return OcsToWcs(t.insertion, t.normal);
  }
  double Height() const override { return Fields(this->Read()).height; }
  int Alignment() const override {
    const TextFields& t = Fields(this->Read());
    // The map is walked in key order, and the first key whose pair matches is returned. A pair
    // found in no entry, such as (4, 2), reads as kAlignmentLeft.
    for (const auto& [value, fields] : AlignmentFields())
      if (fields.first == t.horizontal && fields.second == t.vertical) return value;
    return cad::kAlignmentLeft;
  }
  void Alignment(int alignment) override {
    auto it = AlignmentFields().find(alignment);
    if (it == AlignmentFields().end()) Fail("Invalid alignment " + std::to_string(alignment));
    auto [horizontal, vertical] = it->second;
    ChangeText([horizontal, vertical](TextFields& t) {
      // This is tested before the new pair is stored, because after that the old alignment is
      // lost.
      bool wasLeft = t.horizontal == 0 && t.vertical == 0;
      // A text leaving left alignment keeps its place: its alignment point
      // starts where its insertion point is.
      if (wasLeft) t.alignmentPoint = t.insertion;
      t.horizontal = horizontal;
      t.vertical = vertical;
      // Settle recomputes the insertion point from the new alignment and the current alignment
      // point.
      Settle(t);
    });
  }
  double Rotation() const override { return Fields(this->Read()).rotation; }
  void Rotation(double radians) override {
    // Only finite angles are stored; infinity or NaN fails.
    if (!std::isfinite(radians)) Fail("Invalid rotation");
    ChangeText([radians](TextFields& t) {
      t.rotation = radians;
      Settle(t);
    });
  }
  cad::Point3 TextAlignmentPoint() const override {
    const TextFields& t = Fields(this->Read());
    return OcsToWcs(t.alignmentPoint, t.normal);
  }
  void TextAlignmentPoint(const cad::Point3& point) override {
    ChangeText([point](TextFields& t) {
      // The world point is converted into the text's plane before it is stored.
      t.alignmentPoint = WcsToOcs(point, t.normal);
      Settle(t);
    });
  }
  std::string TextString() const override { return Fields(this->Read()).value; }
  void TextString(const std::string& text) override {
    ChangeText([&text](TextFields& t) {
      t.value = text;
      Settle(t);
    });
  }

 protected:
  // Picks the TextFields of whichever of TEXT, ATTRIB or ATTDEF the entity holds. Any other
  // alternative makes std::get throw std::bad_variant_access.
  static const TextFields& Fields(const cadhost::Entity& entity) {
    if (const auto* d = std::get_if<TextData>(&entity.data)) return d->text;
    if (const auto* d = std::get_if<AttribData>(&entity.data)) return d->text;
    return std::get<AttdefData>(entity.data).text;
  }
  static TextFields& Fields(cadhost::Entity& entity) {
    if (auto* d = std::get_if<TextData>(&entity.data)) return d->text;
    if (auto* d = std::get_if<AttribData>(&entity.data)) return d->text;
    return std::get<AttdefData>(entity.data).text;
  }
  // A text that is not left aligned is placed by its alignment point; its
  // insertion point (10) follows, as the lower left of its extents.
  static void Settle(TextFields& t) {
    bool left = t.horizontal == 0 && t.vertical == 0;
    // Left, aligned (3) and fit (5) texts keep their insertion point. Every other alignment moves
    // it to the first corner TextCorners gives.
    if (!left && t.horizontal != 3 && t.horizontal != 5) t.insertion = TextCorners(t)[0];
  }
  void ChangeText(const std::function<void(TextFields&)>& change) {
    // The edit reaches the text's fields through Change, so it gets the same erased check as every
    // other change.
    this->Change([&change](cadhost::Entity& e) { change(Fields(e)); });
  }
};

class TextEntity : public TextObject<cad::Text> {
 public:
  using TextObject::TextObject;
};

class AttributeReferenceEntity : public TextObject<cad::AttributeReference> {
 public:
  using TextObject::TextObject;
  std::string TagString() const override { return std::get<AttribData>(Read().data).tag; }
};

// The attribute objects handed out for one block reference, made in one
// allocation: a run asks for the attributes of every reference it replaces
// and of each new one, a few each, and an allocation per object was a fifth
// of the cost of carrying their values over.
class AttributeObjects {
 public:
  // Eight objects fit in the block. GetAttributes uses it only for references with at most this
  // many attribute ids, and skipping erased ids leaves even fewer.
  static constexpr std::size_t kHeld = 8;
  AttributeObjects() = default;
  AttributeObjects(const AttributeObjects&) = delete;
  AttributeObjects& operator=(const AttributeObjects&) = delete;
  ~AttributeObjects() {
    // Only the count_ objects built by Add are destroyed, in reverse order of construction.
    for (std::size_t i = count_; i-- > 0;) std::destroy_at(At(i));
  }
  // Room for kHeld objects: the caller asks for no more.
  AttributeReferenceEntity& Add(const std::shared_ptr<HostDocument>& document, EntityId id) {
    // Each object is built in place in the next free slot of storage_. count_ rises only after the
    // constructor returns, so if the constructor throws, the count still matches the objects
    // actually built.
    auto* made = ::new (static_cast<void*>(storage_ + count_ * sizeof(AttributeReferenceEntity)))
        AttributeReferenceEntity(document, id);
    ++count_;
    return *made;
  }

 private:
  AttributeReferenceEntity* At(std::size_t i) {
    // std::launder is needed to reach an object built in place in the byte array through a pointer
    // cast from that array.
    return std::launder(reinterpret_cast<AttributeReferenceEntity*>(storage_ + i * sizeof(AttributeReferenceEntity)));
  }
  // Raw bytes aligned for the type; no object exists in a slot until Add builds one.
  alignas(AttributeReferenceEntity) std::byte storage_[kHeld * sizeof(AttributeReferenceEntity)];
  std::size_t count_ = 0;
};

class AttributeDefinitionEntity : public TextObject<cad::AttributeDefinition> {
 public:
  using TextObject::TextObject;
  std::string TagString() const override { return std::get<AttdefData>(Read().data).tag; }
  std::string PromptString() const override { return std::get<AttdefData>(Read().data).prompt; }
  // Keeps the low four bits of flags 70; for example, flags 17 give 1.
  int Mode() const override { return std::get<AttdefData>(Read().data).flags & 15; }
};

class BlockReferenceEntity : public EntityObject<cad::BlockReference> {
 public:
  using EntityObject::EntityObject;
  // The insertion is stored in the reference's plane and returned in world coordinates.
  cad::Point3 InsertionPoint() const override { return OcsToWcs(Data().insertion, Data().normal); }
  cad::Point3 Normal() const override { return Data().normal; }
  void Normal(const cad::Point3& normal) override {
    // The given normal is scaled to unit length, so (0, 0, 2) becomes (0, 0, 1). A length that is
    // not finite or is below 1e-12 fails.
    const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    if (!std::isfinite(length) || length < 1e-12) Fail("Invalid normal");
    const Point unit{normal.x / length, normal.y / length, normal.z / length};
    const Point oldInsertion = Data().insertion;
    const std::vector<EntityId> attributes = Data().attributes;
    // The old insertion is taken to world coordinates with the old normal and then into the new
    // plane, so the reference stays at the same world point.
    const Point placed = WcsToOcs(OcsToWcs(oldInsertion, Data().normal), unit);
    // The attributes keep their places relative to the reference in its plane.
    for (EntityId id : attributes) {
      if (drawing().db().At(id).erased) continue;
      // Each attribute's points shift by the difference between the new and old stored insertion,
      // and the attribute takes the new normal.
      drawing().ChangeEntity(id, [&](cadhost::Entity& e) {
        if (auto* attrib = std::get_if<AttribData>(&e.data)) MoveIntoPlane(attrib->text, oldInsertion, placed, unit);
      });
    }
    Change([&](cadhost::Entity& e) {
      auto& d = std::get<InsertData>(e.data);
      d.normal = unit;
      d.insertion = placed;
    });
  }
  std::string Name() const override {
    const std::string& name = Data().blockName;
    // A name the block table knows is returned in the table's spelling; an unknown name is
    // returned as the reference stores it.
    BlockId block = drawing().db().FindBlock(name);
    return block ? drawing().db().Block(block).name : name;
  }
  double Rotation() const override { return Data().rotation; }
  double XScaleFactor() const override { return Data().xScale; }
  double YScaleFactor() const override { return Data().yScale; }
  double ZScaleFactor() const override { return Data().zScale; }
  // True only when at least one attribute id is still live. A reference whose attributes are all
  // erased reports none.
  bool HasAttributes() const override {
    const Database& db = drawing().db();
    const auto& attributes = Data().attributes;
    return std::any_of(attributes.begin(), attributes.end(), [&](EntityId id) { return !db.At(id).erased; });
  }
  // Asked twice for every reference a replace run makes (the old one's
  // values, the new one's to fill): one list, made once.
  std::vector<cad::AttributeReferencePtr> GetAttributes() const override {
    const std::vector<EntityId>& attributes = Data().attributes;
    std::vector<cad::AttributeReferencePtr> result;
    result.reserve(attributes.size());
    // Up to kHeld ids share one AttributeObjects block. Longer lists fall back to one allocation
    // per object below.
    if (attributes.size() <= AttributeObjects::kHeld) {
      // One allocation for the objects of all of them, each kept alive by the others' share.
      auto objects = std::make_shared<AttributeObjects>();
      for (EntityId id : attributes)
        if (!drawing().db().At(id).erased) result.emplace_back(objects, &objects->Add(document(), id));
      return result;
    }
    for (EntityId id : attributes)
      if (!drawing().db().At(id).erased) result.push_back(std::make_shared<AttributeReferenceEntity>(document(), id));
    return result;
  }

 private:
  // Reads the entity on every call, so an erased reference fails here. std::get throws
  // std::bad_variant_access if the entity holds no InsertData.
  const InsertData& Data() const { return std::get<InsertData>(Read().data); }
  // A text at the same offset from `to` as it had from `from`, in the plane of `normal`.
  static void MoveIntoPlane(TextFields& t, const Point& from, const Point& to, const Point& normal) {
    // Adds the difference to − from to each point. For example, from (1, 0, 0) and to (3, 2, 0)
    // move (2, 0, 0) to (4, 2, 0).
    auto move = [&](const Point& p) { return Point{p.x - from.x + to.x, p.y - from.y + to.y, p.z - from.z + to.z}; };
    t.insertion = move(t.insertion);
    t.alignmentPoint = move(t.alignmentPoint);
    t.normal = normal;
  }
};

class PolylineEntity : public EntityObject<cad::Polyline> {
 public:
  using EntityObject::EntityObject;
  bool Closed() const override {
    const cadhost::Entity& e = Read();
    // Bit 1 of flags 70 marks a closed polyline in both the lightweight and the heavy form.
    if (const auto* lw = std::get_if<LwPolylineData>(&e.data)) return (lw->flags & 1) != 0;
    return (std::get<PolylineData>(e.data).flags & 1) != 0;
  }
  std::vector<double> Coordinates() const override {
    const cadhost::Entity& e = Read();
    std::vector<double> values;
    // A lightweight polyline yields two numbers per vertex: world x and y of the vertex, lifted to
    // the elevation and converted with the normal. The world z is dropped.
    if (const auto* lw = std::get_if<LwPolylineData>(&e.data)) {
      for (const LwVertex& v : lw->vertices) {
        const Point world = OcsToWcs({v.x, v.y, lw->elevation}, lw->normal);
        values.insert(values.end(), {world.x, world.y});
      }
      return values;
    }
    const auto& polyline = std::get<PolylineData>(e.data);
    // A heavy polyline yields three numbers per live vertex. 3D vertices are used as stored; 2D
    // vertices are placed at the polyline's elevation and converted from its plane.
    bool is3d = (polyline.flags & 8) != 0;
    for (EntityId id : polyline.vertices) {
      const cadhost::Entity& vertex = drawing().db().At(id);
      if (vertex.erased) continue;
      const Point& p = std::get<VertexData>(vertex.data).point;
      const Point world = is3d ? p : OcsToWcs({p.x, p.y, polyline.elevation.z}, polyline.normal);
      values.insert(values.end(), {world.x, world.y, world.z});
    }
    return values;
  }
};

class MTextEntity : public EntityObject<cad::Entity> {
 public:
  using EntityObject::EntityObject;
  std::string TextString() const override { return std::get<MTextData>(Read().data).value; }
  void TextString(const std::string& text) override {
    // Setting the string replaces the whole joined value.
    Change([&text](cadhost::Entity& e) { std::get<MTextData>(e.data).value = text; });
  }
};

// Every type without a class of its own gets only the common entity members.
class PlainEntity : public EntityObject<cad::Entity> {
 public:
  using EntityObject::EntityObject;
};

}  // namespace

// Returns the class name reported for an entity, chosen by the alternative its data holds. Types
// kept as OtherData are named from their DXF type name.
std::string ObjectNameOf(const cadhost::Entity& entity) {
  struct Visitor {
    const cadhost::Entity& entity;
    std::string operator()(const InsertData&) const { return "AcDbBlockReference"; }
    std::string operator()(const AttribData&) const { return "AcDbAttribute"; }
    std::string operator()(const AttdefData&) const { return "AcDbAttributeDefinition"; }
    std::string operator()(const TextData&) const { return "AcDbText"; }
    std::string operator()(const MTextData&) const { return "AcDbMText"; }
    std::string operator()(const LineData&) const { return "AcDbLine"; }
    std::string operator()(const ArcData&) const { return "AcDbArc"; }
    std::string operator()(const CircleData&) const { return "AcDbCircle"; }
    std::string operator()(const LwPolylineData&) const { return "AcDbPolyline"; }
    std::string operator()(const PolylineData& p) const {
      // Flag 8 is tested first, so a 3D polyline is named as such even with mesh bits set. For
      // example, flags 9 give AcDb3dPolyline, 16 or 64 give AcDbPolygonMesh, and 0 or 1 give
      // AcDb2dPolyline.
      if (p.flags & 8) return "AcDb3dPolyline";
      if (p.flags & (16 | 64)) return "AcDbPolygonMesh";
      return "AcDb2dPolyline";
    }
    std::string operator()(const VertexData&) const { return "AcDbVertex"; }
    std::string operator()(const PointData&) const { return "AcDbPoint"; }
    std::string operator()(const SeqEndData&) const { return "AcDbSequenceEnd"; }
    std::string operator()(const OtherData&) const {
      static const std::map<std::string, std::string> known{
          {"ELLIPSE", "AcDbEllipse"},     {"SPLINE", "AcDbSpline"},   {"HATCH", "AcDbHatch"},
          {"DIMENSION", "AcDbDimension"}, {"SOLID", "AcDbSolid"},     {"3DFACE", "AcDbFace"},
          {"LEADER", "AcDbLeader"},       {"VIEWPORT", "AcDbViewport"}, {"RAY", "AcDbRay"},
          {"XLINE", "AcDbXline"},         {"TRACE", "AcDbTrace"},     {"IMAGE", "AcDbRasterImage"},
          {"MLINE", "AcDbMline"},         {"WIPEOUT", "AcDbWipeout"}, {"TOLERANCE", "AcDbFcf"}};
      auto it = known.find(entity.type);
      // A type listed in the table gets its listed name.
      if (it != known.end()) return it->second;
      // Other types: "AcDb" and the type name with only its first letter capital.
      std::string name = FoldName(entity.type);
      // Subtracting 32 turns an ASCII lowercase letter into its capital, so 'a' (97) becomes 'A'
      // (65).
      if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 32);
      return "AcDb" + name;
    }
  };
  return std::visit(Visitor{entity}, entity.data);
}

// Fails with kObjectErased on an erased entity, then picks the object class from the data's
// alternative. Lines, arcs, circles, points, vertices, sequence ends and kept-as-tags types all
// become PlainEntity.
cad::EntityPtr MakeEntityObject(const std::shared_ptr<HostDocument>& document, EntityId id) {
  const cadhost::Entity& entity = document->drawing().db().At(id);
  if (entity.erased) Fail(kObjectErased);
  if (std::holds_alternative<InsertData>(entity.data))
    return std::make_shared<BlockReferenceEntity>(document, id);
  if (std::holds_alternative<TextData>(entity.data)) return std::make_shared<TextEntity>(document, id);
  if (std::holds_alternative<AttribData>(entity.data))
    return std::make_shared<AttributeReferenceEntity>(document, id);
  if (std::holds_alternative<AttdefData>(entity.data))
    return std::make_shared<AttributeDefinitionEntity>(document, id);
  if (std::holds_alternative<LwPolylineData>(entity.data) ||
      std::holds_alternative<PolylineData>(entity.data))
    return std::make_shared<PolylineEntity>(document, id);
  if (std::holds_alternative<MTextData>(entity.data))
    return std::make_shared<MTextEntity>(document, id);
  return std::make_shared<PlainEntity>(document, id);
}

EntityId EntityIdOf(const cad::EntityPtr& entity, const HostDocument& document) {
  if (!entity) Fail("Object variable not set");
  // EntityAccess lives in an unnamed namespace, so only objects made in this file pass the cast;
  // other implementations of the interface fail it. The document pointer comparison then rejects
  // objects belonging to another drawing.
  const auto* access = dynamic_cast<const EntityAccess*>(entity.get());
  if (!access || access->DocumentPtr() != &document)
    Fail("The object does not belong to this drawing");
  return access->Id();
}

}  // namespace cadhost
