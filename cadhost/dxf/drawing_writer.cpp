#include "cadhost/dxf/drawing_writer.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <set>

#include "cadhost/dxf/entity_writer.h"
#include "cadhost/dxf/error.h"
#include "cadhost/dxf/file_state.h"
#include "cadhost/dxf/group_codes.h"
#include "cadhost/dxf/record_merge.h"
#include "cadhost/dxf/tag_writer.h"
#include "cadhost/dxf/two_thread_parts.h"
#include "cadhost/dxf/values.h"

namespace cadhost::dxf {

namespace {

// Writes one drawing in file order. The header comes first in the file but
// states the handle seed, which the records written after it may raise (a
// table or block end the drawing has no handle for, the SEQEND of a changed
// reference): the writer is given the seed to state, and tells afterwards the
// seed its records needed.
class DrawingWriter {
 public:
  DrawingWriter(const Database& db, Handle seed, bool twoThreads = false)
      : db_(db),
        state_(static_cast<const FileState*>(db.unmodelled.dxfState.get())),
        codec_(db.header.acadVer, db.header.codePage),
        context_{codec_, db.header.acadVer <= "AC1009"},
        records_(context_),
        seed_(seed),
        nextHandle_(db.header.handSeed),
        twoThreads_(twoThreads) {}

  // Writes the drawing into `pieces`, then finishes them; returns the handle
  // seed its records needed.
  Handle write(Pieces& pieces) {
    const WriteFormat format = state_ ? WriteFormat::of(*state_->file) : WriteFormat{};
    TagWriter out(pieces, format);
    if (state_) out.copy(state_->file->preamble());
    else out.writeStart();
    std::size_t raw = 0;
    for (const auto& frame : frames()) {
      writeTags(out, frame.open);
      if (frame.name == "HEADER") writeHeader(out);
      else if (frame.name == "TABLES") writeTables(out);
      else if (frame.name == "BLOCKS") writeBlocks(out);
      else if (frame.name == "ENTITIES") writeEntities(out, pieces);
      else if (raw < db_.unmodelled.sections.size()) writeTags(out, db_.unmodelled.sections[raw++].tags);
      writeTags(out, frame.close);
    }
    if (state_) {
      const TagList& list = *state_->file;
      if (list.size() > 0 && list.code(list.size() - 1) == 0 && list.value(list.size() - 1) == "EOF") {
        // Comments between the last section and EOF go back before EOF.
        std::size_t first = list.size() - 1;
        while (first > 0 && list.code(first - 1) == codes::kComment) --first;
        out.write(list, first, list.size());
      }
      else
        out.write(0, "EOF");
      out.copy(list.trailer());
    } else {
      out.write(0, "EOF");
    }
    pieces.finish();
    return nextHandle_;
  }

  // The seed a write will need, counted from what it will give a handle to,
  // so that a drawing is written once. A count that misses a case only costs
  // a second write (see writeWithSeed).
  Handle expectedSeed() const {
    Handle seed = db_.header.handSeed;
    const auto written = frames();
    auto has = [&](const char* name) {
      return std::any_of(written.begin(), written.end(), [&](const auto& frame) { return frame.name == name; });
    };
    if (has("TABLES")) {
      for (const std::string& name : tableOrder()) {
        const TableHead* head = name == "LAYER"          ? &db_.layers.head
                                : name == "APPID"        ? &db_.appIds.head
                                : name == "UCS"          ? &db_.ucss.head
                                : name == "BLOCK_RECORD" ? &db_.blockRecords.head
                                                         : nullptr;  // written as read
        if (head && headGetsHandle(*head)) ++seed;
      }
    }
    for (std::uint32_t i = 1; i <= db_.BlockCount(); ++i) {
      const BlockId id{i};
      const BlockDefinition& block = db_.Block(id);
      const bool layout = id == db_.ModelSpace() || id == db_.PaperSpace();
      if (block.erased) continue;
      if (!layout && isMade(id)) continue;
      if (!layout && has("BLOCKS")) seed += endGetsHandle(block) ? 1 : 0;
      for (EntityId e : block.entities) seed += makesSeqEnd(db_.At(e)) ? 1 : 0;
    }
    return seed;
  }

