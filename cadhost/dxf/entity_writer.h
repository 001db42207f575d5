// Entities as the tags they are written with.
#pragma once

#include "cadhost/database.h"
#include "cadhost/dxf/entity_fields.h"
#include "cadhost/dxf/record_merge.h"
#include "cadhost/dxf/text_codec.h"

namespace cadhost::dxf {

class TagWriter;

// What the written file's version and encoding ask of new tags.
struct WriteContext {
  const TextCodec& codec;
  bool r12 = false;  // AC1009 and older: no subclass markers, no owners
};

// Writes changed and new entities. Each is written from its typed fields,
// merged into its source's other tags when it was read from a file; the
// buffers it formats a record in are kept from one record to the next.
class EntityRecordWriter {
 public:
  explicit EntityRecordWriter(const WriteContext& context)
      : context_(context), builder_{context.codec, context.r12, {}} {}

  // `hasAttributes` tells an INSERT whether ATTRIBs follow it (66).
  void write(TagWriter& out, const Entity& entity, bool hasAttributes);

 private:
  WriteContext context_;
  TagBuilder builder_;
  TagBuffer xdata_;
  MergeScratch scratch_;
};

// Appends the extended data of a record as tags.
void appendXData(TagBuffer& out, const std::vector<ExtendedData>& xdata, const TextCodec& codec);

}  // namespace cadhost::dxf
