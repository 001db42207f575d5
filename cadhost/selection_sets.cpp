/*
 * Runs the scripting layer's named selection sets over a host document. SelectionFilterCheck turns
 * a filter of group codes and values into a per-entity test and picks the one entry a lookup in
 * the selection index can start from. HostSelectionSet gathers ids through that check, from the
 * index's posting lists or R-tree or from a walk of the layouts, and appends them to its member
 * list, which it filters against erasure on each read. HostSelectionSets owns the sets by name;
 * removing or clearing marks a set deleted, so handles callers still hold fail on their next call.
 */
#include "cadhost/selection_sets.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "cadhost/document.h"
#include "cadhost/entity_objects.h"
#include "cadhost/errors.h"
#include "cadhost/geometry.h"
#include "cadhost/names.h"

namespace cadhost {

// ---- filter -----------------------------------------------------------------

SelectionFilterCheck::SelectionFilterCheck(const cad::SelectionFilter& filter, const Database& db)
    : db_(db), types_(filter.types), values_(filter.values) {
  // Group codes and values are paired by position, so the two lists must have the same length.
  if (types_.size() != values_.size())
    Fail("Invalid selection filter: " + std::to_string(types_.size()) + " group codes but " +
         std::to_string(values_.size()) + " values");
  // Ranks the entries a posting list can serve: block name 4, extended-data application 3, layer
  // 2, type 1. The highest wins and ties keep the first, so for {0 "LINE", 8 "WALLS"} best_
  // becomes 1 and the layer list is read.
  int bestRank = 0;
  for (std::size_t i = 0; i < types_.size(); ++i) {
    int rank = 0;
    switch (types_[i]) {
      case 2: rank = 4; break;
      case 1001: rank = 3; break;
      case 8: rank = 2; break;
      case 0: rank = 1; break;
      case 67: {
        const std::string& v = values_[i];
        // An empty value or "0" means model space and "1" paper space; anything else gives -2,
        // which fails.
        int space = v.empty() || v == "0" ? 0 : v == "1" ? 1 : -2;
        if (space == -2) Fail("Invalid selection filter: space (67) must be empty, 0 or 1, not \"" + v + "\"");
        // Two space entries that disagree let nothing through.
        space_ = (space_ == -1 || space_ == space) ? space : 2;
        // While space_ is -1 no space entry has been taken; a second entry that differs sets 2,
        // which Accepts rejects outright.
        break;
      }
      default:
        Fail("Invalid selection filter: group code " + std::to_string(types_[i]) +
             " is not supported (0, 2, 8, 67 and 1001 are)");
    }
    // Only a strictly higher rank replaces best_, which is how the first of equal entries is kept.
    if (rank > bestRank) {
      bestRank = rank;
      best_ = static_cast<int>(i);
    }
  }
}

bool SelectionFilterCheck::Accepts(EntityId id) const {
  const Entity& entity = db_.At(id);
  // Only live top-level entities count: erased ones, sub-entities with a parent and entities
  // without a container never pass.
  if (entity.erased || entity.parent || !entity.container) return false;
  const BlockDefinition& container = db_.Block(entity.container);
  if (!container.layout || container.erased) return false;
  bool model = entity.container == db_.ModelSpace();
  // space_ 2 comes from two disagreeing space entries; 0 keeps model space only and 1 paper space
  // only.
  if (space_ == 2 || (space_ == 0 && !model) || (space_ == 1 && model)) return false;
  // Every entry must match, so the entries combine as "and"; the space entry (67) was already
  // applied above.
  for (std::size_t i = 0; i < types_.size(); ++i) {
    const std::string& value = values_[i];
    switch (types_[i]) {
      case 0:
        if (!SameName(entity.type, value)) return false;
        break;
      case 2: {
        // A block-name entry passes only block references whose block name matches.
        const auto* insert = std::get_if<InsertData>(&entity.data);
        if (!insert || !SameName(insert->blockName, value)) return false;
        break;
      }
      case 8:
        if (!SameName(entity.layer, value)) return false;
        break;
      case 1001:
        // Passes when any one of the entity's extended-data records has a matching application
        // name.
        if (std::none_of(entity.xdata.begin(), entity.xdata.end(),
                         [&](const ExtendedData& x) { return SameName(x.application, value); }))
          return false;
        break;
      default: break;
    }
  }
  return true;
}

// ---- one set ----------------------------------------------------------------

class HostSelectionSet : public cad::SelectionSet {
 public:
  HostSelectionSet(std::weak_ptr<HostDocument> document, HostSelectionSets* owner, std::string name)
      : document_(std::move(document)), owner_(owner), name_(std::move(name)) {}

