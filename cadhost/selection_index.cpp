#include "cadhost/selection_index.h"

#include <algorithm>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "cadhost/names.h"

namespace cadhost {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using Point2 = bg::model::d2::point_xy<double>;
using Box2 = bg::model::box<Point2>;
using TreeValue = std::pair<Box2, std::uint32_t>;

namespace {
Box2 Flat(const Box3& box) {
  return {Point2{box.min.x, box.min.y}, Point2{box.max.x, box.max.y}};
}

// One posting list: appended in id order (kept sorted lazily when an undo
// brings back an older entity).
struct List {
  std::vector<EntityId> ids;
  bool sorted = true;
  void Add(EntityId id) {
    if (!ids.empty() && !(ids.back() < id)) sorted = false;
    ids.push_back(id);
  }
  const std::vector<EntityId>& Sorted() {
    if (!sorted) {
      std::sort(ids.begin(), ids.end());
      ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
      sorted = true;
    }
    return ids;
  }
};
}  // namespace

namespace {
// Values per entity id, in chunks that never move: a large drawing has
// millions of ids (attributes count too) and a single array of them would be
// copied again each time it grows.
template <class Value>
class ChunkedById {
 public:
  const Value* Find(EntityId id) const {
    const std::size_t chunk = id.value / kChunk;
    return chunk < chunks_.size() && chunks_[chunk] ? &chunks_[chunk][id.value % kChunk] : nullptr;
  }
  Value& Make(EntityId id) {
    const std::size_t chunk = id.value / kChunk;
    if (chunks_.size() <= chunk) chunks_.resize(chunk + 1);
    if (!chunks_[chunk]) chunks_[chunk] = std::make_unique<Value[]>(kChunk);
    return chunks_[chunk][id.value % kChunk];
  }
  template <class Visit>
  void ForEach(Visit visit) {
    for (std::size_t chunk = 0; chunk < chunks_.size(); ++chunk)
      if (chunks_[chunk])
        for (std::size_t i = 0; i < kChunk; ++i)
          visit(EntityId{static_cast<std::uint32_t>(chunk * kChunk + i)}, chunks_[chunk][i]);
  }

 private:
  static constexpr std::size_t kChunk = 4096;
  std::vector<std::unique_ptr<Value[]>> chunks_;
};

// What the index knows of one entity id. Two bytes: every id of a large
// drawing has one, and an index only ever selected by name, layer or type
// (a replace run) needs no box at all. The boxes of entities put in the
// R-tree are kept apart, made with the tree.
struct Slot {
  bool indexed = false;  // listed
  bool inTree = false;   // its box is in the tree, as kept in `boxes`
};
}  // namespace

struct SelectionIndex::Postings {
  std::unordered_map<std::string, List> lists[4];
  // The list each key last added to, by the value as given: entities made one
  // after another mostly share their type, layer and block name.
  struct LastList {
    std::string value;
    List* list = nullptr;
  };
  LastList last[4];
  List& For(IndexKey key, const std::string& value) {
    LastList& cached = last[static_cast<int>(key)];
    if (cached.list && cached.value == value) return *cached.list;
    // Lists are never taken out of the map, so the pointer stays good.
    List& list = lists[static_cast<int>(key)][FoldName(value)];
    cached.value = value;
    cached.list = &list;
    return list;
  }
  ChunkedById<Slot> slots;
  // The box each entity went into the R-tree with, which removing it needs.
  ChunkedById<Box2> boxes;
  std::vector<EntityId> none;
  std::size_t stale = 0;
};

// The R-tree is made at the first query of extents, packed from every
// indexed entity's box, and kept up to date from then on: a drawing that is
// only ever selected by name, layer or type (a replace run over all of model
// space) never pays for it.
struct SelectionIndex::Tree {
  bgi::rtree<TreeValue, bgi::quadratic<16>> rtree;
  bool made = false;
};

SelectionIndex::SelectionIndex(std::function<Box3(EntityId)> extentsOf)
    : extentsOf_(std::move(extentsOf)), postings_(std::make_unique<Postings>()), tree_(std::make_unique<Tree>()) {}

bool SelectionIndex::HasExtents() const { return tree_->made; }
SelectionIndex::~SelectionIndex() = default;

void SelectionIndex::AddPostings(const Entry& entry) {
  auto& p = *postings_;
  p.slots.Make(entry.id).indexed = true;
  p.For(IndexKey::Type, entry.type).Add(entry.id);
  p.For(IndexKey::Layer, entry.layer).Add(entry.id);
  if (!entry.blockName.empty()) p.For(IndexKey::BlockName, entry.blockName).Add(entry.id);
  for (const auto& app : entry.xdataApps) p.For(IndexKey::XDataApp, app).Add(entry.id);
}

void SelectionIndex::Insert(const Entry& entry) {
  if (Contains(entry.id)) Remove(entry.id);
  AddPostings(entry);
  if (tree_->made && !entry.extents.Empty()) {
    const Box2 box = Flat(entry.extents);
    postings_->boxes.Make(entry.id) = box;
    tree_->rtree.insert(TreeValue{box, entry.id.value});
    postings_->slots.Make(entry.id).inTree = true;
  }
}

void SelectionIndex::Remove(EntityId id) {
  auto& p = *postings_;
  if (!Contains(id)) return;
  Slot& slot = p.slots.Make(id);
  slot.indexed = false;
  if (slot.inTree) tree_->rtree.remove(TreeValue{p.boxes.Make(id), id.value});
  slot.inTree = false;
  ++p.stale;
}

bool SelectionIndex::Contains(EntityId id) const {
  const Slot* slot = postings_->slots.Find(id);
  return slot && slot->indexed;
}

const std::vector<EntityId>& SelectionIndex::Listed(IndexKey key, const std::string& value) {
  auto& lists = postings_->lists[static_cast<int>(key)];
  auto it = lists.find(FoldName(value));
  if (it == lists.end()) return postings_->none;
  List& list = it->second;
  // Drop entities no longer indexed once they are a good share of the list;
  // entities still indexed under another value are dropped by the caller's check.
  if (postings_->stale > 0 && list.ids.size() > 64) {
    std::size_t live = 0;
    for (EntityId id : list.ids) live += Contains(id) ? 1 : 0;
    if (live * 2 < list.ids.size())
      std::erase_if(list.ids, [this](EntityId id) { return !Contains(id); });
  }
  return list.Sorted();
}

std::vector<EntityId> SelectionIndex::Meeting(const Box3& box) {
  if (!tree_->made) {
    std::vector<TreeValue> values;
    postings_->slots.ForEach([&](EntityId id, Slot& slot) {
      if (!slot.indexed) return;
      const Box3 extents = extentsOf_(id);
      if (extents.Empty()) return;
      const Box2 box = Flat(extents);
      postings_->boxes.Make(id) = box;
      values.emplace_back(box, id.value);
      slot.inTree = true;
    });
    tree_->rtree = bgi::rtree<TreeValue, bgi::quadratic<16>>(values.begin(), values.end());
    tree_->made = true;
  }
  std::vector<TreeValue> found;
  tree_->rtree.query(bgi::intersects(Flat(box)), std::back_inserter(found));
  std::vector<EntityId> ids;
  ids.reserve(found.size());
  for (const auto& value : found) ids.push_back(EntityId{value.second});
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace cadhost