 private:
  // The sections written, in file order: the file's, with those the drawing
  // now needs added; a new drawing's four.
  std::vector<FileState::SectionFrame> frames() const {
    std::vector<FileState::SectionFrame> frames;
    if (state_) {
      frames = state_->sections;
      addMissingSections(frames);
    } else
      for (const char* name : {"HEADER", "TABLES", "BLOCKS", "ENTITIES"})
        frames.push_back({name, Tags{{0, "SECTION"}, {2, name}}, Tags{{0, "ENDSEC"}}});
    return frames;
  }

  void writeTags(TagWriter& out, const Tags& tags) { out.writeSpan(tags); }

  // A file may lack TABLES, BLOCKS or ENTITIES (R12 writers often leave out
  // all but ENTITIES). Once the drawing holds what only such a section can
  // carry (a layer the program added, a block definition inserted from a
  // file), the section is added in its usual place; an unchanged drawing
  // keeps the sections it had.
  void addMissingSections(std::vector<FileState::SectionFrame>& frames) const {
    static constexpr std::array<std::string_view, 6> kOrder{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};
    auto rank = [](std::string_view name) {
      const auto* found = std::find(kOrder.begin(), kOrder.end(), name);
      return static_cast<std::size_t>(found - kOrder.begin());  // unknown sections rank last
    };
    auto addWhenNeeded = [&](const char* name, bool (DrawingWriter::*needed)() const) {
      if (std::any_of(frames.begin(), frames.end(), [&](const auto& f) { return f.name == name; })) return;
      if (!(this->*needed)()) return;
      auto at = std::find_if(frames.begin(), frames.end(), [&](const auto& f) { return rank(f.name) > rank(name); });
      frames.insert(at, {name, Tags{{codes::kStructure, "SECTION"}, {codes::kName, name}}, Tags{{codes::kStructure, "ENDSEC"}}});
    };
    addWhenNeeded("TABLES", &DrawingWriter::tablesNeeded);
    addWhenNeeded("BLOCKS", &DrawingWriter::blocksNeeded);
    addWhenNeeded("ENTITIES", &DrawingWriter::entitiesNeeded);
  }

  bool tablesNeeded() const {
    if (db_.appIds.Size() > 0 || db_.ucss.Size() > 0) return true;
    const auto& made = state_->madeLayers;
    for (std::uint32_t i = 1; i <= db_.layers.Size(); ++i) {
      if (!db_.layers.At(i).erased && std::find(made.begin(), made.end(), i) == made.end()) return true;
    }
    return false;
  }

  bool blocksNeeded() const {
    for (std::uint32_t i = 1; i <= db_.BlockCount(); ++i) {
      const BlockId id{i};
      if (id != db_.ModelSpace() && id != db_.PaperSpace() && !db_.Block(id).erased && !isMade(id)) return true;
    }
    return false;
  }

  // Entities of a layout that the file kept in the layout's BLOCK go back
  // there; only the others need an ENTITIES section.
  bool entitiesNeeded() const {
    const auto& inBlocks = state_->inLayoutBlocks;
    for (BlockId layout : {db_.ModelSpace(), db_.PaperSpace()}) {
      if (!layout) continue;
      for (EntityId e : db_.Block(layout).entities)
        if (!db_.At(e).erased && std::find(inBlocks.begin(), inBlocks.end(), e) == inBlocks.end()) return true;
    }
    return false;
  }

  Handle newHandle() { return nextHandle_++; }

  // A table head written from its fields gets a handle of its own when the
  // drawing has none for it.
  bool headGetsHandle(const TableHead& head) const {
    return !(head.source && !head.modified) && !head.handle && !context_.r12;
  }
  bool endGetsHandle(const BlockDefinition& block) const {
    return !(block.endSource && !block.modified) && !block.endHandle && !context_.r12;
  }

