#include "built_drawing.hpp"

#include <sstream>

#include "dwg_sections.hpp"
#include "entities/block_insert.hpp"
#include "entities/polyface_mesh.hpp"
#include "entities/polygon_mesh.hpp"
#include "entities/polyline.hpp"
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "io/dwg/dwg_stream_readers/header_reader.hpp"
#include "util/format.hpp"

namespace testing_support {

using quillmar::Document;

std::optional<BuiltDrawing> build_drawing(const std::filesystem::path& dwg) {
  auto opened = OpenedDwg::open(dwg);
  if (!opened) return std::nullopt;
  const auto encoding = opened->encoding();
  const std::uint8_t maintenance = opened->header.maintenance_version;
  auto header_bytes = opened->section("AcDb:Header");
  auto classes_bytes = opened->section("AcDb:Classes");
  auto handles_bytes = opened->section("AcDb:Handles");
  auto objects_bytes = opened->section("AcDb:AcDbObjects");
  if (!header_bytes || !classes_bytes || !handles_bytes || !objects_bytes) return std::nullopt;
  auto header = quillmar::read_header_section(*header_bytes, opened->version, maintenance, encoding);
  auto classes = quillmar::read_classes_section(*classes_bytes, opened->version, maintenance, encoding);
  if (!header || !classes) return std::nullopt;
  quillmar::ObjectMap map = quillmar::read_object_map(*handles_bytes);
  // R13 to R2000 maps count from the start of the file; the objects section starts later.
  if (const std::int64_t base = opened->header.ac15_objects_offset; base != 0) {
    for (auto& [handle, offset] : map) offset -= base;
  }
  auto reader = quillmar::ObjectSectionReader::create(std::move(*objects_bytes), opened->version, std::move(map),
                                                      encoding);
  if (!reader) return std::nullopt;

  BuiltDrawing built;
  built.document.header = std::move(*header);
  built.document.classes = std::move(*classes);
  built.document.version = opened->version;
  quillmar::DocumentBuilder builder{std::move(*reader), {}, {}, false};
  built.outcome = std::move(builder).build(built.document);
  return built;
}

namespace {

void put_point(std::ostringstream& out, const quillmar::Vector3D& p) {
  out << quillmar::format(" ({}, {}, {})", p.x, p.y, p.z);
}

}  // namespace

std::string fingerprint(const Document& document) {
  std::ostringstream out;
  for (const quillmar::SharedEntity& entity : document.entities) {
    const quillmar::EntityCommon& c = entity->get_common();
    out << entity->get_type_name() << ' ' << quillmar::format_hex(c.handle) << " owner "
        << quillmar::format_hex(c.owner_handle) << " layer " << c.layer << " linetype " << c.linetype << " colour "
        << static_cast<int>(c.color.kind) << '/' << static_cast<int>(c.color.index_value()) << " reactors "
        << c.reactors.size() << " eed " << c.raw_extended_data.size();
    const quillmar::BoundingBox box = entity->get_bounding_box();
    put_point(out, box.min);
    put_point(out, box.max);
    if (const auto* insert = entity->get_if<quillmar::Insert>()) {
      out << " block " << insert->block_name;
      for (const quillmar::Attrib& a : insert->attributes) out << " [" << a.tag << '=' << a.value << ']';
    }
    if (const auto* p = entity->get_if<quillmar::Polyline2D>()) out << " vertices " << p->vertices.size();
    if (const auto* p = entity->get_if<quillmar::Polyline3D>()) out << " vertices " << p->vertices.size();
    if (const auto* p = entity->get_if<quillmar::PolyfaceMesh>()) {
      out << " vertices " << p->vertices.size() << " faces " << p->faces.size();
    }
    if (const auto* p = entity->get_if<quillmar::PolygonMesh>()) out << " vertices " << p->vertices.size();
    out << '\n';
  }
  for (const auto& [handle, object] : document.objects) {
    out << "object " << quillmar::format_hex(handle) << ' ' << quillmar::object_type_name(object) << '\n';
  }
  for (const auto& [key, record] : document.block_records) {
    out << "block " << record.name;
    for (const quillmar::Handle h : record.entities) out << ' ' << quillmar::format_hex(h);
    out << '\n';
  }
  out << "next handle " << quillmar::format_hex(document.next_handle) << '\n';
  return out.str();
}

}  // namespace testing_support
