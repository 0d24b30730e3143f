// The build frame over small hand-made objects sections: phase order, progress values, PERF
// lines, record failures and their counts, and the first pass's effect on the Document.

#include "io/dwg/dwg_document_builder/document_builder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bit_writer.hpp"
#include "built_drawing.hpp"
#include "decode_records.hpp"
#include "eed_block.hpp"
#include "entities/block_insert.hpp"
#include "entities/polyline.hpp"
#include "object_record.hpp"
#include "parallel/worker_pool.hpp"
#include "text_record_writers.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::ObjectCommon;
using testing_support::object_writer;
using testing_support::ObjectSection;

// Every record in these tests uses the AC1015 layout.
constexpr DwgVersion kVersion = DwgVersion::AC1015;

// The xref flags of an R2000 table entry, not dependent.
void no_xref(BitWriter& w) { w.b(false).bs(0).b(false); }

// Writes a LAYER record (type 51) with colour index 1, giving the linetype handle last of its
// three handles; `common` can add extended data, reactors and an extension dictionary.
testing_support::WrittenRecord layer(Handle handle, const std::string& name, Handle linetype, const ObjectCommon& common = {}) {
  BitWriter w = object_writer(kVersion, handle, common);
  w.text(name);
  no_xref(w);
  w.bs(0x02).cmc(Color::index(1));
  w.handle(5, 0).handle(5, 0).handle(5, linetype);
  return w.finish_record(51);
}

// A LINETYPE record (type 57) with zeroed fields and a 256-byte zero area.
testing_support::WrittenRecord linetype(Handle handle, const std::string& name) {
  BitWriter w = object_writer(kVersion, handle);
  w.text(name);
  no_xref(w);
  w.text("").bd(0).rc('A').rc(0).raw_bytes(std::vector<std::uint8_t>(256, 0));
  w.handle(5, 0);
  return w.finish_record(57);
}

// The block control object (type 48): an entry count of 0, then the model and paper space block
// header handles, which the build copies into the header.
testing_support::WrittenRecord block_control(Handle handle, Handle model, Handle paper) {
  BitWriter w = object_writer(kVersion, handle);
  w.bl(0).handle(5, model).handle(5, paper);
  return w.finish_record(48);
}

// A control object of the given type with an entry count of 0.
testing_support::WrittenRecord control(Handle handle, std::uint16_t type) {
  BitWriter w = object_writer(kVersion, handle);
  w.bl(0);
  return w.finish_record(type);
}

testing_support::WrittenRecord block_header(Handle handle, const std::string& name) {
  BitWriter w = object_writer(kVersion, handle);
  w.text(name);
  no_xref(w);
  w.b(false).b(false).b(false).b(false).b(true).bd3({0, 0, 0}).text("").rc(0).text("").bl(0);
  // BLOCK goes at handle+1 and ENDBLK at handle+2, so with 0x1F and 0x1E, model space's BLOCK and
  // paper space's ENDBLK are both 0x20.
  w.handle(5, 0).handle(3, handle + 1).handle(4, 0).handle(4, 0).handle(3, handle + 2).handle(5, 0);
  return w.finish_record(49);
}

struct Built {
  Document document;
  BuildOutcome outcome;
  std::vector<std::uint32_t> progress;
  std::string perf;
};

// Builds a fresh Document with an empty class collection, records every progress value and
// captures stderr. PERF is set only when `perf` is given, and is removed afterwards so later
// builds stay quiet.
Built build(const ObjectSection& section, bool failsafe = false, const char* perf = nullptr) {
  Built b;
  b.document.classes = ClassCollection();
  if (perf != nullptr) setenv("PERF", perf, 1);
  testing::internal::CaptureStderr();
  DocumentBuilder builder{section.reader(), NotificationCollector(),
                          make_progress_callback([&b](std::uint32_t v) { b.progress.push_back(v); }), failsafe};
  b.outcome = std::move(builder).build(b.document);
  b.perf = testing::internal::GetCapturedStderr();
  if (perf != nullptr) unsetenv("PERF");
  return b;
}