  void writeHeader(TagWriter& out) {
    const Header& h = db_.header;
    const bool seedRaised = seed_ != h.handSeed;
    if (!h.modified && !seedRaised && h.source) return writeTags(out, *h.source);
    // The modelled variables with their values; the rest as read.
    const std::vector<std::pair<std::string, Tags>> modelled{
        {"$ACADVER", {{1, h.acadVer}}},
        {"$DWGCODEPAGE", {{3, h.codePage}}},
        {"$INSBASE", {{10, formatDouble(h.insBase.x)}, {20, formatDouble(h.insBase.y)}, {30, formatDouble(h.insBase.z)}}},
        {"$INSUNITS", {{70, std::to_string(h.insUnits)}}},
        {"$CLAYER", {{8, codec_.encode(h.currentLayer)}}},
        {"$HANDSEED", {{5, HandleText(seed_)}}},
    };
    std::vector<bool> written(modelled.size(), false);
    const Tags empty;
    const Tags& source = h.source ? *h.source : empty;
    for (std::size_t i = 0; i < source.size();) {
      std::size_t j = i + 1;
      while (j < source.size() && source.code(j) != 9) ++j;
      auto it = std::find_if(modelled.begin(), modelled.end(), [&](const auto& m) { return source.code(i) == 9 && source.value(i) == m.first; });
      if (it == modelled.end()) {
        for (std::size_t k = i; k < j; ++k) out.write(source.code(k), source.value(k));
      } else {
        written[it - modelled.begin()] = true;
        out.write(9, it->first);
        out.write(it->second);
      }
      i = j;
    }
    for (std::size_t m = 0; m < modelled.size(); ++m) {
      if (written[m]) continue;
      // A variable the drawing's version does not define is not added to it.
      if (modelled[m].first == "$INSUNITS" && db_.header.acadVer < "AC1015") continue;  // R2000 on
      out.write(9, modelled[m].first);
      out.write(modelled[m].second);
    }
  }

  // A table record: as read, or regenerated from its fields.
  template <class R, class Fields>
  void writeRecord(TagWriter& out, const R& record, const char* type, const char* subclass, Fields fields,
                   CodeSet modelled) {
    if (!record.modified && record.source) return writeTags(out, *record.source);
    Tags canonical{{0, type}};
    if (record.handle) canonical.push_back({5, HandleText(record.handle)});
    if (!context_.r12) {
      if (record.owner) canonical.push_back({330, HandleText(record.owner)});
      canonical.push_back({100, "AcDbSymbolTableRecord"});
      canonical.push_back({100, subclass});
    }
    canonical.push_back({2, codec_.encode(record.name)});
    canonical.push_back({70, std::to_string(record.flags)});
    fields(canonical, record);
    modelled.insert({5, 330, 2, 70});
    out.write(mergeRecord(record.SourceTags(), canonical, modelled, {}));
  }

  template <class R, class Fields>
  void writeTable(TagWriter& out, const SymbolTable<R>& table, const std::string& name, const char* subclass,
                  Fields fields, CodeSet modelled) {
    std::size_t live = 0;
    for (const R& record : table) live += record.erased ? 0 : 1;
    const TableHead& head = table.head;
    std::size_t read = live;
    if (state_)
      if (auto it = state_->tableEntries.find(name); it != state_->tableEntries.end()) read = it->second;
    if (head.source && !head.modified && live == read) {
      writeTags(out, *head.source);  // as read, even when its count (70) was off
    } else if (head.source && !head.modified) {
      // The entry count (70) follows the records; everything else as read.
      Tags canonical{{0, "TABLE"}, {2, name}, {70, std::to_string(live)}};
      out.write(mergeRecord(head.SourceTags(), canonical, {2, 70}, {}));
    } else {
      Tags canonical{{0, "TABLE"}, {2, name}};
      // A table the file did not have gets a handle of its own.
      const Handle handle = headGetsHandle(head) ? newHandle() : head.handle;
      if (handle) canonical.push_back({5, HandleText(handle)});
      if (!context_.r12) {
        if (head.owner) canonical.push_back({330, HandleText(head.owner)});
        canonical.push_back({100, "AcDbSymbolTable"});
      }
      canonical.push_back({70, std::to_string(live)});
      out.write(mergeRecord(head.SourceTags(), canonical, {2, 5, 330, 70}, {}));
    }
    for (const R& record : table)
      if (!record.erased) writeRecord(out, record, name.c_str(), subclass, fields, modelled);
    const Tags* end = nullptr;
    if (state_)
      if (auto it = state_->tableEnds.find(name); it != state_->tableEnds.end()) end = &it->second;
    if (end) writeTags(out, *end);
    else out.write(0, "ENDTAB");
  }

