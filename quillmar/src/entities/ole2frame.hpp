#pragma once
// The OLE frames: entities that embed a document of another application, stored as an OLE2
// compound file. OLE2FRAME records become an `Ole2Frame`; the older OLEFRAME records keep their
// compound file as the `OleFrame` kind of an `ExtendedEntity`.

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "compound_file/compound_file.hpp"
#include "compound_file/indexed_chunk.hpp"
#include "entities/entity.hpp"

namespace quillmar {

// The block of data bytes in front of an OLE2FRAME's compound document.
struct OleFrameHeader {
  // 98 bytes or more that place the frame: a 16-bit word and four corner points (upper-left,
  // upper-right, lower-right, lower-left) of an axis-parallel rectangle; `rest` holds the bytes
  // after the 98.
  struct Parsed {
    std::int16_t header_word = 0;
    std::vector<IndexedChunk> rest;
    friend bool operator==(const Parsed&, const Parsed&) = default;
  };
  // 98 bytes or more whose values do not form such a frame, kept whole.
  struct Unparsed {
    std::vector<IndexedChunk> chunks;
    friend bool operator==(const Unparsed&, const Unparsed&) = default;
  };

  // None: fewer than 98 bytes precede the document, and they stay in the compound file.
  std::variant<std::monostate, Parsed, Unparsed> kind;
  friend bool operator==(const OleFrameHeader&, const OleFrameHeader&) = default;
};

// An embedded OLE object in a rectangular frame. The compound file, the header and the small
// values are carried as read; only the two corners take part in the geometry.
struct Ole2Frame : EntityBase<Ole2Frame, EntityKind::Ole2Frame> {
  static constexpr std::string_view type_name = "OLE2FRAME";

  Vector3D upper_left_corner{1.0, 1.0, 0.0};
  Vector3D lower_right_corner{0.0, 0.0, 0.0};
  // 1 link, 2 embedded, 3 static; a record's other values are stored as 2.
  std::uint16_t ole_type = 2;
  std::uint16_t ole_version = 2;
  // R2000 and later records; 0 before.
  std::uint16_t mode = 0;
  bool mode_is_one = false;
  std::uint8_t trailing_byte = 0;
  // The data bytes: each byte in front of the document is held either here or in `header`.
  CompoundFile compound_file;
  OleFrameHeader header;

  // The box of the two corners.
  BoundingBox get_bounding_box() const override;
  void translate(const Vector3D& offset) override;
  void transform(const Matrix4& m) override { apply_matrix(m); }
  // Each corner mapped as a point (divided by its own w); nothing else changes.
  void apply_matrix(const Matrix4& m);
};

// The `OleFrame` kind of an extended entity: an OLEFRAME record's data bytes as a compound file.
struct OleFrame {
  CompoundFile compound_file;
  std::uint16_t flags = 0;
  std::uint16_t mode = 0;  // R2000 and later records; 0 before
  friend bool operator==(const OleFrame&, const OleFrame&) = default;
};

}  // namespace quillmar
