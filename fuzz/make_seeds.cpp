// Makes seed inputs for every fuzz target from the fixture drawings, into a corpus folder that
// fuzz/run creates for one run (the drawings are never copied into the repository):
//   fuzz_make_seeds <fixtures>/dwg <out> [max-convert-bytes]
// writes <out>/convert and <out>/container (whole files), <out>/sections (the header, classes,
// object-map and SummaryInfo sections and the preview data of each drawing), <out>/record (a
// few records of every type code of every version) and <out>/acis (the ACIS models of the
// drawings, SAT or SAB, and their AcDs sections). No drawing holds a compound file, so
// <out>/compound comes from the test builder of compound files and VBA containers; no drawing
// holds a mesh, an underlay or a photometric light either, so <out>/record also gets such records
// of every version from the test writers. Both are written even without the fixtures.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "compound_file_builder.hpp"
#include "decode_records.hpp"
#include "entity_record.hpp"
#include "fuzz_targets.hpp"
#include "entities/modeler_geometry.hpp"
#include "layout_entity_writers.hpp"
#include "io/dwg/dwg_document_builder/class_type_map.hpp"
#include "io/dwg/dwg_document_builder/object_section_reader.hpp"
#include "io/dwg/dwg_reader/container.hpp"
#include "io/dwg/dwg_reader/dwg_reader.hpp"
#include "io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "io/dwg/file_header.hpp"
#include "io/dwg/preview.hpp"
#include "io/dwg/section_data.hpp"

namespace fs = std::filesystem;
using namespace quillmar;
using tolvane::fuzz::fuzz_record_class_number;
using tolvane::fuzz::RecordInput;
using tolvane::fuzz::SectionInput;

namespace {

// Records kept per version and type code, and the most bytes of one record.
constexpr int kRecordsPerType = 3;
constexpr std::size_t kMaxRecordBytes = 4096;

std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, std::span<const std::uint8_t> bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct SeedMaker {
  fs::path out;
  std::map<std::pair<DwgVersion, std::uint16_t>, int> records_per_type;
  int count = 0;

  void seed(const std::string& target, std::span<const std::uint8_t> bytes) {
    write_file(out / target / ("seed-" + std::to_string(++count)), bytes);
  }

  // The acis target's input: the selector (0 SAT, 1 SAB, 2 AcDs section) and the bytes.
  void acis_seed(std::uint8_t selector, std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> input{selector};
    input.insert(input.end(), bytes.begin(), bytes.end());
    seed("acis", input);
  }

  // The models of the drawing's 3DSOLID, REGION, BODY and SURFACE entities as read.
  void acis_models(const std::vector<std::uint8_t>& file) {
    DwgReader reader;
    reader.data = file;
    reader.failsafe = true;
    auto read = std::move(reader).read();
    if (!read) return;
    for (const SharedEntity& entity : read->document.entities) {
      const ModelerParts* parts = entity ? modeler_parts(*entity) : nullptr;
      if (parts == nullptr) continue;
      const AcisData& acis = parts->acis;
      if (acis.is_binary && !acis.sab_data.empty()) acis_seed(1, acis.sab_data);
      if (!acis.is_binary && !acis.sat_text.empty()) {
        acis_seed(0, std::span(reinterpret_cast<const std::uint8_t*>(acis.sat_text.data()), acis.sat_text.size()));
      }
    }
  }

  void sections_and_records(const std::vector<std::uint8_t>& file) {
    DwgReader reader;
    reader.data = file;
    reader.failsafe = true;
    auto header = open_container(reader);
    if (!header || file.size() < 6) return;
    const auto tag = parse_version_tag(std::span(file).first(6));
    if (tag == 255) return;
    const auto version = static_cast<DwgVersion>(tag);
    const TextEncoding encoding = encoding_for_dwg_code_page(header->code_page);

    SectionInput input{SectionInput::Reader::Header, version, header->maintenance_version,
                       static_cast<std::uint8_t>(header->code_page), {}};
    const std::pair<SectionInput::Reader, const char*> sections[] = {
        {SectionInput::Reader::Header, "AcDb:Header"},
        {SectionInput::Reader::Classes, "AcDb:Classes"},
        {SectionInput::Reader::ObjectMap, "AcDb:Handles"},
        {SectionInput::Reader::SummaryInfo, "AcDb:SummaryInfo"}};
    std::vector<std::uint8_t> handles;
    ClassCollection classes;
    for (const auto& [kind, name] : sections) {
      auto bytes = read_section_data(reader, name, *header);
      if (!bytes) continue;
      input.reader = kind;
      input.section = *bytes;
      seed("sections", input.encode());
      if (kind == SectionInput::Reader::ObjectMap) handles = *bytes;
      if (kind == SectionInput::Reader::Classes) {
        if (auto read = read_classes_section(*bytes, version, header->maintenance_version, encoding)) {
          classes = std::move(*read);
        }
      }
    }

    if (auto preview = find_preview_data(file, header->preview_address)) {
      std::vector<std::uint8_t> bytes(4);
      for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(header->preview_address >> (8 * i));
      bytes.insert(bytes.end(), preview->begin(), preview->end());
      input.reader = SectionInput::Reader::Preview;
      input.section = bytes;
      seed("sections", input.encode());
    }
    if (auto acds = read_section_data(reader, "AcDb:AcDsPrototype_1b", *header)) acis_seed(2, *acds);

    auto objects = read_section_data(reader, "AcDb:AcDbObjects", *header);
    if (!objects) return;
    std::vector<std::int64_t> offsets;
    for (const auto& [handle, offset] : read_object_map(handles)) {
      offsets.push_back(offset - header->ac15_objects_offset);
    }
    std::sort(offsets.begin(), offsets.end());
    auto section = ObjectSectionReader::create(*objects, version, {}, encoding);
    if (!section) return;
    const ClassTypeMap class_map = build_class_type_map(classes);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      const std::int64_t offset = offsets[i];
      if (offset < 0 || static_cast<std::uint64_t>(offset) >= objects->size()) continue;
      auto streams = section->open_record(static_cast<std::uint64_t>(offset));
      if (!streams) continue;
      std::uint16_t type_code = record_type_code(streams->object_type, class_map);
      // A record of a class the record target names is seeded under that class's number there.
      for (const ClassRecord& record : classes) {
        if (static_cast<std::uint16_t>(record.class_number) != streams->object_type) continue;
        if (const auto number = fuzz_record_class_number(record.dxf_name)) type_code = *number;
      }
      if (++records_per_type[{version, type_code}] > kRecordsPerType) continue;
      const std::uint64_t end = std::min<std::uint64_t>(
          {objects->size(), static_cast<std::uint64_t>(offset) + kMaxRecordBytes,
           i + 1 < offsets.size() && offsets[i + 1] > offset ? static_cast<std::uint64_t>(offsets[i + 1])
                                                            : objects->size()});
      const RecordInput record{version, type_code,
                               std::span(*objects).subspan(static_cast<std::size_t>(offset), end - offset)};
      seed("record", record.encode());
    }
  }
};

