#include "document/name_hash.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "document/document.hpp"
#include "forked_child.hpp"

namespace quillmar {
namespace {

// Tables and classes made before a fork are used by the child (a converter forked by Python's
// multiprocessing): the child must hash names as the parent did, and the hash order must not
// show in the order of the entries.
TEST(NameHash, AForkedChildFindsWhatItsParentFiled) {
  Document document;
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) {
    names.push_back("Layer " + std::to_string((i * 7919) % 3000));
    Layer layer;
    layer.name = names.back();
    layer.handle = 0x100 + static_cast<Handle>(i);
    ASSERT_TRUE(document.layers.add(std::move(layer)).has_value());
  }
  std::vector<std::size_t> hashes;
  for (const std::string& name : names) hashes.push_back(NameHash{}(name));

  // What the child must see of the parent's tables: entries in insertion order, each found under
  // its name in any case, the standard classes found by name, the same hashes.
  const auto sound = [&] {
    std::size_t i = 0;
    for (const auto& [key, layer] : document.layers) {
      if (i == 0) {
        if (layer.name != "0") return false;
      } else if (layer.name != names[i - 1] || NameHash{}(names[i - 1]) != hashes[i - 1]) {
        return false;
      }
      std::string lower = layer.name;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const Layer* found = document.layers.get(lower);
      if (found == nullptr || found->handle != layer.handle) return false;
      ++i;
    }
    const ClassRecord* scale = document.classes.get("scale");
    const ClassRecord* style = document.classes.get("MLineStyle");
    return i == names.size() + 1 && scale && scale->class_number == 505 && style && style->class_number == 759;
  };
  ASSERT_TRUE(sound());
  EXPECT_EQ(testing_support::outcome_in_forked_child(sound), "exit 0");
}

}  // namespace
}  // namespace quillmar