  std::string Name() const override {
    CheckLive();
    return name_;
  }
  // Count and Item both go through Live(), so erased members are neither counted nor reachable by
  // index.
  long Count() const override { return static_cast<long>(Live().size()); }
  cad::EntityPtr Item(long index) const override {
    const std::vector<EntityId>& live = Live();
    if (index < 0 || static_cast<std::size_t>(index) >= live.size()) Fail(kIndexOutOfRange);
    return MakeEntityObject(Document(), live[static_cast<std::size_t>(index)]);
  }

  void Select(cad::SelectMode mode, const cad::SelectionFilter& filter) override {
    auto document = Document();
    Drawing& drawing = document->drawing();
    SelectionFilterCheck check(filter, drawing.db());
    std::vector<EntityId> found;
    switch (mode) {
      case cad::SelectMode::All: found = SelectAll(drawing, check); break;
      case cad::SelectMode::Last: {
        EntityId last = drawing.LastEntity();
        // A Last selection yields at most one entity, and none if the drawing has no last entity
        // or the filter rejects it.
        if (last && check.Accepts(last)) found.push_back(last);
        break;
      }
      case cad::SelectMode::Previous:
        for (EntityId id : document->previousSelection())
          if (check.Accepts(id)) found.push_back(id);
        break;
      default:
        Fail("Invalid selection mode " + std::to_string(static_cast<int>(mode)) +
             " for Select (3 previous, 4 last, 5 all)");
    }
    Append(found);
    // The previous selection becomes the whole set after appending, not just what this call found.
    RememberAsPrevious();
  }

  void SelectByPolygon(cad::SelectMode mode, const std::vector<double>& points,
                       const cad::SelectionFilter& filter) override {
    auto document = Document();
    Drawing& drawing = document->drawing();
    // The mode is checked before the filter or the points are looked at.
    if (mode != cad::SelectMode::WindowPolygon && mode != cad::SelectMode::CrossingPolygon)
      Fail("Invalid selection mode " + std::to_string(static_cast<int>(mode)) +
           " for SelectByPolygon (6 window polygon, 7 crossing polygon)");
    SelectionFilterCheck check(filter, drawing.db());
    std::unique_ptr<SelectionArea> area;
    try {
      area = std::make_unique<SelectionArea>(points);
    } catch (const std::invalid_argument& error) {
      // The area's std::invalid_argument is turned into the host's own failure, with its message
      // kept.
      Fail(std::string("Invalid polygon: ") + error.what());
    }
    std::vector<EntityId> found;
    // Polygons are drawn in model space, so they select model-space entities.
    for (EntityId id : drawing.index().Meeting(area->Bounds())) {
      if (!check.Accepts(id) || drawing.db().At(id).container != drawing.db().ModelSpace()) continue;
      Outline outline = drawing.OutlineOf(id);
      bool take = mode == cad::SelectMode::WindowPolygon ? area->WhollyInside(outline)
                                                         : area->Touches(outline);
      if (take) found.push_back(id);
    }
    Append(found);
    RememberAsPrevious();
  }

  void AddItems(const std::vector<cad::EntityPtr>& items) override {
    auto document = Document();
    std::vector<EntityId> ids;
    for (const auto& item : items) {
      EntityId id = EntityIdOf(item, *document);
      // Every item is checked before any is appended, so one erased item leaves the set unchanged.
      if (document->drawing().db().At(id).erased) Fail(kObjectErased);
      ids.push_back(id);
    }
    Append(ids);
  }

