// The ACIS readers, by the first byte: SAT text, SAB bytes, or an AcDs data-storage section.
// A model that reads is searched for its points and placement and moved by a matrix; the SAT text
// written for it must read again (unless a header text holds a line break, which the format
// cannot carry). A section is attached to a small drawing whose modeler entities have the
// handles of the example drawings' models.

#include <algorithm>
#include <string_view>

#include "entities/acis/parser.hpp"
#include "entities/acis/sab.hpp"
#include "entities/acis/writer.hpp"
#include "entities/modeler_geometry.hpp"
#include "fuzz_targets.hpp"
#include "io/dwg/dwg_reader/acds_attachment.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry_reader.hpp"

namespace tolvane::fuzz {

namespace {

using namespace quillmar;

bool header_has_line_breaks(const AcisHeader& header) {
  return std::any_of(header.header_texts.begin(), header.header_texts.end(),
                     [](const std::string& t) { return t.find_first_of("\r\n") != std::string::npos; });
}

// A quarter turn about z, a scale and a move.
Matrix4 placement() {
  Matrix4 m = Matrix4::identity();
  m.m[0][0] = 0, m.m[0][1] = -2, m.m[1][0] = 2, m.m[1][1] = 0, m.m[2][2] = 2;
  m.m[0][3] = 10, m.m[1][3] = -20, m.m[2][3] = 0.5;
  return m;
}

void check_model(AcisData data, const AcisDocument& document) {
  (void)collect_acis_points(data);
  (void)find_acis_transform(data);
  (void)extract_transform_values(document.records);
  const std::string written = write_sat(document);
  const bool carried = !header_has_line_breaks(document.header);
  require(!carried || parse_sat(written).has_value(), "written SAT text does not read again");
  data.second_model.emplace(data);
  data.apply_transform(placement());
  require(!data.is_binary && data.sab_data.empty(), "a transformed model is not SAT text");
  require(data.sat_text.find("\nEnd-of-ACIS-data") == std::string::npos, "a transformed model keeps its terminator");
  if (carried) require(parse_sat(data.sat_text).has_value(), "transformed SAT text does not read again");
}

template <class T>
void add_modeler(Document& d, Handle handle, std::uint8_t in_acds) {
  T entity;
  entity.get_common_mut().handle = handle;
  entity.get_common_mut().has_binary_data = in_acds;
  d.add_entity(make_shared_entity(std::move(entity)));
}

void attach_section(std::span<const std::uint8_t> section) {
  Document d;
  add_modeler<Region>(d, 0x176, 1);
  add_modeler<Solid3D>(d, 0x2E1, 1);
  add_modeler<Region>(d, 0x37D, 1);
  add_modeler<Surface>(d, 0x40, 1);
  add_modeler<Body>(d, 0x41, 0);
  d.pending_acis_handles = {0x40, 0x176, 0x2E1, 0x37D};
  NotificationCollector notes;
  const std::uint64_t stored = attach_acds_section(d, std::vector<std::uint8_t>(section.begin(), section.end()), notes);
  require(stored == 0 || d.acds_section != nullptr, "blobs stored without the section kept");
  for (const AcdsEntry& entry : d.acds_entries) {
    require(entry.length <= section.size(), "a blob longer than its section");
  }
  for (const SharedEntity& e : d.entities) {
    if (modeler_parts(*e) != nullptr) d.find_entity_mut(e->get_handle())->translate({1, 2, 3});
  }
}

}  // namespace

void fuzz_acis(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::span<const std::uint8_t> body(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      AcisData model;
      model.sat_text.assign(body.begin(), body.end());
      if (auto document = parse_sat(model.sat_text)) check_model(std::move(model), *document);
      break;
    }
    case 1: {
      auto parsed = parse_sab(body);
      if (!parsed) break;
      require(parsed->consumed <= body.size(), "SAB reader consumed more than it was given");
      AcisData model;
      model.sab_data.assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(parsed->consumed));
      model.is_binary = true;
      model.format_version = 2;
      check_model(std::move(model), parsed->document);
      break;
    }
    default: attach_section(body); break;
  }
}

}  // namespace tolvane::fuzz