  // The tables written, in order: the file's, then the modelled ones the
  // drawing now needs.
  std::vector<std::string> tableOrder() const {
    std::vector<std::string> order = db_.unmodelled.tableOrder;
    for (const char* name : {"LAYER", "APPID", "UCS", "BLOCK_RECORD"})
      if (std::find(order.begin(), order.end(), name) == order.end() && needsTable(name)) order.push_back(name);
    return order;
  }

  void writeTables(TagWriter& out) {
    std::size_t raw = 0;
    for (const std::string& name : tableOrder()) {
      if (name == "LAYER") {
        writeTable(out, db_.layers, name, "AcDbLayerTableRecord", [this](Tags& t, const LayerRecord& l) {
          t.push_back({62, std::to_string(l.color)});
          t.push_back({6, codec_.encode(l.linetype)});
        }, {62, 6});
      } else if (name == "APPID") {
        writeTable(out, db_.appIds, name, "AcDbRegAppTableRecord", [](Tags&, const AppIdRecord&) {}, {});
      } else if (name == "UCS") {
        writeTable(out, db_.ucss, name, "AcDbUCSTableRecord", [](Tags& t, const UcsRecord& u) {
          for (auto [code, p] : {std::pair{10, u.origin}, std::pair{11, u.xAxis}, std::pair{12, u.yAxis}}) {
            t.push_back({code, formatDouble(p.x)});
            t.push_back({code + 10, formatDouble(p.y)});
            t.push_back({code + 20, formatDouble(p.z)});
          }
        }, {10, 20, 30, 11, 21, 31, 12, 22, 32});
      } else if (name == "BLOCK_RECORD") {
        // Listed only when the file had it or the drawing is R13 or newer.
        writeTable(out, db_.blockRecords, name, "AcDbBlockTableRecord", [](Tags&, const BlockRecordEntry&) {}, {});
      } else {
        while (raw < db_.unmodelled.tables.size() && db_.unmodelled.tables[raw].name != name) ++raw;
        if (raw < db_.unmodelled.tables.size()) writeTags(out, db_.unmodelled.tables[raw++].tags);
      }
    }
  }

  bool needsTable(const std::string& name) const {
    if (name == "LAYER") return db_.layers.Size() > 0;
    if (name == "APPID") return db_.appIds.Size() > 0;
    if (name == "UCS") return db_.ucss.Size() > 0;
    return !context_.r12 && db_.blockRecords.Size() > 0;
  }

  bool isMade(BlockId id) const {
    return state_ && std::find(state_->madeBlocks.begin(), state_->madeBlocks.end(), id) != state_->madeBlocks.end();
  }

  void writeBlocks(TagWriter& out) {
    for (std::uint32_t i = 1; i <= db_.BlockCount(); ++i) {
      const BlockId id{i};
      const BlockDefinition& block = db_.Block(id);
      if (block.erased || isMade(id)) continue;
      writeBlockHead(out, block);
      // Model space and the active layout hold their entities in ENTITIES,
      // except those the file kept in the BLOCK itself.
      if (id != db_.ModelSpace() && id != db_.PaperSpace()) {
        for (EntityId e : block.entities) writeEntity(out, e);
      } else if (state_) {
        for (EntityId e : state_->inLayoutBlocks)
          if (db_.At(e).container == id) writeEntity(out, e);
      }
      writeBlockEnd(out, block);
    }
  }