// The tables of a small drawing: control objects, two linetypes, two layers (one with side
// data), model and paper space.
ObjectSection tables_section() {
  // Handles: block control 0x01, layer control 0x02, linetype control 0x05, linetypes 0x14 and
  // 0x15, layers 0x10 and 0x11, block headers 0x1F and 0x1E.
  ObjectSection s(kVersion);
  s.add(0x01, block_control(0x01, 0x1F, 0x1E));
  s.add(0x02, control(0x02, 50));
  s.add(0x05, control(0x05, 56));
  s.add(0x14, linetype(0x14, "Continuous"));
  s.add(0x15, linetype(0x15, "Dashed"));
  // Side data for "Walls", which the first pass keeps by handle in the Document's object maps.
  ObjectCommon side;
  side.eed = {RawEedBlock{0x12, {1, 2}}};
  side.reactors = {0x99, 0x98};
  side.xdictionary = 0x97;
  s.add(0x10, layer(0x10, "0", 0x14));
  s.add(0x11, layer(0x11, "Walls", 0x15, side));
  s.add(0x1F, block_header(0x1F, "*Model_Space"));
  s.add(0x1E, block_header(0x1E, "*Paper_Space"));
  return s;
}

// The same with records that cannot be read.
ObjectSection sample_section() {
  ObjectSection s = tables_section();
  // A layer whose record claims more bytes than the section holds: typed, but not readable.
  const testing_support::WrittenRecord cut = layer(0x13, "Cut", 0x14);
  // The size prefix claims 100 bytes more than follow, and since this is the last record in the
  // section, the read runs past the data.
  std::vector<std::uint8_t> bytes = BitWriter::modular_short(cut.body.size() + 100);
  bytes.insert(bytes.end(), cut.body.begin(), cut.body.end());
  s.map(0x13, static_cast<std::int64_t>(s.bytes().size()));
  s.append_bytes(bytes);
  // With 0x13 this makes three failures among twelve handles: 0x30 and 0x31 fail in the catalogue
  // and 0x13 in the first pass.
  s.map(0x30, -5);                                          // negative offset
  s.map(0x31, static_cast<std::int64_t>(s.bytes().size()));  // at the end of the section
  return s;
}

TEST(DocumentBuilder, FirstPassFillsTheTables) {
  const Built b = build(sample_section());
  const Document& d = b.document;
  std::vector<std::string> layers;
  for (const auto& [key, entry] : d.layers) layers.push_back(entry.name);
  // The unreadable "Cut" layer is not among them.
  EXPECT_EQ(layers, (std::vector<std::string>{"0", "Walls"}));
  EXPECT_EQ(d.layers.get("Walls")->linetype, "Dashed");
  EXPECT_EQ(d.layers.get("0")->linetype, "Continuous");
  EXPECT_EQ(d.layers.get("0")->color, Color::index(1));
  // The layer control handle is stored both in the table and in the header.
  EXPECT_EQ(d.layers.control_handle, 0x02u);
  EXPECT_EQ(d.header.layer_control_handle, 0x02u);
  EXPECT_EQ(d.block_records.control_handle, 0x01u);
  EXPECT_EQ(d.line_types.control_handle, 0x05u);
  EXPECT_EQ(d.header.model_space_block_handle, 0x1Fu);
  EXPECT_EQ(d.header.paper_space_block_handle, 0x1Eu);
  ASSERT_NE(d.block_records.get("*Model_Space"), nullptr);
  // Its BLOCK handle 0x20 is also paper space's ENDBLK handle, so it gets a fresh one.
  EXPECT_EQ(d.block_records.get("*Model_Space")->end_block_handle, 0x21u);
  EXPECT_EQ(d.block_records.size(), 2u);
  EXPECT_EQ(d.object_extended_data.at(0x11), (std::vector<RawEedBlock>{RawEedBlock{0x12, {1, 2}}}));
  EXPECT_EQ(d.object_reactors.at(0x11), (std::vector<Handle>{0x99, 0x98}));
  EXPECT_EQ(d.object_xdictionaries.at(0x11), 0x97u);
  // The file has no objects: the root dictionary is made anew, with no entries.
  ASSERT_EQ(d.objects.size(), 1u);
  EXPECT_TRUE(std::get<Dictionary>(d.objects.at(d.header.named_objects_dictionary_handle)).entries.empty());
  // Two linetypes, two layers, two block headers.
  EXPECT_EQ(b.outcome.records_read, 6u);
}

