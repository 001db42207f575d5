/*
 * Implements the drawing's editing operations. Each one changes the database, records a way to
 * undo it in the journal, bumps `version_` through Touch, and queues index updates. The selection
 * index is built only when index() is first called. After that, changes just queue entity ids
 * through Reindex, and FlushReindex applies them whenever index() returns the index or
 * BlockContentChanged searches it. Block boxes are cached in `blockBoxes_`, and the whole cache is
 * dropped whenever any block's content changes, because a reference's box depends on nested
 * blocks.
 */
#include "cadhost/drawing.h"

#include <cmath>
#include <set>
#include <span>

#include "cadhost/names.h"

namespace cadhost {

Drawing::Drawing(std::unique_ptr<Database> database) : db_(std::move(database)) {}

// ---- entities -------------------------------------------------------------

EntityId Drawing::AddEntity(BlockId container, Entity&& entity) {
  entity.modified = true;
  // The entity takes its paper-space flag from its container block, not from the caller's value.
  entity.paperSpace = db_->Block(container).paperSpace;
  EntityId id = db_->AddEntity(container, std::move(entity));
  Touch();
  // An entity in a layout is indexed itself. An entity in any other block is block content, so the
  // references showing that block must be refreshed instead.
  if (db_->Block(container).layout)
    Reindex(id);
  else
    BlockContentChanged(container);
  journal_.Record(EntityChange{EntityChange::Kind::Added, id, nullptr});
  return id;
}

EntityId Drawing::AddSubEntity(EntityId parent, Entity&& entity) {
  entity.modified = true;
  EntityId id = db_->AddSubEntity(parent, std::move(entity));
  Touch();
  // Sub-entities are never indexed (Indexable rejects any entity with a parent), but the parent's
  // box includes its attributes, so the parent is reindexed.
  Reindex(parent);
  journal_.Record(EntityChange{EntityChange::Kind::Added, id, nullptr});
  return id;
}

void Drawing::ChangeEntity(EntityId id, const std::function<void(Entity&)>& change) {
  Entity& entity = db_->At(id);
  if (journal_.MadeInInnermostMark(id)) {
    // A run's new reference gets its layer, stamp and values this way: no
    // copy of the state before is needed, as undoing takes the entity away.
    change(entity);
    entity.modified = true;
    EntityChanged(id);
    journal_.NoteUnrecordedChange();
    return;
  }
  // The whole record is copied before `change` runs; the Replaced record keeps this copy as the
  // state to return to.
  auto before = std::make_unique<Entity>(entity);
  change(entity);
  entity.modified = true;
  EntityChanged(id);
  journal_.Record(EntityChange{EntityChange::Kind::Replaced, id, std::move(before)});
}

void Drawing::SwapEntityState(EntityId id, Entity& other) {
  // A swap serves both undo and redo: afterwards `other` holds the state that was just replaced,
  // ready for the opposite step.
  std::swap(db_->At(id), other);
  EntityChanged(id);
}

void Drawing::EntityChanged(EntityId id) {
  Touch();
  // A change to an attribute reindexes its INSERT, since only top-level entities have index
  // entries.
  EntityId top = TopLevel(id);
  Reindex(top);
  BlockId container = db_->At(top).container;
  // Sub-entities reach a container only through their top-level entity; content of a non-layout
  // block changes every reference to that block.
  if (container && !db_->Block(container).layout) BlockContentChanged(container);
}

void Drawing::EraseEntity(EntityId id) {
  // An entity that is already erased records nothing, so erasing it twice leaves a single journal
  // entry.
  if (db_->At(id).erased) return;
  SetEntityErased(id, true);
  journal_.Record(EntityChange{EntityChange::Kind::Erased, id, nullptr});
}

void Drawing::SetEntityErased(EntityId id, bool erased) {
  db_->SetEntityErased(id, erased);
  Touch();
  ++erasureVersion_;
  EntityChanged(id);
}

EntityId Drawing::TopLevel(EntityId id) const {
  const Entity& entity = db_->At(id);
  // Only one level is followed; a parent's own parent is not looked up.
  return entity.parent ? entity.parent : id;
}

EntityId Drawing::LastEntity() const {
  // Walks ids from EntityCount down to 1 and skips erased entities, entities without a container,
  // and entities whose container is not a live layout. It returns the default id when nothing
  // qualifies.
  for (std::uint32_t value = db_->EntityCount(); value > 0; --value) {
    const Entity& entity = db_->At(EntityId{value});
    if (!entity.erased && entity.container && db_->Block(entity.container).layout &&
        !db_->Block(entity.container).erased)
      return EntityId{value};
  }
  return {};
}

const std::vector<EntityId>& Drawing::LiveEntities(BlockId block) {
  LiveList& list = liveLists_[block.value];
  // Rebuilt only when `version_` has moved since the last build. Since any Touch moves it, one
  // change anywhere makes the next request for each block rebuild its list.
  if (list.version != version_) {
    list.ids.clear();
    for (EntityId id : db_->Block(block).entities)
      if (!db_->At(id).erased) list.ids.push_back(id);
    list.version = version_;
  }
  return list.ids;
}

// ---- tables, blocks, header -------------------------------------------------

std::uint32_t Drawing::AddLayer(LayerRecord layer) {
  // A handle of 0 means none was given, so a fresh one is drawn.
  if (layer.handle == 0) layer.handle = db_->NewHandle();
  layer.owner = db_->layers.head.handle;
  layer.modified = true;
  auto index = db_->layers.Add(std::move(layer));
  // Undo marks the row erased rather than removing it, so `index` stays valid when redo brings the
  // row back.
  journal_.Record({[this, index] { db_->layers.SetErased(index, true); },
                   [this, index] { db_->layers.SetErased(index, false); }});
  return index;
}

std::uint32_t Drawing::AddUcs(UcsRecord ucs) {
  if (ucs.handle == 0) ucs.handle = db_->NewHandle();
  ucs.owner = db_->ucss.head.handle;
  ucs.modified = true;
  auto index = db_->ucss.Add(std::move(ucs));
  journal_.Record({[this, index] { db_->ucss.SetErased(index, true); },
                   [this, index] { db_->ucss.SetErased(index, false); }});
  return index;
}

void Drawing::ChangeUcs(std::uint32_t index, const std::function<void(UcsRecord&)>& change) {
  UcsRecord before = db_->ucss.At(index);
  change(db_->ucss.At(index));
  db_->ucss.At(index).modified = true;
  UcsRecord after = db_->ucss.At(index);
  journal_.Record({[this, index, before] { db_->ucss.At(index) = before; },
                   [this, index, after] { db_->ucss.At(index) = after; }});
}

std::uint32_t Drawing::RegisterApplication(const std::string& name) {
  // An existing entry is returned as it is, with nothing recorded in the journal.
  if (auto index = db_->appIds.Find(name)) return index;
  AppIdRecord record;
  record.name = name;
  record.handle = db_->NewHandle();
  record.owner = db_->appIds.head.handle;
  record.modified = true;
  auto index = db_->appIds.Add(std::move(record));
  journal_.Record({[this, index] { db_->appIds.SetErased(index, true); },
                   [this, index] { db_->appIds.SetErased(index, false); }});
  return index;
}

BlockId Drawing::AddBlock(BlockDefinition block) {
  BlockRecordEntry record;
  record.name = block.name;
  record.handle = db_->NewHandle();
  record.owner = db_->blockRecords.head.handle;
  record.modified = true;
  // The block and its record point at each other. The record learns the block id only after
  // AddBlock assigns it.
  block.owner = record.handle;
  block.modified = true;
  if (block.endHandle == 0) block.endHandle = db_->NewHandle();
  auto recordIndex = db_->blockRecords.Add(std::move(record));
  block.recordIndex = recordIndex;
  BlockId id = db_->AddBlock(std::move(block));
  db_->blockRecords.At(recordIndex).block = id;
  Touch();
  // Undo erases both the block and its record, and redo restores both.
  journal_.Record({[this, id, recordIndex] {
                     db_->SetBlockErased(id, true);
                     db_->blockRecords.SetErased(recordIndex, true);
                   },
                   [this, id, recordIndex] {
                     db_->SetBlockErased(id, false);
                     db_->blockRecords.SetErased(recordIndex, false);
                   }});
  return id;
}

void Drawing::ChangeHeader(const std::function<void(Header&)>& change) {
  Header before = db_->header;
  change(db_->header);
  db_->header.modified = true;
  // The handle seed only ever grows: an undo must not hand out a handle twice.
  auto restore = [this](Header state) {
    // Example: the seed is 100 before the change, and handles drawn afterwards take it to 130.
    // Undoing restores the old header but keeps the seed at max(100, 130) = 130.
    state.handSeed = std::max(state.handSeed, db_->header.handSeed);
    db_->header = std::move(state);
  };
  Header after = db_->header;
  journal_.Record({[restore, before] { restore(before); }, [restore, after] { restore(after); }});
}

void Drawing::ChangeBlock(BlockId id, const std::function<void(BlockDefinition&)>& change) {
  BlockDefinition before = db_->Block(id);
  change(db_->Block(id));
  db_->Block(id).modified = true;
  BlockDefinition after = db_->Block(id);
  // Only the block's own fields change here; its entity list stays as it is.
  auto restore = [this, id](const BlockDefinition& state) {
    // The entity list is moved out and back in, so restoring the block's fields never rolls back
    // which entities it holds; entity records in the journal track those.
    auto entities = std::move(db_->Block(id).entities);
    db_->Block(id) = state;
    db_->Block(id).entities = std::move(entities);
  };
  journal_.Record({[restore, before] { restore(before); }, [restore, after] { restore(after); }});
}

std::string Drawing::CurrentLayer() const {
  const LayerRecord* layer = db_->layers.FindRecord(db_->header.currentLayer);
  return layer ? layer->name : "0";
}

Drawing::Sizes Drawing::CurrentSizes() const {
  return {db_->EntityCount(),   db_->BlockCount(), db_->layers.Size(),
          db_->appIds.Size(),   db_->ucss.Size(),  db_->blockRecords.Size()};
}

void Drawing::RecordAdditions(const Sizes& before) {
  Sizes after = CurrentSizes();
  // Additions are taken to be appended. Example: entities going from 10 to 14 means ids 11 to 14
  // are new.
  if (after.entities == before.entities && after.blocks == before.blocks &&
      after.layers == before.layers && after.appIds == before.appIds &&
      after.ucss == before.ucss && after.records == before.records)
    return;
  // One lambda serves both directions: true hides the additions for undo, false shows them for
  // redo. It is also run once at once, which indexes the new entities.
  auto setErased = [this, before, after](bool erased) {
    for (auto v = before.entities + 1; v <= after.entities; ++v) db_->SetEntityErased(EntityId{v}, erased);
    for (auto v = before.blocks + 1; v <= after.blocks; ++v) db_->SetBlockErased(BlockId{v}, erased);
    for (auto i = before.layers + 1; i <= after.layers; ++i) db_->layers.SetErased(i, erased);
    for (auto i = before.appIds + 1; i <= after.appIds; ++i) db_->appIds.SetErased(i, erased);
    for (auto i = before.ucss + 1; i <= after.ucss; ++i) db_->ucss.SetErased(i, erased);
    for (auto i = before.records + 1; i <= after.records; ++i) db_->blockRecords.SetErased(i, erased);
    Touch();
    // The cache is dropped because blocks appearing or disappearing changes what references show.
    blockBoxes_.clear();
    for (auto v = before.entities + 1; v <= after.entities; ++v) Reindex(TopLevel(EntityId{v}));
    // A new block may be what references to a so far missing block show.
    for (auto v = before.blocks + 1; v <= after.blocks; ++v) BlockContentChanged(BlockId{v});
  };
  setErased(false);
  journal_.Record({[setErased] { setErased(true); }, [setErased] { setErased(false); }});
}

// ---- indexes ----------------------------------------------------------------

SelectionIndex& Drawing::index() {
  if (!index_) {
    // The index calls back into IndexExtents whenever it needs an entry's box.
    index_ = std::make_unique<SelectionIndex>([this](EntityId id) { return IndexExtents(id); });
    // Entry by entry: a list of every entry first cost a large drawing as
    // much fresh memory as the index itself, copied each time the list grew.
    for (std::uint32_t b = 1; b <= db_->BlockCount(); ++b) {
      const BlockDefinition& block = db_->Block(BlockId{b});
      if (!block.layout || block.erased) continue;
      // Each entry is made from its record, and a large drawing's records
      // are far apart in memory.
      db_->VisitFetchingAhead(block.entities, [&](EntityId id) {
        if (!db_->At(id).erased) index_->Add(IndexEntry(id));
      });
    }
  }
  // Reindex does nothing while there is no index, so a freshly built index has no queue. Later
  // calls apply whatever was queued since the last read.
  FlushReindex();
  return *index_;
}

bool Drawing::Indexable(EntityId id) const {
  const Entity& entity = db_->At(id);
  if (entity.erased || entity.parent || !entity.container) return false;
  const BlockDefinition& block = db_->Block(entity.container);
  return block.layout && !block.erased;
}

void Drawing::Reindex(EntityId id) {
  if (!index_) return;
  // The flags grow with half their size again as slack. Example: with 10 flags, id 10 resizes them
  // to 16.
  if (pendingFlags_.size() <= id.value) pendingFlags_.resize(id.value + 1 + pendingFlags_.size() / 2);
  // An id already queued keeps its first place, so each entity is reindexed once per flush.
  if (pendingFlags_[id.value]) return;
  pendingFlags_[id.value] = true;
  pendingReindex_.push_back(id);
}

void Drawing::FlushReindex() {
  // Each entry is made from the entity as it is now, whatever changed it since.
  db_->VisitFetchingAhead(pendingReindex_, [&](EntityId id) {
    // The flag is cleared before reindexing, so a later change queues the id again.
    pendingFlags_[id.value] = false;
    ReindexNow(id);
  });
  pendingReindex_.clear();
}

void Drawing::ReindexNow(EntityId id) {
  // Erased entities, sub-entities and entities outside a live layout lose their entry.
  if (Indexable(id))
    index_->Insert(IndexEntry(id));
  else
    index_->Remove(id);
}

SelectionIndex::Entry Drawing::IndexEntry(EntityId id) const {
  const Entity& entity = db_->At(id);
  SelectionIndex::Entry entry;
  entry.id = id;
  entry.type = entity.type;
  entry.layer = entity.layer;
  // The application names of the extended data are stored so entries can be found by application.
  for (const auto& x : entity.xdata) entry.xdataApps.push_back(x.application);
  if (const auto* insert = std::get_if<InsertData>(&entity.data)) entry.blockName = insert->blockName;
  // The extents only once the index keeps its R-tree; it asks for the rest then.
  if (index_ && index_->HasExtents()) entry.extents = IndexExtents(id);
  return entry;
}

Box3 Drawing::IndexExtents(EntityId id) const {
  const Entity& entity = db_->At(id);
  const auto* insert = std::get_if<InsertData>(&entity.data);
  // Entities other than block references get exact extents from their outline.
  if (!insert) return Extents(id);
  Box3 extents;
  // A box sure to hold the reference: its block's box mapped corner by corner.
  BlockId block = db_->FindBlock(insert->blockName);
  Box3 content = block ? BlockBox(block) : Box3{};
  if (!content.Empty()) {
    const BlockDefinition& definition = db_->Block(block);
    double c = std::cos(insert->rotation), s = std::sin(insert->rotation);
    // Row or column counts below 1 are treated as a single cell.
    int columns = std::max(1, insert->columns), rows = std::max(1, insert->rows);
    // The corner cells of the grid: one cell for a plain reference.
    const int rowEnds[2] = {0, rows - 1}, columnEnds[2] = {0, columns - 1};
    // Example: rows 3 and columns 1 give rows {0, 2} and column {0}. That is two cells with eight
    // box corners each, so 16 points.
    for (int row : std::span(rowEnds, rows > 1 ? 2u : 1u))
      for (int column : std::span(columnEnds, columns > 1 ? 2u : 1u)) {
        double u = column * insert->columnSpacing, v = row * insert->rowSpacing;
        // The grid offset turns with the reference. Example: a rotation of 90 degrees gives c=0
        // and s=1, so the offset (u, v) lands at (−v, u).
        Point at{insert->insertion.x + u * c - v * s, insert->insertion.y + u * s + v * c, insert->insertion.z};
        auto t = Transform::Placement(definition.base, at, insert->xScale, insert->yScale, insert->zScale,
                                      insert->rotation);
        // A reference with a non-world normal is placed in its object coordinate system first,
        // then carried to world coordinates.
        if (!IsWorldNormal(insert->normal)) t = t.Then(OcsToWorld(insert->normal));
        for (double x : {content.min.x, content.max.x})
          for (double y : {content.min.y, content.max.y})
            for (double z : {content.min.z, content.max.z}) extents.Add(t.Apply({x, y, z}));
      }
  }
  for (EntityId attribute : insert->attributes) {
    const Entity& attrib = db_->At(attribute);
    const auto* data = std::get_if<AttribData>(&attrib.data);
    // Bit 1 of the DXF attribute flags marks an invisible attribute, which adds nothing to the
    // box.
    if (attrib.erased || !data || (data->flags & 1) != 0) continue;
    // The attribute's text rectangle, as its outline has it.
    for (const Point& corner : TextCorners(data->text)) extents.Add(OcsToWcs(corner, data->text.normal));
  }
  // A reference with no visible content still gets a box, namely its insertion point.
  if (extents.Empty()) extents.Add(OcsToWcs(insert->insertion, insert->normal));
  return extents;
}

Box3 Drawing::BlockBox(BlockId block) const {
  auto it = blockBoxes_.find(block.value);
  if (it != blockBoxes_.end()) return it->second;
  Outline outline;
  // The outline is built with an identity transform, so the box is in the block's own coordinates;
  // IndexExtents applies each placement afterwards.
  AppendBlockOutline(*db_, block, Transform{}, outline);
  Box3 box = outline.Extents();
  blockBoxes_.emplace(block.value, box);
  return box;
}

void Drawing::BlockContentChanged(BlockId block) {
  // The whole cache is dropped because a nested block's box feeds every block that inserts it.
  blockBoxes_.clear();
  if (!index_) return;
  // Pending entries are applied first, so looking references up by block name uses up-to-date
  // names.
  FlushReindex();
  // Every block whose content shows this one, directly or nested, changes too.
  std::set<std::string> changed{FoldName(db_->Block(block).name)};
  // Repeats until a full pass adds nothing. Example: A changed, B inserts A, and C inserts B. If C
  // is scanned before B joins the set, the next pass catches it.
  for (bool grew = true; grew;) {
    grew = false;
    for (std::uint32_t b = 1; b <= db_->BlockCount(); ++b) {
      const BlockDefinition& definition = db_->Block(BlockId{b});
      // Layout blocks are skipped here; their references are found through the index below.
      if (definition.layout || definition.erased || changed.contains(FoldName(definition.name)))
        continue;
      for (EntityId id : definition.entities) {
        const auto* insert = std::get_if<InsertData>(&db_->At(id).data);
        if (insert && !db_->At(id).erased && changed.contains(FoldName(insert->blockName))) {
          changed.insert(FoldName(definition.name));
          grew = true;
          break;
        }
      }
    }
  }
  for (const std::string& name : changed) {
    std::vector<EntityId> references = index_->Listed(IndexKey::BlockName, name);
    for (EntityId id : references)
      if (index_->Contains(id)) Reindex(id);
  }
}

Outline Drawing::OutlineOf(EntityId id) const {
  Outline outline;
  AppendOutline(*db_, db_->At(id), Transform{}, outline);
  return outline;
}

Box3 Drawing::Extents(EntityId id) const { return OutlineOf(id).Extents(); }

}  // namespace cadhost