// Compound files of each layout (selector 0), alone and inside other bytes, and VBA containers
// (selector 1).
void compound_seeds(SeedMaker& maker) {
  using namespace testing_support;
  const auto seed = [&](std::uint8_t selector, const Bytes& bytes) {
    Bytes input{selector};
    input.insert(input.end(), bytes.begin(), bytes.end());
    maker.seed("compound", input);
  };
  const std::vector<CompoundFileBuilder::Options> layouts = {
      {}, {.major_version = 4, .mini_sector_shift = 7}, {.header_difat_entries = 0}};
  for (const CompoundFileBuilder::Options& options : layouts) {
    CompoundFileBuilder b(options);
    b.add_stream(kRootEntry, "small", Bytes(100, 1));
    b.add_stream(kRootEntry, "big", Bytes(5000, 2));
    const auto sub = b.add_storage(kRootEntry, "Sub");
    b.add_stream(sub, "\x05SummaryInformation",
                 property_set_stream({{{1, property_i2(1251)}, {2, property_lpstr("\xCF\xF0\xE8")}}}));
    seed(0, b.build().bytes);
  }
  CompoundFileBuilder project;
  add_vba_project(project, kRootEntry, 1251,
                  {{"Module1", "Module1", {1, 2, 3}, "Sub A()\r\nEnd Sub"}, {"Other", "Other", {}, "x"}});
  const Bytes file = project.build().bytes;
  seed(0, file);
  Bytes framed(98, 0);  // a frame header of zeros: a rectangle at the origin
  framed.insert(framed.end(), file.begin(), file.end());
  framed.insert(framed.end(), {9, 9, 9});
  seed(0, framed);

  VbaDirWriter dir;
  dir.u16(3, 1252).text(4, "VBAProject").version(0x6B, 0x11).module("M", "M", 0).flag(16);
  seed(1, vba_compress(dir.bytes()));
  seed(1, VbaContainerWriter().literal_chunk(dir.bytes()).raw_chunk(Bytes(10, 'x')).bomb_chunk('y').bytes());
}