TEST(DocumentBuilder, RecordFailuresAreReportedAndCounted) {
  const Built b = build(sample_section());
  const auto& diags = b.outcome.diagnostics;
  // Two catalogue failures and one table read failure, all sharing the same stage, section and
  // offset unit.
  ASSERT_EQ(diags.size(), 3u);
  // Catalogue failures in handle order, then the first pass's.
  EXPECT_EQ(diags[0].code, "record-catalog-failed");
  EXPECT_EQ(diags[0].message, "Negative source offset -5 for handle 0x30");
  // A negative offset is not reported as an offset, while the end-of-section one is.
  EXPECT_FALSE(diags[0].offset.has_value());
  EXPECT_EQ(diags[1].code, "record-catalog-failed");
  EXPECT_EQ(diags[1].message, "Could not read record type at handle 0x31");
  EXPECT_TRUE(diags[1].offset.has_value());
  EXPECT_FALSE(diags[1].type_code.has_value());
  EXPECT_EQ(diags[2].code, "record-read-failed");
  EXPECT_EQ(diags[2].message.rfind("Could not read table record at handle 0x13: Parse error: Object record extends past data", 0), 0u)
      << diags[2].message;
  EXPECT_EQ(diags[2].type_code, "51");
  EXPECT_EQ(diags[2].handle, Handle{0x13});
  for (const Diagnostic& d : diags) {
    EXPECT_EQ(d.stage, ReadStage::ObjectRecords);
    EXPECT_EQ(d.section, "AcDb:AcDbObjects");
    EXPECT_EQ(d.offset_unit, "object-section-byte");
  }
  EXPECT_EQ(b.outcome.records_failed, 3u);
  const auto& notes = b.outcome.notifications.notifications();
  // One error notification per failed record, then the Info summary, where 12 handles less the 3
  // skipped give the 9 processed.
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[2].level, NotificationLevel::Error);
  EXPECT_EQ(notes[3].level, NotificationLevel::Info);
  EXPECT_EQ(notes[3].text, "DWG build summary: 9 of 12 handles processed, 3 records skipped (1 table, 0 entity/object)");
  EXPECT_EQ(b.document.layers.get("Cut"), nullptr);
}

TEST(DocumentBuilder, StrictAndFailsafeBuildAlike) {
  const Built strict = build(sample_section(), false);
  const Built failsafe = build(sample_section(), true);
  EXPECT_EQ(strict.outcome.records_read, failsafe.outcome.records_read);
  EXPECT_EQ(strict.outcome.records_failed, failsafe.outcome.records_failed);
  EXPECT_EQ(strict.outcome.diagnostics.size(), failsafe.outcome.diagnostics.size());
  EXPECT_EQ(strict.document.layers.size(), failsafe.document.layers.size());
  // The failsafe flag changes nothing, not even the progress sequence.
  EXPECT_EQ(strict.progress, failsafe.progress);
}

TEST(DocumentBuilder, ProgressAndPerfLinesOfAnEmptySection) {
  const Built quiet = build(ObjectSection(kVersion));
  // With no records, pass 2 runs no batch, so 870 never appears and 875 follows 110.
  EXPECT_EQ(quiet.progress, (std::vector<std::uint32_t>{55, 75, 110, 875, 925}));
  EXPECT_EQ(quiet.perf, "");

  // PERF counts as soon as it is set, even to an empty value.
  const Built timed = build(ObjectSection(kVersion), false, "");  // an empty value counts
  std::istringstream lines(timed.perf);
  std::vector<std::string> phases;
  for (std::string line; std::getline(lines, line);) {
    ASSERT_EQ(line.rfind("[perf] dwg-build ", 0), 0u) << line;
    // 17 is the length of "[perf] dwg-build ", so this takes the phase name up to its first '='.
    phases.push_back(line.substr(17, line.find('=') - 17));
  }
  EXPECT_EQ(phases, (std::vector<std::string>{"catalog", "pass1", "pass2", "post", "ownership", "annotative", "eed",
                                              "acis-order", "repair", "tail"}));
  EXPECT_NE(timed.perf.find("ms records=0\n"), std::string::npos);
  // No batch ran, so both accumulated times stay at 0.0.
  EXPECT_NE(timed.perf.find("decode=0.0ms commit=0.0ms records=0 threads="), std::string::npos);
  EXPECT_NE(timed.perf.find("ms total="), std::string::npos);
}

TEST(DocumentBuilder, PerfLineFiguresOfTheFirstPass) {
  const Built b = build(sample_section(), false, "1");
  EXPECT_NE(b.perf.find("[perf] dwg-build catalog="), std::string::npos);
  // The catalogue line counts 12 handles less the two catalogue failures. The next check matches
  // the pass 1 line, and the last the pass 2 line, which decodes nothing because every typed
  // record is a table record.
  EXPECT_NE(b.perf.find("ms records=10\n"), std::string::npos) << b.perf;  // 12 handles, 2 failed
  EXPECT_NE(b.perf.find("ms tables=6 blocks=2 owner-links=0\n"), std::string::npos) << b.perf;
  EXPECT_NE(b.perf.find("ms records=0 threads="), std::string::npos);
}

