/*
 * Tests the object dispatcher by writing small object records with a bit writer, registering each
 * in a `DecodeSetup` under a raw type and a dispatch type code, then decoding and checking the
 * `ChunkDecodeResult`. `add_object` always writes the common object data first: an owner, one
 * reactor 0x61 and extension dictionary 0x70. Each record therefore also checks the side tables
 * for reactors and extension dictionaries. Class-based objects are reached only when a DXF name is
 * entered for their raw type in `setup.classes` before decoding. Records that no reader takes must
 * come back as `UnknownObject`.
 */
#include "io/dwg/dwg_document_builder/record_decoding/object_dispatch.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "decode_records.hpp"
#include "entity_record.hpp"
#include "object_record.hpp"

namespace quillmar {
namespace {

using testing_support::BitWriter;
using testing_support::DecodeSetup;
using testing_support::ObjectCommon;

// Own handle of the single record in the later tests; `kOwner` is the owner `add_object` writes
// unless a test passes another.
constexpr Handle kHandle = 0x50;
constexpr Handle kOwner = 0x0C;

// Adds one object record of `raw_type` (dispatched as `type_code`) with reactors and an
// extension dictionary, its own values written by `write`.
void add_object(DecodeSetup& setup, Handle handle, std::uint16_t raw_type, std::uint16_t type_code,
                const std::function<void(BitWriter&)>& write, Handle owner = kOwner) {
  ObjectCommon common;
  common.owner = owner;
  common.reactors = {0x61};
  common.xdictionary = 0x70;
  // `object_writer` puts the version's common object data in front, so the values `write` adds are
  // exactly what the dispatched reader reads after the common part.
  BitWriter w = testing_support::object_writer(setup.version(), handle, common);
  write(w);
  // The record is closed with the raw type, but `setup.add` registers `type_code` for dispatch, so
  // a class number such as 500 can be routed as code 120.
  setup.add(handle, raw_type, w.finish_record(raw_type), type_code);
}

TEST(ObjectDispatchTest, Dictionaries) {
  for (const DwgVersion v : testing_support::kAllDwgVersions) {
    SCOPED_TRACE(version_name(v));
    DecodeSetup setup(v);
    setup.classes.dxf_names.emplace(500, "ACDBDICTIONARYWDFLT");
    setup.classes.dxf_names.emplace(501, "DICTIONARYVAR");
    // The root dictionary is given owner 0 as the last argument. Its body holds an entry count of
    // 2, then version-dependent bytes, then name and handle pairs. The byte of 1 written from
    // AC1014 on is what the `hard_owner` check below depends on.
    add_object(setup, 0x0C, 42, 42, [](BitWriter& w) {
      w.bl(2);
      if (w.version() == DwgVersion::AC1014) w.rc(1);
      if (w.version() >= DwgVersion::AC1015) w.bs(1).rc(1);
      w.text("ACAD_GROUP").handle(2, 0x0D).text("ACAD_MLINESTYLE").handle(2, 0x17);
    }, 0);
    // Raw type 500 carries the ACDBDICTIONARYWDFLT name and is dispatched as 120; the closing
    // code-5 handle 0x0F is expected back as `default_entry_handle`.
    add_object(setup, 0x0E, 500, 120, [](BitWriter& w) {
      w.bl(1).bs(1).rc(0).text("Normal").handle(2, 0x0F).handle(5, 0x0F);
    });
    // Type 80 has no values of its own; only the common data is read, and the owner still comes
    // through.
    add_object(setup, 0x0F, 80, 80, [](BitWriter&) {});
    // The single byte 0 is followed by the value text; the expectations below leave `name` empty.
    add_object(setup, 0x20, 501, 121, [](BitWriter& w) { w.rc(0).text("2"); });
    const ChunkDecodeResult r = setup.decode();
    EXPECT_TRUE(r.diagnostics.empty());
    ASSERT_EQ(r.objects.size(), 4u);

    const auto& dictionary = std::get<Dictionary>(r.objects.at(0x0C));
    EXPECT_EQ(dictionary.entries, (std::vector<DictionaryEntry>{{"ACAD_GROUP", 0x0D}, {"ACAD_MLINESTYLE", 0x17}}));
    EXPECT_EQ(dictionary.handle, 0x0Cu);
    EXPECT_EQ(dictionary.owner_handle, 0u);
    // Compares against `v >= AC1014` because versions before AC1014 write no hard-owner byte.
    EXPECT_EQ(dictionary.hard_owner, v >= DwgVersion::AC1014);

    const auto& with_default = std::get<DictionaryWithDefault>(r.objects.at(0x0E));
    EXPECT_EQ(with_default.entries, (std::vector<DictionaryEntry>{{"Normal", 0x0F}}));
    EXPECT_EQ(with_default.default_entry_handle, 0x0Fu);
    EXPECT_EQ(with_default.owner_handle, kOwner);

    const auto& placeholder = std::get<AcDbPlaceHolder>(r.objects.at(0x0F));
    EXPECT_EQ(placeholder.handle, 0x0Fu);
    EXPECT_EQ(placeholder.owner_handle, kOwner);

    const auto& var = std::get<DictionaryVar>(r.objects.at(0x20));
    EXPECT_EQ(var.value, "2");
    EXPECT_EQ(var.name, "");
    EXPECT_EQ(var.handle, 0x20u);

    // Reactors and extension dictionaries are kept beside every object.
    EXPECT_EQ(r.object_reactors.size(), 4u);
    EXPECT_EQ(r.object_xdictionaries.at(0x20), 0x70u);
  }
}

TEST(ObjectDispatchTest, RecordsWithoutAReaderAreKeptWhole) {
  struct Case {
    std::string label;
    std::uint16_t raw_type;
    std::uint16_t type_code;
    const char* dxf_name;  // of the raw type's class, or null
    std::string expected;
  };
  // For the last case, 0x9000 (36864) read as a signed 16-bit value is 36864 − 65536 = −28672, so
  // the fallback name carries the negative number.
  const Case cases[] = {
      {"code without a reader", 100, 100, nullptr, "DWG_OBJ_100"},
      {"unknown class", 600, 600, "AcmeThing", "AcmeThing"},
      {"class number without a class", 601, 601, nullptr, "DWG_OBJ_601"},
      {"negative type", 0x9000, 0x9000, nullptr, "DWG_OBJ_-28672"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DecodeSetup setup(DwgVersion::AC1024);
    if (c.dxf_name) setup.classes.dxf_names.emplace(c.raw_type, c.dxf_name);
    // A real, a text and a handle give the record both data bits and handle-stream bits, so
    // `raw_data` and `handle_stream_bits` cannot be empty by accident.
    add_object(setup, kHandle, c.raw_type, c.type_code, [](BitWriter& w) { w.bd(1.5).text("x").handle(5, 0x99); });
    const ChunkDecodeResult r = setup.decode();
    ASSERT_EQ(r.objects.size(), 1u);
    const auto& unknown = std::get<UnknownObject>(r.objects.at(kHandle));
    EXPECT_EQ(unknown.class_name, c.expected);
    EXPECT_EQ(unknown.handle, kHandle);
    EXPECT_EQ(unknown.owner_handle, kOwner);
    EXPECT_EQ(unknown.version, DwgVersion::AC1024);
    EXPECT_GT(unknown.handle_stream_bits, 0u);
    EXPECT_FALSE(unknown.raw_data.empty());
    EXPECT_EQ(r.object_reactors.at(kHandle), (std::vector<Handle>{0x61}));
  }
}

// Twenty code-5 handles are written per view representation. The expectations keep the interior
// zero of {0x81, 0, 0x83}, drop the trailing zeros, and give an empty list when every handle is
// zero.
TEST(ObjectDispatchTest, ViewRepresentationHandles) {
  DecodeSetup setup(DwgVersion::AC1032);
  setup.classes.dxf_names.emplace(540, "AcDbViewRep");
  add_object(setup, 0x50, 540, 540, [](BitWriter& w) {
    for (const Handle h : {0x81, 0, 0x83}) w.handle(5, h);
    for (int i = 3; i < 20; ++i) w.handle(5, 0);
  });
  add_object(setup, 0x51, 540, 540, [](BitWriter& w) {
    for (int i = 0; i < 20; ++i) w.handle(5, 0);
  });
  const ChunkDecodeResult r = setup.decode();
  EXPECT_EQ(r.view_rep_handles.at(0x50), (std::vector<Handle>{0x81, 0, 0x83}));
  EXPECT_TRUE(r.view_rep_handles.at(0x51).empty());
  // The handles are read on a copy: the view representation's reader reads them again.
  EXPECT_EQ(std::get<ViewRep>(std::get<ClassObject>(r.objects.at(0x50)).data).handles_a[0], 0x81u);
}

// The expected owner list holds 0x90 only once, although two records name it. It keeps the order
// of first appearance and leaves out the zero owner. All four records are still stored as objects.
TEST(ObjectDispatchTest, SectionDefinitionOwnersOnce) {
  DecodeSetup setup(DwgVersion::AC1027);
  setup.classes.dxf_names.emplace(541, "ACDBVIEWREPSECTIONDEFINITION");
  add_object(setup, 0x50, 541, 541, [](BitWriter&) {}, 0x90);
  add_object(setup, 0x51, 541, 541, [](BitWriter&) {}, 0x91);
  add_object(setup, 0x52, 541, 541, [](BitWriter&) {}, 0x90);
  add_object(setup, 0x53, 541, 541, [](BitWriter&) {}, 0);
  const ChunkDecodeResult r = setup.decode();
  EXPECT_EQ(r.section_definition_owners, (std::vector<Handle>{0x90, 0x91}));
  EXPECT_EQ(r.objects.size(), 4u);
}

}  // namespace
}  // namespace quillmar