// Records of the entity kinds no fixture drawing holds (and a viewport and an image beside them),
// with common data, in every version.
void layout_entity_seeds(SeedMaker& maker) {
  using namespace testing_support;
  struct Kind {
    std::uint16_t type_code;
    void (*write)(BitWriter&);
  };
  const Kind kinds[] = {
      {34, [](BitWriter& w) { write_viewport_body(w); }},
      {0xFFFF, [](BitWriter& w) { write_raster_body(w); }},
      {0xFFFC, [](BitWriter& w) { write_raster_body(w, {.clip_type = 1, .clip = {{-0.5, -0.5}, {0.5, 0.5}}}); }},
      {0xFFF4, [](BitWriter& w) { write_underlay_body(w); }},
      {0xFFF3, [](BitWriter& w) { write_underlay_body(w, {.flags = 0xFF}); }},
      {0xFFF2, [](BitWriter& w) { write_underlay_body(w); }},
      {0xFFEF, [](BitWriter& w) { write_light_body(w, true); }},
      {0xFFFE, [](BitWriter& w) {
         write_mesh_body(w, {.entries = {3, 0, 1, 2, 4, 0, 1, 2, 3}, .edges = {{0, 1}, {1, 2}}, .creases = {0.5}});
       }},
      // Proxy entity and object, the class-coded extended entities, a lofted surface and the
      // class-name path (class numbers of the record target's tables).
      {498, [](BitWriter& w) { w.bl(499).text("A").bl(3).b(false).rl(0x12345678).handle(5, 0x20); }},
      {499, [](BitWriter& w) { w.bl(499).text("A").bl(3).b(true).rl(0x12345678).handle(2, 0x20).handle(4, 0x21); }},
      {0xFFEC, [](BitWriter& w) { w.handle(5, 0x20); }},
      {0xFFEB, [](BitWriter& w) { w.bl(1).bl(2).text("S").bd3({}).bd(1).bd(0).bs(0).cmc_value({}).bl(2).bd3({}).bd3({}).bl(1).bd3({}); }},
      {0xFFE6, [](BitWriter& w) { w.bs(1).bd3({}).text("p").bl(0).bd3({}).bd3({}).bll(5).text("u").bd3({}).bd3({}).bd3({}).bd3({}).handle(5, 1).handle(5, 2).b(true).bs(1).bd(0).bd(0).bd(0).bd(0).b(true).bl(1).b(false).bs(3).bl(2).rd2({}).rd2({}); }},
      {0xFFF8, [](BitWriter& w) {
         w.b(true).b(false).b(true).bs(4).bs(4);
         for (int i = 0; i < 16; ++i) w.bd(i % 5 == 0 ? 1 : 0);
         w.bs(2).bs(1).b(true).bd(0).bd(0).bd(0).bd(0).bl(0).bl(27).bl(8).rc(0);
       }},
      {601, [](BitWriter& w) { w.bs(1).handle(5, 1).bd(1).handle(5, 2).bs(0).bs(0).bl(0).bl(0).bl(2).bd(1).bd(2).bd(0).bd(0).text("A").bd(0).bd(0).bd(0).rc(0); }},
      {600, [](BitWriter& w) { w.handle(5, 1).handle(5, 2).bs(1).rd2({}).rd2({1, 1}).rd(1).rd(0).rd2({}); }},
      {604, [](BitWriter& w) { w.rl(0xA5A5A5A5).handle(5, 0x22); }},
  };
  for (const DwgVersion version : kAllDwgVersions) {
    for (const Kind& kind : kinds) {
      BitWriter w(version);
      write_entity_common(w, EntityCommonValues{});
      kind.write(w);
      const WrittenRecord record = w.finish_record(kind.type_code);
      maker.seed("record", RecordInput{version, kind.type_code, record.bytes}.encode());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <fixtures>/dwg <out> [max-convert-bytes]\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  const std::uintmax_t max_convert = argc > 3 ? std::stoull(argv[3]) : 1u << 20;
  std::vector<fs::path> files;
  if (fs::is_directory(root)) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file() && entry.path().extension() == ".dwg") files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  SeedMaker maker;
  maker.out = argv[2];
  compound_seeds(maker);
  layout_entity_seeds(maker);
  for (const fs::path& path : files) {
    const std::vector<std::uint8_t> file = read_file(path);
    maker.seed("container", file);
    if (file.size() <= max_convert) maker.seed("convert", file);
    maker.sections_and_records(file);
    maker.acis_models(file);
  }
  std::printf("%zu drawings, %d seeds\n", files.size(), maker.count);
  return 0;
}