  void Clear() override {
    CheckLive();
    ids_.clear();
    members_.clear();
    // membersMade_ is true with members_ empty, which matches the now empty ids_.
    membersMade_ = true;
    live_.valid = false;
  }

  void Erase() override {
    auto document = Document();
    Drawing& drawing = document->drawing();
    const std::vector<EntityId> live = Live();
    // All erasures form one undo step; if one throws, the step is cancelled and the set keeps its
    // members.
    drawing.journal().StartMark();
    try {
      drawing.db().VisitFetchingAhead(live, [&](EntityId id) { drawing.EraseEntity(id); });
    } catch (...) {
      drawing.journal().CancelMark();
      throw;
    }
    drawing.journal().EndMark();
    ids_.clear();
    members_.clear();
    membersMade_ = true;
    live_.valid = false;
  }

  void Delete() override {
    Document();
    deleted_ = true;
    // The collection drops its reference to this set; a set marked deleted fails every later call
    // through CheckLive.
    owner_->Remove(this);
  }

  bool Deleted() const { return deleted_; }
  void MarkDeleted() { deleted_ = true; }
  const std::string& name() const { return name_; }

 private:
  void CheckLive() const {
    if (deleted_) Fail("The selection set \"" + name_ + "\" was deleted");
  }
  std::shared_ptr<HostDocument> Document() const {
    CheckLive();
    auto document = document_.lock();
    if (!document || document->IsClosed()) Fail(kDrawingClosed);
    return document;
  }
  // The members still in the drawing; erased entities drop out of a set. The
  // list is kept until the set changes or an entity of the drawing is erased or
  // brought back, so walking a set item by item while the drawing grows costs
  // nothing extra per item.
  const std::vector<EntityId>& Live() const {
    auto document = Document();
    const Drawing& drawing = document->drawing();
    // Rebuilt when the set has changed or the drawing's erasure version differs from the one last
    // seen.
    if (!live_.valid || live_.erasureVersion != drawing.ErasureVersion()) {
      const Database& db = drawing.db();
      live_.ids.clear();
      // Members keep their order in ids_; only erased ones are left out.
      db.VisitFetchingAhead(ids_, [&](EntityId id) {
        if (!db.At(id).erased) live_.ids.push_back(id);
      });
      live_.erasureVersion = drawing.ErasureVersion();
      live_.valid = true;
    }
    return live_.ids;
  }
  void Append(const std::vector<EntityId>& found) {
    live_.valid = false;
    // The usual case, a selection made into an empty set, arrives in
    // increasing order and so without repeats: it is taken as it is, and the
    // member set is made only if something is added to it later.
    if (ids_.empty() && std::adjacent_find(found.begin(), found.end(), std::greater_equal<>()) == found.end()) {
      ids_ = found;
      membersMade_ = false;
      return;
    }
    // The lazily skipped member set is made from ids_ before anything is merged.
    if (!membersMade_) {
      members_.clear();
      for (EntityId id : ids_) members_.insert(id.value);
      membersMade_ = true;
    }
    // Room for a large addition at once; smaller ones grow the usual way.
    if (found.size() > ids_.size()) {
      members_.reserve(members_.size() + found.size());
      ids_.reserve(ids_.size() + found.size());
    }
    // Only ids not yet members are pushed, so ids_ keeps first-seen order without repeats.
    for (EntityId id : found)
      if (members_.insert(id.value).second) ids_.push_back(id);
  }
  // What a later "previous" selection gives back: the result of this set's
  // selection just made.
  void RememberAsPrevious() { Document()->previousSelection() = Live(); }