  void writeBlockHead(TagWriter& out, const BlockDefinition& block) {
    if (!block.modified && block.source) return writeTags(out, *block.source);
    Tags canonical{{0, "BLOCK"}};
    if (block.handle) canonical.push_back({5, HandleText(block.handle)});
    if (!context_.r12) {
      if (block.owner) canonical.push_back({330, HandleText(block.owner)});
      canonical.push_back({100, "AcDbEntity"});
    }
    if (block.paperSpace) canonical.push_back({67, "1"});
    canonical.push_back({8, codec_.encode(block.layer)});
    if (!context_.r12) canonical.push_back({100, "AcDbBlockBegin"});
    canonical.push_back({2, codec_.encode(block.name)});
    // Bit 2 must be set when the block has non-constant ATTDEFs, or other CAD
    // programs treat it as having no attributes.
    int flags = block.flags & ~kBlockHasAttributes;
    for (EntityId e : block.entities) {
      const Entity& entity = db_.At(e);
      if (const auto* def = std::get_if<AttdefData>(&entity.data); def && !entity.erased && !(def->flags & 2))
        flags |= kBlockHasAttributes;
    }
    canonical.push_back({70, std::to_string(flags)});
    canonical.push_back({10, formatDouble(block.base.x)});
    canonical.push_back({20, formatDouble(block.base.y)});
    canonical.push_back({30, formatDouble(block.base.z)});
    canonical.push_back({3, codec_.encode(block.name)});
    canonical.push_back({1, codec_.encode(block.xrefPath)});
    if (!block.description.empty()) canonical.push_back({4, codec_.encode(block.description)});
    out.write(mergeRecord(block.SourceTags(), canonical, {5, 330, 67, 8, 2, 70, 10, 20, 30, 3, 1, 4}, {}));
  }

  void writeBlockEnd(TagWriter& out, const BlockDefinition& block) {
    if (block.endSource && !block.modified) return writeTags(out, *block.endSource);
    Tags canonical{{0, "ENDBLK"}};
    const Handle handle = endGetsHandle(block) ? newHandle() : block.endHandle;
    if (handle) canonical.push_back({5, HandleText(handle)});
    if (!context_.r12) {
      if (block.owner) canonical.push_back({330, HandleText(block.owner)});
      canonical.push_back({100, "AcDbEntity"});
      canonical.push_back({8, codec_.encode(block.layer)});
      canonical.push_back({100, "AcDbBlockEnd"});
    }
    out.write(mergeRecord(block.endSource ? &*block.endSource : nullptr, canonical, {5, 330, 8}, {}));
  }

  // The top-level entities of the ENTITIES section, in the order written:
  // those the file had there in its order, then the rest of model and paper
  // space (entities the file kept in its layout blocks stay there).
  std::vector<EntityId> entitiesInWriteOrder() const {
    std::vector<EntityId> order;
    std::vector<bool> listed(db_.EntityCount() + 1, false);
    if (state_)
      for (EntityId id : state_->inLayoutBlocks) listed[id.value] = true;
    auto list = [&](EntityId id) {
      if (listed[id.value]) return;
      listed[id.value] = true;
      const Entity& e = db_.At(id);
      if (e.container == db_.ModelSpace() || e.container == db_.PaperSpace()) order.push_back(id);
    };
    if (state_)
      for (EntityId id : state_->entitiesSection) list(id);
    for (BlockId space : {db_.ModelSpace(), db_.PaperSpace()})
      if (space)
        for (EntityId id : db_.Block(space).entities) list(id);
    return order;
  }

