/*
 * Keeps one drawing's records in append-only stores, indexed by case-folded block name and by
 * handle, and hands out new handles from the header's $HANDSEED. Handles of tables, blocks and
 * handles given out sit in handlesInUse_, while entity handles sit only in the entity index.
 * highestTaken_ bounds both, so a seed above it is free without a lookup. A loader reports each
 * handle it reads through NoteHandle or by adding records with their handles, which leaves the
 * seed above all of them for later new records. Erasing only sets flags, so ids stay valid for
 * undo.
 */
#include "cadhost/database.h"

#include <algorithm>
#include <stdexcept>

#include "cadhost/names.h"

namespace cadhost {

// On an empty seed the handles run in order: the four table heads get 1 to 4, layer "0" gets 5 and
// "ACAD" gets 6. Model space takes record 7, end 8 and block 9 (AddBlock gives the block its
// handle after the end handle was taken), and paper space takes 10, 11 and 12.
std::unique_ptr<Database> Database::CreateNew() {
  auto db = std::make_unique<Database>();
  auto addTableHead = [&db](TableHead& head) { head.handle = db->NewHandle(); };
  addTableHead(db->layers.head);
  addTableHead(db->appIds.head);
  addTableHead(db->ucss.head);
  addTableHead(db->blockRecords.head);

  LayerRecord layer0;
  layer0.name = "0";
  layer0.handle = db->NewHandle();
  layer0.owner = db->layers.head.handle;
  db->layers.Add(std::move(layer0));

  AppIdRecord acad;
  acad.name = "ACAD";
  acad.handle = db->NewHandle();
  acad.owner = db->appIds.head.handle;
  db->appIds.Add(std::move(acad));

  for (const char* name : {"*Model_Space", "*Paper_Space"}) {
    BlockRecordEntry record;
    record.name = name;
    record.handle = db->NewHandle();
    record.owner = db->blockRecords.head.handle;
    auto recordHandle = record.handle;
    auto recordIndex = db->blockRecords.Add(std::move(record));
    BlockDefinition block;
    block.name = name;
    block.owner = recordHandle;
    block.recordIndex = recordIndex;
    block.endHandle = db->NewHandle();
    auto id = db->AddBlock(std::move(block));
    // The block id exists only once AddBlock returns, so the record is linked to its block
    // afterwards.
    db->blockRecords.At(recordIndex).block = id;
  }
  return db;
}

Handle Database::NewHandle() {
  const Handle handle = NextFreeHandle();
  handlesInUse_.insert(handle);
  return handle;
}

Handle Database::NextFreeHandle() {
  // A seed of 0 counts as 1, so handle 0, which means none, is never given out.
  Handle handle = header.handSeed == 0 ? 1 : header.handSeed;
  // Only a handle at or below highestTaken_ can be in use. For example, with seed 5, handles 5 and
  // 6 taken and highestTaken_ 6, the scan returns 7 and leaves the seed at 8.
  if (handle <= highestTaken_)
    while (handlesInUse_.contains(handle) || entityByHandle_.Contains(handle)) ++handle;
  highestTaken_ = std::max(highestTaken_, handle);
  header.handSeed = handle + 1;
  header.modified = true;
  return handle;
}

void Database::NoteHandle(Handle handle) {
  // Zero means no handle, such as an absent end handle, and is not recorded.
  if (handle == 0) return;
  handlesInUse_.insert(handle);
  highestTaken_ = std::max(highestTaken_, handle);
  if (handle >= header.handSeed) header.handSeed = handle + 1;
}

void Database::ReserveEntities(std::size_t count) { entityByHandle_.Reserve(entityByHandle_.size() + count); }

void Database::ClaimHandle(Handle handle) {
  // Only the entity index is checked here, and AddEntity or AddSubEntity adds the handle to it
  // right after this call.
  if (entityByHandle_.Contains(handle))
    throw std::invalid_argument("duplicate handle " + HandleText(handle));
  // The entity index holds the handle from now on; only the seed moves here.
  highestTaken_ = std::max(highestTaken_, handle);
  if (handle >= header.handSeed) header.handSeed = handle + 1;
}

BlockId Database::FindBlock(std::string_view name) const {
  auto it = blockByName_.find(FoldName(name));
  return it == blockByName_.end() ? BlockId{} : it->second;
}

BlockId Database::AddBlock(BlockDefinition block) {
  auto key = FoldName(block.name);
  // Erased blocks are dropped from blockByName_, so only a live block's name clashes.
  if (blockByName_.contains(key))
    throw std::invalid_argument("duplicate block \"" + block.name + "\"");
  if (block.handle == 0)
    block.handle = NewHandle();
  else
    NoteHandle(block.handle);
  NoteHandle(block.endHandle);
  bool model = key == "*model_space" || key == "$model_space";
  bool paper = key == "*paper_space" || key == "$paper_space";
  // Numbered layouts such as "*Paper_Space0" count as layouts and paper space, but they never
  // become PaperSpace().
  if (model || paper || key.starts_with("*paper_space")) block.layout = true;
  if (paper || key.starts_with("*paper_space")) block.paperSpace = true;
  blocks_.push_back(std::move(block));
  // Ids are the 1-based slot, so a default BlockId of 0 means none; Block() subtracts one.
  BlockId id{static_cast<std::uint32_t>(blocks_.size())};
  blockByName_.emplace(std::move(key), id);
  // When several blocks have the same space name, the first one added keeps the role.
  if (model && !modelSpace_) modelSpace_ = id;
  if (paper && !paperSpace_) paperSpace_ = id;
  return id;
}

void Database::SetBlockErased(BlockId id, bool erased) {
  BlockDefinition& block = Block(id);
  if (block.erased == erased) return;
  block.erased = erased;
  // Erasing frees the name so that a new block may take it, and restoring lists it again.
  if (erased)
    blockByName_.erase(FoldName(block.name));
  else
    blockByName_.emplace(FoldName(block.name), id);
}

EntityId Database::AddEntity(BlockId container, Entity&& entity) {
  BlockDefinition& block = Block(container);
  // A new entity's handle is kept by the entity index alone, as a read one's is.
  if (entity.handle == 0)
    entity.handle = NextFreeHandle();
  else
    ClaimHandle(entity.handle);
  if (entity.owner == 0)
    entity.owner = block.recordIndex ? blockRecords.At(block.recordIndex).handle : block.handle;
  if (entity.type.empty()) entity.type = PooledDxfTypeName(entity.data);
  entity.container = container;
  entities_.push_back(std::move(entity));
  EntityId id{static_cast<std::uint32_t>(entities_.size())};
  entityByHandle_.Add(entities_.back().handle, id);
  block.entities.push_back(id);
  return id;
}

EntityId Database::AddSubEntity(EntityId parent, Entity&& entity) {
  Entity& owner = At(parent);
  // A new entity's handle is kept by the entity index alone, as a read one's is.
  if (entity.handle == 0)
    entity.handle = NextFreeHandle();
  else
    ClaimHandle(entity.handle);
  if (entity.owner == 0) entity.owner = owner.handle;
  if (entity.type.empty()) entity.type = PooledDxfTypeName(entity.data);
  entity.parent = parent;
  // A sub-entity takes its parent's space.
  entity.paperSpace = owner.paperSpace;
  bool isSeqEnd = std::holds_alternative<SeqEndData>(entity.data);
  // A SEQEND fits either parent, an ATTRIB needs an INSERT and a VERTEX needs a POLYLINE. The
  // second test below also rejects a SEQEND under any other parent.
  bool fits = isSeqEnd || (std::holds_alternative<InsertData>(owner.data)
                               ? std::holds_alternative<AttribData>(entity.data)
                               : std::holds_alternative<PolylineData>(owner.data) &&
                                     std::holds_alternative<VertexData>(entity.data));
  if (!fits || !(std::holds_alternative<InsertData>(owner.data) ||
                 std::holds_alternative<PolylineData>(owner.data)))
    throw std::invalid_argument(entity.type + " cannot follow " + owner.type);
  entities_.push_back(std::move(entity));
  EntityId id{static_cast<std::uint32_t>(entities_.size())};
  entityByHandle_.Add(entities_.back().handle, id);
  Entity& parentEntity = At(parent);
  if (auto* insert = std::get_if<InsertData>(&parentEntity.data)) {
    if (isSeqEnd)
      insert->seqEnd = id;
    else
      insert->attributes.push_back(id);
  } else if (auto* polyline = std::get_if<PolylineData>(&parentEntity.data)) {
    if (isSeqEnd)
      polyline->seqEnd = id;
    else
      polyline->vertices.push_back(id);
  }
  return id;
}

void Database::SetEntityErased(EntityId id, bool erased) {
  Entity& entity = At(id);
  // Only flags change. The handle stays in the index, so NextFreeHandle never reuses an erased
  // record's handle.
  entity.erased = erased;
  // Its attributes or vertices and their SEQEND go with it; records never
  // move, so the lists are read in place.
  auto setParts = [&](const std::vector<EntityId>& parts, EntityId seqEnd) {
    for (EntityId part : parts)
      if (part) At(part).erased = erased;
    if (seqEnd) At(seqEnd).erased = erased;
  };
  if (const auto* insert = std::get_if<InsertData>(&entity.data))
    setParts(insert->attributes, insert->seqEnd);
  else if (const auto* polyline = std::get_if<PolylineData>(&entity.data))
    setParts(polyline->vertices, polyline->seqEnd);
}

EntityId Database::FindEntity(Handle handle) const {
  const EntityId id = entityByHandle_.Find(handle);
  // An erased record is reported as absent, although its handle stays taken.
  if (!id || At(id).erased) return {};
  return id;
}

}  // namespace cadhost
