#include "built_drawing.hpp"

#include <sstream>

#include "fixtures.hpp"
#include "entities/block_insert.hpp"
#include "entities/polyface_mesh.hpp"
#include "entities/polygon_mesh.hpp"
#include "entities/polyline.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"
#include "util/format.hpp"

namespace testing_support {

using quillmar::Document;

std::optional<BuiltDrawing> build_drawing(const std::filesystem::path& dwg) {
  quillmar::DwgReader reader;
  reader.data = read_file(dwg);
  auto out = std::move(reader).read();
  if (!out) return std::nullopt;
  return BuiltDrawing{std::move(out->document), std::move(out->summary)};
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