  void writeEntities(TagWriter& out, Pieces& pieces) {
    const std::vector<EntityId> order = entitiesInWriteOrder();
    if (!twoThreads_ || order.size() < 2 * kEntitiesPerPart) {
      for (EntityId id : order) writeEntity(out, id);
      return;
    }
    writeEntitiesOnTwoThreads(out, pieces, order);
  }

  // A large drawing's entities are formatted in parts of a few thousand on
  // two threads (see makePartsOnTwoThreads), handed on in file order.
  // Changed and new records are most of a save's work, and each is formatted
  // from its own fields, so the parts need nothing from each other but the
  // handles of the SEQENDs the writer makes, counted for each part beforehand.
  static constexpr std::size_t kEntitiesPerPart = 2048;

  void writeEntitiesOnTwoThreads(TagWriter& out, Pieces& pieces, const std::vector<EntityId>& order) {
    const std::size_t parts = (order.size() + kEntitiesPerPart - 1) / kEntitiesPerPart;
    auto partOf = [&](std::size_t part) {
      const std::size_t first = part * kEntitiesPerPart;
      return std::span<const EntityId>(order).subspan(first, std::min(kEntitiesPerPart, order.size() - first));
    };
    // The handle each part's first made SEQEND gets.
    std::vector<Handle> firstHandle(parts + 1, nextHandle_);
    for (std::size_t part = 0; part < parts; ++part) {
      Handle made = 0;
      for (EntityId id : partOf(part)) made += makesSeqEnd(db_.At(id)) ? 1 : 0;
      firstHandle[part + 1] = firstHandle[part] + made;
    }
    DrawingWriter other(db_, seed_);  // a record writer of its own
    auto formatWith = [&](DrawingWriter* writer) {
      return [&, writer](std::size_t part, Pieces& into) {
        TagWriter intoOut(into, out.format());
        writer->nextHandle_ = firstHandle[part];
        for (EntityId id : partOf(part)) writer->writeEntity(intoOut, id);
        if (writer->nextHandle_ != firstHandle[part + 1]) throw DxfError("the drawing's handles could not be counted");
      };
    };
    makePartsOnTwoThreads<Pieces>(parts, formatWith(this), formatWith(&other),
                                  [&](Pieces& made) { pieces.append(made); });
    nextHandle_ = firstHandle[parts];
  }

  void writeOne(TagWriter& out, const Entity& e, bool hasAttributes) {
    if (!e.modified && e.source) return writeTags(out, *e.source);
    records_.write(out, e, hasAttributes);
  }

  // What follows an entity in the file: its live sub-entities, and whether
  // the writer makes it a SEQEND. New or changed references and polylines
  // get the SEQEND other programs expect; an unchanged one is written as the
  // file had it.
  struct Sequence {
    const std::vector<EntityId>* children = nullptr;
    EntityId seqEnd;           // the one the drawing has
    bool seqEndLive = false;   // it is there and not erased: written as it is
    bool hasChildren = false;
    bool makesSeqEnd = false;
  };
  // Whether a reference or polyline has its SEQEND in the drawing, without a
  // look at its sub-entities.
  bool liveSeqEnd(const Entity& e) const {
    EntityId seqEnd;
    if (const auto* insert = std::get_if<InsertData>(&e.data)) seqEnd = insert->seqEnd;
    else if (const auto* polyline = std::get_if<PolylineData>(&e.data)) seqEnd = polyline->seqEnd;
    return seqEnd && !db_.At(seqEnd).erased;
  }
  Sequence sequenceOf(const Entity& e) const {
    Sequence sequence;
    if (const auto* insert = std::get_if<InsertData>(&e.data)) {
      sequence.children = &insert->attributes;
      sequence.seqEnd = insert->seqEnd;
    } else if (const auto* polyline = std::get_if<PolylineData>(&e.data)) {
      sequence.children = &polyline->vertices;
      sequence.seqEnd = polyline->seqEnd;
    } else {
      return sequence;
    }
    bool changed = e.modified || !e.source;
    for (EntityId c : *sequence.children) {
      const Entity& child = db_.At(c);
      if (child.erased) continue;
      sequence.hasChildren = true;
      changed = changed || child.modified || !child.source;
    }
    sequence.seqEndLive = liveSeqEnd(e);
    const bool needsSeqEnd = changed && (sequence.hasChildren || std::holds_alternative<PolylineData>(e.data));
    sequence.makesSeqEnd = needsSeqEnd && !sequence.seqEndLive;
    return sequence;
  }
  // Whether writing the entity gives a handle to a SEQEND the writer makes.
  // Most references and polylines have their SEQEND: their sub-entities need
  // no look.
  bool makesSeqEnd(const Entity& e) const { return !e.erased && !liveSeqEnd(e) && sequenceOf(e).makesSeqEnd; }