TEST(DocumentBuilder, ViewportEntityHeadersComeFromTheFileAlone) {
  ObjectSection s(kVersion);
  Built b;
  // A stale entry and stale control entries are put in place first, to show that prepare clears
  // them and takes the control handle from the header.
  b.document.vp_entity_headers.insert("OLD", VpEntityHeader{});
  b.document.vp_entity_header_control_entries = {0x5};
  b.document.header.vp_entity_header_control_handle = 0x0B;
  // Built without a progress callback.
  DocumentBuilder builder{s.reader(), NotificationCollector(), nullptr, false};
  b.outcome = std::move(builder).build(b.document);
  EXPECT_TRUE(b.document.vp_entity_headers.empty());
  EXPECT_TRUE(b.document.vp_entity_header_control_entries.empty());
  EXPECT_EQ(b.document.vp_entity_headers.control_handle, 0x0Bu);
}

// ---- The decoding and the phases after it ------------------------------------------------

TEST(DocumentBuilder, DecodingReportsProgressAfterEachBatch) {
  ObjectSection s(kVersion);
  // 10000 non-table objects of type 80, one per handle.
  for (Handle h = 0x1000; h < 0x1000 + 10000; ++h) s.add(h, object_writer(kVersion, h).finish_record(80));
  // One thread gives batches of 2048, so 10000 records take five batches reporting 265, 421, 576,
  // 732 and 870; for example, 110 + 760 * 4096 / 10000 = 421.
  parallel::set_thread_count_override(1);
  const Built b = build(s);
  parallel::set_thread_count_override(0);
  EXPECT_EQ(b.progress, (std::vector<std::uint32_t>{55, 75, 110, 265, 421, 576, 732, 870, 875, 925}));
  EXPECT_EQ(b.document.objects.size(), 10001u);  // and the root dictionary the file lacks
  EXPECT_EQ(b.outcome.records_read, 10000u);
}

// Model space holds an INSERT with two ATTRIBs and a 2D POLYLINE with two VERTEX records, each
// closed by a SEQEND; paper space a LINE given by entity mode.
ObjectSection drawing_with_entities() {
  ObjectSection s = tables_section();
  // Writes one entity's common data with the given handle, owner and entity mode, then its own
  // data through `write`, and adds the record.
  auto entity = [&s](Handle handle, std::uint16_t type, Handle owner, auto&& write, std::uint8_t mode = 0) {
    testing_support::EntityCommonValues common;
    common.handle = handle;
    common.owner = owner;
    common.entity_mode = mode;
    BitWriter w(kVersion);
    testing_support::write_entity_common(w, common);
    write(w);
    s.add(handle, w.finish_record(type));
  };
  auto nothing = [](BitWriter&) {};
  auto attrib = [](const char* tag, const char* value) {
    return [=](BitWriter& w) {
      TextData text;
      text.value = value;
      text.height = 1;
      testing_support::write_text_data(w, text);
      w.text(tag).bs(0).rc(0).handle(5, 0);
    };
  };
  // An INSERT (type 7) in model space; its final handle 0x1E makes paper space the inserted block.
  entity(0x40, 7, 0x1F, [](BitWriter& w) {
    w.bd3({1, 2, 0}).bb(3).bd(0).bd3({0, 0, 1}).b(true).handle(5, 0x1E);
  });
  // Two ATTRIBs and a SEQEND owned by the INSERT, which the build joins into it.
  entity(0x41, 2, 0x40, attrib("A", "one"));
  entity(0x42, 2, 0x40, attrib("B", "two"));
  entity(0x43, 6, 0x40, nothing);
  // A 2D POLYLINE (type 15) in model space, then two VERTEX records (type 10) and a SEQEND that it
  // owns; the first vertex has bulge 0.5 and the second lies at (4, 0, 2).
  entity(0x50, 15, 0x1F, [](BitWriter& w) { w.bs(1).bs(0).bd(0).bd(0).bt(0).bd(2).be({0, 0, 1}); });
  entity(0x51, 10, 0x50, [](BitWriter& w) { w.rc(0).bd3({0, 0, 2}).bd(0).bd(0).bd(0.5).bd(0); });
  entity(0x52, 10, 0x50, [](BitWriter& w) { w.rc(0).bd3({4, 0, 2}).bd(0).bd(0).bd(0).bd(0); });
  entity(0x53, 6, 0x50, nothing);
  // A LINE (type 19) with owner handle 0 and entity mode 1; the ownership phase gives it paper
  // space 0x1E as its owner.
  entity(0x60, 19, 0, [](BitWriter& w) { w.b(true).rd(0).dd(1, 0).rd(0).dd(1, 0).bt(0).be({0, 0, 1}); }, 1);
  return s;
}

