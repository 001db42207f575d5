# The sources of the DXF reader and writer and the parts of the host they
# need, for the sanitizer builds that compile them directly (fuzz/smoke.sh,
# scripts/race_check.sh). Sourced with $root set to the project's root.
dxf_sources=(
  "$root"/cadhost/dxf/{group_codes,tag,tag_reader,ascii_tag_reader,line_feeds,binary_tag_reader,tag_writer,tag_buffer}.cpp
  "$root"/cadhost/dxf/{grouping,text_codec,values,entity_fields,entity_reader,entity_writer,record_merge}.cpp
  "$root"/cadhost/dxf/{drawing_reader,drawing_writer}.cpp
  "$root"/cadhost/{database,entity,geometry,handle,handle_index,large_arrays,leased_file_mapping,names,pooled_normal,pooled_text}.cpp
)