  // With a filter entry that has a posting list, only that list's candidates are checked;
  // otherwise every live entity of the chosen layouts is.
  static std::vector<EntityId> SelectAll(Drawing& drawing, const SelectionFilterCheck& check) {
    std::vector<EntityId> found;
    if (check.HasIndexedEntry()) {
      IndexKey key = IndexKey::Type;
      // Code 0 and any code not listed keep the Type key.
      switch (check.IndexedCode()) {
        case 2: key = IndexKey::BlockName; break;
        case 1001: key = IndexKey::XDataApp; break;
        case 8: key = IndexKey::Layer; break;
        default: break;
      }
      // The candidates lie all over a large drawing's records: each is fetched
      // a few ahead of its check, so that the checks wait on memory together.
      drawing.db().VisitFetchingAhead(drawing.index().Listed(key, check.IndexedValue()), [&](EntityId id) {
        // Listed may still give removed or re-keyed entities; Accepts checks each against the
        // drawing.
        if (check.Accepts(id)) found.push_back(id);
      });
      return found;
    }
    const Database& db = drawing.db();
    // Model space first, then the paper-space layouts.
    std::vector<BlockId> layouts;
    if (check.Space() != 1 && db.ModelSpace()) layouts.push_back(db.ModelSpace());
    // Paper-space layouts are blocks 1 to BlockCount() with the layout flag, model space excepted.
    if (check.Space() != 0)
      for (std::uint32_t b = 1; b <= db.BlockCount(); ++b)
        if (db.Block(BlockId{b}).layout && BlockId{b} != db.ModelSpace()) layouts.push_back(BlockId{b});
    for (BlockId layout : layouts)
      for (EntityId id : drawing.LiveEntities(layout))
        if (check.Accepts(id)) found.push_back(id);
    return found;
  }

  std::weak_ptr<HostDocument> document_;
  HostSelectionSets* owner_;
  std::string name_;
  std::vector<EntityId> ids_;
  // Empty and unused while membersMade_ is false; Append makes it from ids_ when it needs it.
  std::unordered_set<std::uint32_t> members_;  // the ids_, once membersMade_
  bool membersMade_ = true;
  struct LiveCache {
    bool valid = false;
    std::uint64_t erasureVersion = 0;
    std::vector<EntityId> ids;
  };
  // Mutable, because the const reads Count and Item refresh it.
  mutable LiveCache live_;
  bool deleted_ = false;
};

// ---- the collection -----------------------------------------------------------

HostSelectionSets::HostSelectionSets(std::weak_ptr<HostDocument> document)
    : document_(std::move(document)) {}

std::shared_ptr<HostDocument> HostSelectionSets::Document() const {
  auto document = document_.lock();
  if (!document || document->IsClosed()) Fail(kDrawingClosed);
  return document;
}

long HostSelectionSets::Count() const {
  Document();
  return static_cast<long>(sets_.size());
}

cad::SelectionSetPtr HostSelectionSets::Item(long index) const {
  Document();
  if (index < 0 || static_cast<std::size_t>(index) >= sets_.size()) Fail(kIndexOutOfRange);
  return sets_[static_cast<std::size_t>(index)];
}

cad::SelectionSetPtr HostSelectionSets::Item(const std::string& name) const {
  Document();
  for (const auto& set : sets_)
    if (SameName(set->name(), name)) return set;
  // Reached only when no set's name matches under SameName.
  Fail("There is no selection set named \"" + name + "\"");
}

cad::SelectionSetPtr HostSelectionSets::Add(const std::string& name) {
  Document();
  // Names are 1 to 255 characters long and unique under SameName.
  if (name.empty() || name.size() > 255) Fail("Invalid selection set name \"" + name + "\"");
  for (const auto& set : sets_)
    if (SameName(set->name(), name)) Fail("A selection set named \"" + name + "\" already exists");
  auto set = std::make_shared<HostSelectionSet>(document_, this, name);
  sets_.push_back(set);
  return set;
}

void HostSelectionSets::Remove(const HostSelectionSet* set) {
  // Compares raw pointers; the set that removes itself is released by the collection here.
  std::erase_if(sets_, [set](const auto& s) { return s.get() == set; });
}

void HostSelectionSets::Clear() {
  // Marked first, so handles still held elsewhere report deletion rather than act on a set the
  // collection no longer has.
  for (auto& set : sets_) set->MarkDeleted();
  sets_.clear();
}

}  // namespace cadhost