  void writeEntity(TagWriter& out, EntityId id) {
    const Entity& e = db_.At(id);
    if (e.erased) return;
    const Sequence sequence = sequenceOf(e);
    writeOne(out, e, sequence.hasChildren);
    if (sequence.children)
      for (EntityId c : *sequence.children)
        if (!db_.At(c).erased) writeOne(out, db_.At(c), false);
    if (sequence.seqEndLive) {
      writeOne(out, db_.At(sequence.seqEnd), false);
    } else if (sequence.makesSeqEnd) {
      Entity end;
      end.type = "SEQEND";
      end.data = SeqEndData{};
      end.handle = newHandle();
      end.owner = e.handle;
      end.layer = e.layer;
      end.paperSpace = e.paperSpace;
      records_.write(out, end, false);
    }
  }

  const Database& db_;
  const FileState* state_;
  TextCodec codec_;
  WriteContext context_;
  EntityRecordWriter records_;  // after context_, which it keeps
  Handle seed_;        // the handle seed the header states
  Handle nextHandle_;  // the next handle the writer gives a record
  bool twoThreads_;    // a large drawing's entities are formatted on two threads
};

// Writes the drawing with the seed it is expected to need; in the rare case
// the records needed another, writes it again with that one (`restart` drops
// what the first write gave), which the second write then needs exactly.
template <class Restart>
void writeWithSeed(const Database& drawing, Handle seed, Pieces& pieces, bool twoThreads, Restart restart) {
  for (int attempt = 0;; ++attempt) {
    const Handle needed = DrawingWriter(drawing, seed, twoThreads).write(pieces);
    if (needed == seed) return;
    if (attempt > 0) throw DxfError("the drawing's handles could not be counted");
    restart();
    seed = needed;
  }
}

}  // namespace

Handle expectedHandleSeed(const Database& drawing) { return DrawingWriter(drawing, 0).expectedSeed(); }

Pieces writeDrawingPieces(const Database& drawing, bool twoThreads) {
  Pieces pieces;
  writeWithSeed(drawing, expectedHandleSeed(drawing), pieces, twoThreads, [&] { pieces = Pieces(); });
  return pieces;
}

void writeDrawing(const Database& drawing, DrawingSink& sink) { writeDrawing(drawing, sink, expectedHandleSeed(drawing)); }

void writeDrawing(const Database& drawing, DrawingSink& sink, Handle expectedSeed) {
  auto intoSink = [&] {
    Pieces pieces;
    pieces.drainInto([&](Pieces& made) { sink.write(made); });
    return pieces;
  };
  Pieces pieces = intoSink();
  writeWithSeed(drawing, expectedSeed, pieces, true, [&] {
    pieces = intoSink();
    sink.restart();
  });
}

std::string writeDrawing(const Database& drawing) {
  struct StringSink : DrawingSink {
    std::string bytes;
    void write(Pieces& pieces) override {
      for (std::size_t i = 0; i < pieces.size(); ++i) bytes += pieces[i];
    }
    void restart() override { bytes.clear(); }
  } sink;
  writeDrawing(drawing, sink);
  return std::move(sink.bytes);
}

}  // namespace cadhost::dxf
