/*
 * Reads a FIELD object. Texts and numbers come in a fixed order; the counts of the child-field and
 * object handle lists are read early, but their handles only at the end. From the AC21 reader kind
 * on, the format text is absent. Table values and the key/value data pairs both go through
 * read_table_data_value with the same kind.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/field_reader.hpp"

#include "io/dwg/dwg_stream_readers/object_reader/entities/table_data_value_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/object_lists.hpp"

namespace quillmar {

namespace {

// The cap shared by the child, object and data-pair counts.
constexpr std::size_t kFieldListCap = 20000;

}  // namespace

Field read_field(RecordStreams& streams, StreamReaderKind kind) {
  BitReader& main = streams.main;
  const bool from_2007 = kind >= StreamReaderKind::AC21;
  Field field;
  field.evaluator_id = streams.read_text();
  field.field_code = streams.read_text();
  // The handles of both lists come after every main-stream value.
  const std::size_t child_count = clamp_count(main.read_bit_long(), kFieldListCap);
  const std::size_t object_count = clamp_count(main.read_bit_long(), kFieldListCap);
  // The format text is present only before AC21.
  if (!from_2007) field.format = streams.read_text();
  field.evaluation_option = main.read_bit_long();
  field.filing_option = main.read_bit_long();
  field.field_state = main.read_bit_long();
  field.evaluation_status = main.read_bit_long();
  field.error_code = main.read_bit_long();
  field.error_message = streams.read_text();
  field.value = read_table_data_value(streams, kind, from_2007);
  field.value_string = streams.read_text();
  field.value_string_length = main.read_bit_long();
  field.data = read_items<FieldDataPair>(streams, main.read_bit_long(), kFieldListCap, ItemStart::Text, [&] {
    FieldDataPair pair;
    pair.key = streams.read_text();
    pair.value = read_table_data_value(streams, kind, from_2007);
    return pair;
  });
  // These use the counts read at the start.
  field.child_fields = read_handles(streams, child_count);
  field.objects = read_handles(streams, object_count);
  return field;
}

}  // namespace quillmar
