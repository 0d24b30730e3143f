#pragma once
// Readers of ATTRIB (2) and ATTDEF (3) records and the attribute entities made from them. An
// attribute is a text body (text_reader.hpp) with a tag, flags and, in R2018 files, an optional
// multi-line part that decodes like an MTEXT record.

#include <cstdint>
#include <optional>
#include <string>

#include "document/dwg_version.hpp"
#include "entities/attributes.hpp"
#include "entities/entity_common.hpp"
#include "entities/mtext.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/entity_reader_frame.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/mtext_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/text_reader.hpp"
#include "io/dwg/dwg_stream_readers/record_streams.hpp"
#include "io/dwg/dwg_stream_readers/stream_reader_kind.hpp"

namespace quillmar {

struct AttributeRecord {
  TextData text;       // its style handle is the record's last value
  std::string tag;
  std::string prompt;  // ATTDEF only
  std::optional<MTextData> mtext;  // R2018 multi-line attributes
  std::uint16_t field_length = 0;
  std::uint8_t lock_position = 0;   // R2007 and later
  std::uint8_t version = 0;         // R2010 and later
  std::uint8_t attribute_type = 1;  // as read in R2018 files
  std::uint8_t flags = 0;           // as read
  friend bool operator==(const AttributeRecord&, const AttributeRecord&) = default;
};

// The six flags of the attribute flag byte.
struct AttributeFlags {
  std::uint8_t invisible = 0;  // 1
  std::uint8_t constant = 0;   // 2
  std::uint8_t verify = 0;     // 4
  std::uint8_t preset = 0;     // 8
  std::uint8_t flag_bit4 = 0;  // 16
  std::uint8_t flag_high = 0;  // 128 or more
  friend bool operator==(const AttributeFlags&, const AttributeFlags&) = default;
};
AttributeFlags split_attribute_flags(std::uint8_t flags);

AttributeRecord read_attribute(RecordStreams& streams, StreamReaderKind kind, DwgVersion version);
AttributeRecord read_attribute_definition(RecordStreams& streams, StreamReaderKind kind, DwgVersion version);

// The multi-line part of an R2018 attribute: the embedded text's own common data (dropped),
// then MTEXT values in their latest form.
MTextData read_embedded_mtext(RecordStreams& streams, DwgVersion version);

// The `MText` of a multi-line part, with the default common data.
MText build_attribute_mtext(MTextData data, const NameLookups& lookups);

// The entities: the style name by lookup, the alignments clamped, the alignment point kept only
// when the record places its text by it (else (0, 0, 0)), the flags split, the attribute type
// kept when 2 or 4 (else 0), the line count from the "\P" breaks of the value, and the
// multi-line part as an owned `MText`. The text body's thickness is not kept.
Attrib build_attrib(AttributeRecord record, const NameLookups& lookups, EntityCommon common);
AttDef build_attdef(AttributeRecord record, const NameLookups& lookups, EntityCommon common);

}  // namespace quillmar
