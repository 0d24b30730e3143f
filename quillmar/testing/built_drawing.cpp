/*
 * Reads a DWG fixture into a document and turns a document into plain text that two reads can be
 * compared by. `build_drawing` hands the whole file to a `DwgReader` and keeps its document and
 * summary, or gives nothing when the read fails. `fingerprint` writes one line per entity, object,
 * block record, style, table entry and class, then the root dictionary, the handle seed, the
 * annotation scale and the next handle. Helpers in the anonymous namespace write the shared
 * pieces: points, the main values of the decoded object kinds, decoded extended data and a table's
 * entries with their look-ups.
 */
#include "built_drawing.hpp"

#include <sstream>

#include "fixtures.hpp"
#include "entities/block_insert.hpp"
#include "entities/dimension.hpp"
#include "entities/leader.hpp"
#include "entities/polyface_mesh.hpp"
#include "entities/polygon_mesh.hpp"
#include "entities/polyline.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"
#include "util/format.hpp"

namespace testing_support {

using quillmar::Document;

// The reader gets the file's bytes through its public `data` field before `read` is called; a file
// that cannot be read gives no value.
std::optional<BuiltDrawing> build_drawing(const std::filesystem::path& dwg) {
  quillmar::DwgReader reader;
  reader.data = read_file(dwg);
  // `read` is called on an rvalue, so the reader is spent after this line and is not touched
  // again.
  auto out = std::move(reader).read();
  // A failed read yields no drawing at all, not an empty one, so callers can tell a rejected file
  // from a drawing with no content.
  if (!out) return std::nullopt;
  return BuiltDrawing{std::move(out->document), std::move(out->summary)};
}

namespace {

// Each point is written as " (x, y, z)" with a leading space, so several points in a row stay
// apart.
void put_point(std::ostringstream& out, const quillmar::Vector3D& p) {
  out << quillmar::format(" ({}, {}, {})", p.x, p.y, p.z);
}

// The values of an object that two reads of one drawing must agree on.
void put_object(std::ostringstream& out, const quillmar::Object& object) {
  using namespace quillmar;
  // Kinds that no branch names add nothing here, so for them only the handle and type name that
  // the caller writes are compared.
  std::visit(
      [&out](const auto& o) {
        using T = std::decay_t<decltype(o)>;
        if constexpr (std::is_same_v<T, XRecord>) {
          // Only sizes and flags are written for an XRecord, not the entries or bytes themselves,
          // so two reads agree here when the counts and flags match.
          out << " [" << o.name << "] entries " << o.entries.size() << " bytes " << o.data.size() << " complete " << o.complete
              << " references " << o.handle_references.size() << " cloning " << o.cloning_flag;
        } else if constexpr (std::is_same_v<T, Group>) {
          out << " [" << o.name << "] [" << o.description << "] members " << o.entity_handles.size();
        } else if constexpr (std::is_same_v<T, Layout>) {
          out << " [" << o.name << "] tab " << o.tab_order << " block " << format_hex(o.block_record_handle)
              << " viewports " << o.viewport_handles.size() << " paper " << o.plot_settings.paper_size;
        } else if constexpr (std::is_same_v<T, PlotSettings>) {
          out << " [" << o.page_setup_name << "] paper " << o.paper_size << " type " << o.plot_type;
        } else if constexpr (std::is_same_v<T, MLineStyle>) {
          out << " [" << o.name << "]";
          // Elements come out in stored order as offset/linetype pairs, so a change of order
          // changes the text too.
          for (const MLineStyleElement& e : o.elements) out << ' ' << e.offset << '/' << e.linetype;
        } else if constexpr (std::is_same_v<T, MLeaderStyle>) {
          out << " content " << o.content_type << " text height " << o.text_height;
        } else if constexpr (std::is_same_v<T, Scale>) {
          out << " [" << o.name << "] " << o.paper_units << ':' << o.drawing_units;
        } else if constexpr (std::is_same_v<T, ImageDef>) {
          out << " [" << o.file_path << "] " << o.image_width << 'x' << o.image_height;
        } else if constexpr (std::is_same_v<T, SortEntsTable>) {
          out << " block " << format_hex(o.block_owner_handle) << " entries " << o.entries.size();
        } else if constexpr (std::is_same_v<T, FieldList>) {
          out << " fields " << o.field_handles.size();
        } else if constexpr (std::is_same_v<T, VisualStyle>) {
          out << " [" << o.description << "] type " << o.type << " properties " << o.properties.size();
        } else if constexpr (std::is_same_v<T, Material>) {
          out << " [" << o.name << "] sources";
          // Each map source is cast to int so it prints as a number.
          for (const MaterialMap& map : o.maps) out << ' ' << int(map.source);
          out << " advanced " << o.advanced.present << ' ' << o.advanced.code_270 << ' ' << o.advanced.code_460;
        } else if constexpr (std::is_same_v<T, RasterVariables>) {
          out << " frame " << o.display_frame << " units " << o.units;
        } else if constexpr (std::is_same_v<T, WipeoutVariables>) {
          out << " frame " << o.display_frame;
        } else if constexpr (std::is_same_v<T, DbColor>) {
          out << " [" << o.color_name << "] colour " << int(o.color.kind);
        } else if constexpr (std::is_same_v<T, UnderlayDefinition>) {
          out << " [" << o.file_path << "]";
        }
      },
      object);
}

// A decoded extended-data record: its application and every value with its tag.
void put_eed(std::ostringstream& out, const quillmar::EedRecord& record) {
  using quillmar::EedValue;
  // The record is enclosed in brackets, which keeps one record's values from running into the next
  // record's values on the same line.
  out << " [" << record.application_name;
  for (const EedValue& value : record.values) {
    // Each value is written as its tag, a colon, then its content, so a value with the same
    // content under another tag still gives a different line.
    out << ' ' << value.tag() << ':';
    std::visit(
        [&out](const auto& v) {
          // The branches are tried in order and the first member a value type has decides how it
          // prints; a type that had both `text` and `handle` would print only its text.
          if constexpr (requires { v.text; }) {
            out << v.text;
          } else if constexpr (requires { v.layer_name; }) {
            out << v.layer_name;
          } else if constexpr (requires { v.bytes; }) {
            // Binary values are written by length only, not by content.
            out << v.bytes.size();
          } else if constexpr (requires { v.handle; }) {
            out << quillmar::format_hex(v.handle);
          } else if constexpr (requires { v.value.x; }) {
            put_point(out, v.value);
          } else {
            out << v.value;
          }
        },
        value.value);
  }
  out << ']';
}

// Every entry of a table in order, and what a look-up by its name and by its key finds.
template <class E>
void put_table(std::ostringstream& out, std::string_view table_name, const quillmar::Table<E>& table) {
  // Each line states whether a look-up by the entry's name returns an entry whose handle matches
  // and whether the key is still present; two reads agree only if both look-ups behave the same
  // for every entry.
  for (const auto& [key, entry] : table) {
    const E* found = table.get(entry.name);
    out << table_name << " [" << key << "] " << entry.name << ' ' << quillmar::format_hex(entry.handle) << " finds "
        << (found ? quillmar::format_hex(found->handle) : "none") << (table.contains_key(key) ? "" : " (key lost)")
        << '\n';
  }
}

}  // namespace

std::string fingerprint(const Document& document) {
  std::ostringstream out;
  for (const quillmar::SharedEntity& entity : document.entities) {
    const quillmar::EntityCommon& c = entity->get_common();
    // The colour is written as its kind and palette index, both as ints; reactors and raw extended
    // data are written by count only.
    out << entity->get_type_name() << ' ' << quillmar::format_hex(c.handle) << " owner "
        << quillmar::format_hex(c.owner_handle) << " layer " << c.layer << " linetype " << c.linetype << " colour "
        << static_cast<int>(c.color.kind) << '/' << static_cast<int>(c.color.index_value()) << " reactors "
        << c.reactors.size() << " eed " << c.raw_extended_data.size();
    // Decoded extended data follows the raw count, so a record that decodes differently changes
    // the line even when the raw size matches.
    for (const quillmar::EedRecord& record : c.extended_data) put_eed(out, record);
    // The box's min and max corners are part of each entity line, so a change in geometry that
    // moves the box shows up in the text.
    const quillmar::BoundingBox box = entity->get_bounding_box();
    put_point(out, box.min);
    put_point(out, box.max);
    // Each kind check stands alone; only the kinds listed here add details, and the rest of an
    // entity is described by its common values and box alone.
    if (const auto* insert = entity->get_if<quillmar::Insert>()) {
      out << " block " << insert->block_name;
      for (const quillmar::Attrib& a : insert->attributes) out << " [" << a.tag << '=' << a.value << ']';
    }
    if (const auto* dimension = entity->get_if<quillmar::Dimension>()) out << " block " << dimension->block_name;
    if (const auto* leader = entity->get_if<quillmar::Leader>()) out << " vertices " << leader->vertices.size();
    if (const auto* p = entity->get_if<quillmar::Polyline2D>()) out << " vertices " << p->vertices.size();
    if (const auto* p = entity->get_if<quillmar::Polyline3D>()) out << " vertices " << p->vertices.size();
    if (const auto* p = entity->get_if<quillmar::PolyfaceMesh>()) {
      out << " vertices " << p->vertices.size() << " faces " << p->faces.size();
    }
    if (const auto* p = entity->get_if<quillmar::PolygonMesh>()) out << " vertices " << p->vertices.size();
    out << '\n';
  }
  // Objects appear in the order the document's object container yields them, each with its handle,
  // type name and, for the decoded kinds, main values.
  for (const auto& [handle, object] : document.objects) {
    out << "object " << quillmar::format_hex(handle) << ' ' << quillmar::object_type_name(object);
    put_object(out, object);
    out << '\n';
  }
  for (const auto& [key, record] : document.block_records) {
    out << "block " << record.name << ' ' << quillmar::format_hex(record.handle) << " ends "
        << quillmar::format_hex(record.block_entity_handle) << ' ' << quillmar::format_hex(record.end_block_handle)
        << " entities";
    // A block record's entity handles are written in stored order, so a reordering shows up as a
    // difference.
    for (const quillmar::Handle h : record.entities) out << ' ' << quillmar::format_hex(h);
    out << '\n';
  }
  // These two lines add the annotative flag, which the table lines further down do not write.
  for (const auto& [key, style] : document.text_styles) out << "text style " << style.name << ' ' << style.annotative << '\n';
  for (const auto& [key, style] : document.dim_styles) out << "dim style " << style.name << ' ' << style.annotative << '\n';
  put_table(out, "layer", document.layers);
  put_table(out, "linetype", document.line_types);
  put_table(out, "text style", document.text_styles);
  put_table(out, "block record", document.block_records);
  put_table(out, "dimension style", document.dim_styles);
  put_table(out, "application", document.app_ids);
  put_table(out, "view", document.views);
  put_table(out, "viewport", document.vports);
  put_table(out, "coordinate system", document.coordinate_systems);
  put_table(out, "viewport entity header", document.vp_entity_headers);
  for (const quillmar::ClassRecord& record : document.classes) {
    // A class is looked up by its DXF name; when nothing is found the line shows 0 in place of a
    // class number.
    const quillmar::ClassRecord* found = document.classes.get(record.dxf_name);
    out << "class " << record.class_number << ' ' << record.dxf_name << ' ' << record.cpp_class_name << " finds "
        << (found ? found->class_number : 0) << '\n';
  }
  const quillmar::HeaderVariables& h = document.header;
  // These header values close the text, after every table and class line.
  out << "root " << quillmar::format_hex(h.named_objects_dictionary_handle) << " seed "
      << quillmar::format_hex(h.handle_seed) << " annotation scale " << h.current_annotation_scale << ' '
      << h.current_annotation_scale_value << '\n';
  out << "next handle " << quillmar::format_hex(document.next_handle) << '\n';
  return out.str();
}

}  // namespace testing_support