TEST(DocumentBuilder, EntitiesAreJoinedAndOwned) {
  const Built b = build(drawing_with_entities());
  const Document& d = b.document;
  EXPECT_TRUE(b.outcome.diagnostics.empty());
  // Attributes, vertices and SEQENDs are folded into their parents, so each block lists only its
  // top-level entities.
  EXPECT_EQ(d.block_records.get("*Model_Space")->entities, (std::vector<Handle>{0x40, 0x50}));
  EXPECT_EQ(d.block_records.get("*Paper_Space")->entities, (std::vector<Handle>{0x60}));
  const auto& insert = d.find_entity(0x40)->as<Insert>();
  ASSERT_EQ(insert.attributes.size(), 2u);
  EXPECT_EQ(insert.attributes[0].tag, "A");
  EXPECT_EQ(insert.attributes[1].value, "two");
  EXPECT_EQ(insert.seqend_handle, std::optional<Handle>(0x43));
  EXPECT_EQ(insert.block_name, "*Paper_Space");
  const auto& polyline = d.find_entity(0x50)->as<Polyline2D>();
  ASSERT_EQ(polyline.vertices.size(), 2u);
  EXPECT_EQ(polyline.vertices[0].bulge, 0.5);
  EXPECT_EQ(polyline.vertices[1].location, (Vector3D{4, 0, 2}));
  EXPECT_EQ(d.find_entity(0x60)->get_common().owner_handle, 0x1Eu);
  // The table records, the INSERT and the LINE, then the polyline (parked records count with it).
  EXPECT_EQ(b.outcome.records_read, 6u + 2u + 1u);
  // The same drawing built on one thread must give the same fingerprint, so the result does not
  // depend on the thread count.
  EXPECT_EQ(testing_support::fingerprint(d), [] {
    parallel::set_thread_count_override(1);
    const Built single = build(drawing_with_entities());
    parallel::set_thread_count_override(0);
    return testing_support::fingerprint(single.document);
  }());
}

// An APPID record (type 67), which gives handle 0x12 the name that extended data refers to.
testing_support::WrittenRecord app_id(Handle handle, const std::string& name) {
  BitWriter w = object_writer(kVersion, handle);
  w.text(name);
  no_xref(w);
  w.rc(0).handle(5, 0);
  return w.finish_record(67);
}

// The phases after ownership: extended data decoded with the drawing's application names, the
// root dictionary the file lacks made anew, the header's annotation scale left alone.
TEST(DocumentBuilder, TheTailDecodesExtendedDataAndRepairs) {
  ObjectSection s = tables_section();
  s.add(0x12, app_id(0x12, "ACAD"));
  testing_support::EntityCommonValues common;
  common.handle = 0x60;
  // Both blocks name application 0x12; only the first decodes, and it alone appears in the
  // entity's extended data, under the name ACAD.
  common.eed = {RawEedBlock{0x12, testing_support::EedBlock().narrow("x").int16(5).bytes()},
                RawEedBlock{0x12, {1, 2}}};  // a block that does not decode
  BitWriter w(kVersion);
  testing_support::write_entity_common(w, common);
  w.b(true).rd(0).dd(1, 0).rd(0).dd(1, 0).bt(0).be({0, 0, 1});
  s.add(0x60, w.finish_record(19));

  const Built b = build(s, false, "1");
  const Document& d = b.document;
  EXPECT_EQ(d.find_entity(0x60)->get_common().extended_data,
            (std::vector<EedRecord>{{"ACAD", {{EedValue::String{"x"}}, {EedValue::Int16{5}}}}}));
  EXPECT_EQ(d.object_extended_data.at(0x11).size(), 1u);  // objects and table records keep theirs raw
  ASSERT_EQ(d.objects.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<Dictionary>(d.objects.at(d.header.named_objects_dictionary_handle)));
  // The handle seed ends above the highest handle used, 0x60.
  EXPECT_GT(d.header.handle_seed, 0x60u);
  EXPECT_EQ(d.header.current_annotation_scale, "1:1");
  EXPECT_TRUE(b.outcome.notifications.notifications().empty());  // nothing skipped: no summary
  EXPECT_NE(b.perf.find("[perf] dwg-build eed="), std::string::npos);
  EXPECT_NE(b.perf.find("[perf] dwg-build repair="), std::string::npos);
}

}  // namespace
}  // namespace quillmar
