/*
 * Tests each post-link step on bare documents. The helpers insert XRecords and Groups with the
 * name "as read", so a test can tell which records a dictionary renamed. Other tests check which
 * advanced-material entries a material takes, and whether an image or multiline is copied when its
 * path or style name is filled in.
 */
#include "io/dwg/dwg_document_builder/post_links.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/image.hpp"
#include "entities/line.hpp"
#include "entities/mline.hpp"

namespace quillmar {
namespace {

void add_dictionary(Document& d, Handle handle, std::vector<DictionaryEntry> entries) {
  Dictionary dictionary;
  dictionary.handle = handle;
  dictionary.entries = std::move(entries);
  d.objects.insert_or_assign(handle, Object(std::move(dictionary)));
}

void add_xrecord(Document& d, Handle handle, std::vector<XRecordEntry> entries = {}) {
  XRecord record;
  record.handle = handle;
  record.name = "as read";
  record.entries = std::move(entries);
  d.objects.insert_or_assign(handle, Object(std::move(record)));
}

void add_group(Document& d, Handle handle) {
  Group group;
  group.handle = handle;
  group.name = "as read";
  d.objects.insert_or_assign(handle, Object(std::move(group)));
}

std::string name_of(const Document& d, Handle handle) {
  const Object& o = d.objects.at(handle);
  if (const auto* r = std::get_if<XRecord>(&o)) return r->name;
  return std::get<Group>(o).name;
}

TEST(PostLinks, PairsOrderByHandleThenNameBytes) {
  // "a" sorts before its extension "ab". The non-ASCII name (first byte above 0x7F) sorts after
  // "b" because the bytes compare unsigned.
  std::vector<NamedHandle> pairs = {{0x30, "b"}, {0x20, "zz"}, {0x30, "ab"}, {0x30, "a"}, {0x30, "\xC3\xA9"}};
  sort_named_handles(pairs);
  EXPECT_EQ(pairs, (std::vector<NamedHandle>{{0x20, "zz"}, {0x30, "a"}, {0x30, "ab"}, {0x30, "b"}, {0x30, "\xC3\xA9"}}));
  EXPECT_FALSE(compare_handle_then_name({0x30, "a"}, {0x30, "a"}));
}

TEST(PostLinks, ExtendedRecordsAndGroupsTakeTheGreatestName) {
  Document d{Document::Bare{}};
  // The two dictionaries list 0x40 as "B" and "AB", so the greatest, "B", wins whichever
  // dictionary is seen first.
  add_xrecord(d, 0x40);  // B and AB: B
  add_xrecord(d, 0x41);  // AB and ABC: ABC
  // Bytewise, '1' < '2', so "*A10" < "*A2" and the group takes "*A2".
  add_group(d, 0x42);    // *A2 and *A10: *A2
  add_xrecord(d, 0x43);  // listed nowhere
  // "missing" names no object and is skipped.
  add_dictionary(d, 0x20, {{"AB", 0x41}, {"B", 0x40}, {"*A10", 0x42}, {"missing", 0x99}});
  // "GROUPS" names dictionary 0x20, which is neither an XRecord nor a Group, so nothing is renamed
  // by it.
  add_dictionary(d, 0x21, {{"ABC", 0x41}, {"AB", 0x40}, {"*A2", 0x42}, {"GROUPS", 0x20}});
  Document reversed{Document::Bare{}};  // the dictionaries met the other way round
  // Copies the same six objects into a second document, inserted in a different order, so both
  // must resolve to the same names.
  for (Handle h : {0x21, 0x20, 0x43, 0x42, 0x41, 0x40}) reversed.objects.insert_or_assign(h, d.objects.at(h));

  for (Document* doc : {&d, &reversed}) {
    resolve_post_links(*doc);
    EXPECT_EQ(name_of(*doc, 0x40), "B");
    EXPECT_EQ(name_of(*doc, 0x41), "ABC");
    EXPECT_EQ(name_of(*doc, 0x42), "*A2");
    EXPECT_EQ(name_of(*doc, 0x43), "as read");
  }
}

TEST(PostLinks, WithoutDictionariesNamesStayAsRead) {
  Document d{Document::Bare{}};
  add_xrecord(d, 0x40);
  add_group(d, 0x41);
  resolve_post_links(d);
  EXPECT_EQ(name_of(d, 0x40), "as read");
  EXPECT_EQ(name_of(d, 0x41), "as read");
}

void add_material(Document& d, Handle handle, std::optional<Handle> xdictionary) {
  Material material;
  material.handle = handle;
  material.xdictionary = xdictionary;
  d.objects.insert_or_assign(handle, Object(std::move(material)));
}

const AdvancedMaterialValues& advanced(const Document& d, Handle handle) {
  return std::get<Material>(d.objects.at(handle)).advanced;
}

TEST(PostLinks, MaterialsTakeTheirAdvancedValuesOfTheExpectedKinds) {
  Document d{Document::Bare{}};
  add_material(d, 0x50, Handle{0x60});
  add_material(d, 0x51, std::nullopt);
  add_material(d, 0x52, Handle{0x61});  // its dictionary has no ADVMATERIAL entry
  // The match ignores case, so "AdvMaterial" finds the record for material 0x50.
  add_dictionary(d, 0x60, {{"AdvMaterial", 0x70}});
  // "ADVMATERIALS" is not the exact name, so material 0x52 gets nothing, not even `present`.
  add_dictionary(d, 0x61, {{"ADVMATERIALS", 0x70}});
  add_xrecord(d, 0x70,
              {{460, 75.0}, {290, true}, {270, std::int32_t{5}}, {272, std::int16_t{3}}, {272, std::int16_t{4}},
               {464, 2.5}, {293, std::int16_t{1}}, {461, std::string("x")}, {999, 1.0}});
  resolve_post_links(d);

  const AdvancedMaterialValues& v = advanced(d, 0x50);
  EXPECT_TRUE(v.present);
  EXPECT_DOUBLE_EQ(v.code_460, 0.75);
  EXPECT_TRUE(v.code_290);
  EXPECT_EQ(v.code_270, 0);   // an Int32 is not taken
  EXPECT_EQ(v.code_272, 4);   // the later entry wins
  EXPECT_DOUBLE_EQ(v.code_464, 2.5);  // not divided
  // The Int16 under 293 is not a bool, so the starting value stays.
  EXPECT_FALSE(v.code_293);
  EXPECT_DOUBLE_EQ(v.code_461, 1.0);  // starting value
  EXPECT_FALSE(advanced(d, 0x51).present);
  EXPECT_FALSE(advanced(d, 0x52).present);
}

// An IMAGE without a file path takes its IMAGEDEF's; one with a path keeps it; an entity the step
// does not change stays shared.
TEST(PostLinks, ImagesTakeTheirDefinitionsFilePath) {
  Document d{Document::Bare{}};
  ImageDef image_def;
  image_def.handle = 0x31;
  image_def.file_path = "site.png";
  d.objects.insert_or_assign(0x31, Object(std::move(image_def)));
  ImageDef unnamed;
  unnamed.handle = 0x32;
  d.objects.insert_or_assign(0x32, Object(std::move(unnamed)));
  const auto image = [&](Handle handle, std::optional<Handle> definition, std::string path) {
    Image value({0, 0, 0}, 10, 10);
    value.set_handle(handle);
    value.image_def_handle = definition;
    value.file_path = std::move(path);
    d.add_entity(make_shared_entity(std::move(value)));
  };
  image(0x40, 0x31, "");
  image(0x41, 0x31, "kept.png");
  // 0x32's definition has an empty path, so it is never collected and image 0x42 stays empty.
  image(0x42, 0x32, "");
  image(0x43, std::nullopt, "");
  // 0x99 names no definition, so the lookup misses and the path stays empty.
  image(0x44, 0x99, "");
  const SharedEntity kept = d.entities[1];
  const SharedEntity first = d.entities[0];
  resolve_image_file_paths(d);
  const auto path = [&](std::size_t i) { return d.entities[i]->get_if<Image>()->file_path; };
  EXPECT_EQ(path(0), "site.png");
  EXPECT_EQ(path(1), "kept.png");
  EXPECT_EQ(path(2), "");
  EXPECT_EQ(path(3), "");
  EXPECT_EQ(path(4), "");
  // The image with a path is not written, so it keeps the same shared instance.
  EXPECT_EQ(d.entities[1].get(), kept.get());
  // `first` still holds the pre-step instance, which shows the write went to a copy.
  EXPECT_EQ(first->get_if<Image>()->file_path, "");  // copied on write: the old holder sees no change
}

// Each MLINE takes the name of the style its handle names, an empty one too; one whose style is
// missing keeps its name; an entity the step leaves alone stays shared.
TEST(PostLinks, MultilinesTakeTheirStylesName) {
  Document d{Document::Bare{}};
  MLineStyle style = MLineStyle::make("Doubled");
  style.handle = 0x30;
  d.objects.insert_or_assign(0x30, Object(std::move(style)));
  MLineStyle unnamed = MLineStyle::make("");
  unnamed.handle = 0x31;
  d.objects.insert_or_assign(0x31, Object(std::move(unnamed)));
  const auto mline = [&](std::optional<Handle> style_handle) {
    MLine value;
    value.style_handle = style_handle;
    d.add_entity(make_shared_entity(std::move(value)));
  };
  mline(0x30);
  mline(0x31);
  // 0x99 names no style, so this multiline keeps the name it was built with.
  mline(0x99);
  mline(std::nullopt);
  Line line;
  line.set_handle(0x40);
  d.add_entity(make_shared_entity(std::move(line)));
  const SharedEntity missing = d.entities[2];
  // The Line is not an MLine, so the step must leave its shared instance alone.
  const SharedEntity held = d.entities[4];
  resolve_post_links(d);
  const auto name = [&](std::size_t i) { return d.entities[i]->get_if<MLine>()->style_name; };
  EXPECT_EQ(name(0), "Doubled");
  EXPECT_EQ(name(1), "");
  // The missing style leaves the default name, and the entity is not copied.
  EXPECT_EQ(name(2), "Standard");
  EXPECT_EQ(name(3), "Standard");
  EXPECT_EQ(d.entities[2].get(), missing.get());
  EXPECT_EQ(d.entities[4].get(), held.get());
}

}  // namespace
}  // namespace quillmar
