/*
 * Checks the DXF reader against a small hand-written drawing with CR LF line ends. The first test
 * parses it into six sections and looks up header variables, classes, tables and their entries,
 * block, entity and object records, and the file-order list of records with handles. The second
 * test feeds malformed text and a document holding only EOF. The third converts single pair values
 * and compares names.
 */
#include "dxf_reader.hpp"

#include <gtest/gtest.h>

namespace testing_support {
namespace {

// A small drawing: header, a class, two tables (DIMSTYLE entries carry their handle in 105),
// a block, an entity and an object; CR LF line ends as the fixtures have them.
constexpr const char* kDxf =
    "  0\r\nSECTION\r\n  2\r\nHEADER\r\n"
    "  9\r\n$ACADVER\r\n  1\r\nAC1015\r\n"
    "  9\r\n$EXTMIN\r\n 10\r\n-1.5\r\n 20\r\n2.0\r\n 30\r\n0.0\r\n"
    "  9\r\n$HANDSEED\r\n  5\r\n1A2\r\n"
    "  0\r\nENDSEC\r\n"
    "  0\r\nSECTION\r\n  2\r\nCLASSES\r\n"
    "  0\r\nCLASS\r\n  1\r\nACDBDICTIONARYWDFLT\r\n  2\r\nAcDbDictionaryWithDefault\r\n  3\r\nObjectDBX Classes\r\n"
    " 90\r\n     0\r\n280\r\n     0\r\n281\r\n     0\r\n"
    "  0\r\nENDSEC\r\n"
    "  0\r\nSECTION\r\n  2\r\nTABLES\r\n"
    "  0\r\nTABLE\r\n  2\r\nLAYER\r\n  5\r\n2\r\n 70\r\n     1\r\n"
    "  0\r\nLAYER\r\n  5\r\n10\r\n  2\r\n0\r\n 70\r\n     0\r\n"
    "  0\r\nENDTAB\r\n"
    "  0\r\nTABLE\r\n  2\r\nDIMSTYLE\r\n  5\r\nA\r\n"
    "  0\r\nDIMSTYLE\r\n105\r\n27\r\n  2\r\nStandard\r\n"
    "  0\r\nENDTAB\r\n"
    "  0\r\nENDSEC\r\n"
    "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n"
    "  0\r\nBLOCK\r\n  5\r\n20\r\n  2\r\n*Model_Space\r\n  0\r\nENDBLK\r\n  5\r\n21\r\n"
    "  0\r\nENDSEC\r\n"
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
    "  0\r\nLINE\r\n  5\r\n2F\r\n  8\r\n0\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n 11\r\n3.0\r\n 21\r\n4.0\r\n"
    "  0\r\nENDSEC\r\n"
    "  0\r\nSECTION\r\n  2\r\nOBJECTS\r\n"
    "  0\r\nDICTIONARY\r\n  5\r\nC\r\n  3\r\nACAD_GROUP\r\n350\r\nD\r\n"
    "  0\r\nENDSEC\r\n"
    "  0\r\nEOF\r\n";

TEST(DxfReader, SectionsTablesAndRecords) {
  auto dxf = DxfDocument::parse(kDxf);
  ASSERT_TRUE(dxf);
  // Six SECTION records give six sections; the closing EOF pair lies outside them and adds none.
  ASSERT_EQ(dxf->sections().size(), 6u);

  ASSERT_EQ(dxf->header_variables().size(), 3u);
  EXPECT_EQ(dxf->header_variable("$ACADVER")->text(1), "AC1015");
  // The lower-case name still finds $HANDSEED, and 1A2 in group 5 reads as hexadecimal 0x1A2,
  // which is 418.
  EXPECT_EQ(dxf->header_variable("$handseed")->hex(5), 0x1A2u);
  // point() defaults to codes 10, 20 and 30, so $EXTMIN gives (-1.5, 2.0, 0.0).
  const auto extmin = dxf->header_variable("$EXTMIN")->point();
  ASSERT_TRUE(extmin);
  EXPECT_EQ(extmin->x, -1.5);
  EXPECT_EQ(extmin->y, 2.0);
  EXPECT_EQ(dxf->header_variable("$NOSUCH"), nullptr);

  ASSERT_EQ(dxf->classes().size(), 1u);
  EXPECT_EQ(dxf->classes()[0].text(2), "AcDbDictionaryWithDefault");
  EXPECT_EQ(dxf->classes()[0].integer(281), 0);

  ASSERT_EQ(dxf->tables().size(), 2u);
  // The TABLE record's own group 5, 2, is the LAYER control handle, apart from the entry's 10,
  // which reads as hex 0x10.
  EXPECT_EQ(dxf->table("layer")->record.handle(), 2u);
  EXPECT_EQ(dxf->table("LAYER")->entry("0")->handle(), 0x10u);
  // The DIMSTYLE entry has no group 5, so handle() takes its group 105, 27, as 0x27; "STANDARD"
  // matches "Standard" regardless of case.
  EXPECT_EQ(dxf->table("DIMSTYLE")->entry("STANDARD")->handle(), 0x27u);
  EXPECT_EQ(dxf->table("DIMSTYLE")->record.handle(), 0xAu);

  // BLOCK and ENDBLK are separate records, so one block gives two.
  ASSERT_EQ(dxf->blocks().size(), 2u);
  EXPECT_EQ(dxf->blocks()[1].type, "ENDBLK");
  ASSERT_EQ(dxf->entities().size(), 1u);
  // point(11) pairs code 11 with code 21, which gives the line's end point (3, 4).
  EXPECT_EQ(dxf->entities()[0].point(11)->x, 3.0);
  EXPECT_EQ(dxf->entities()[0].text(8), "0");
  EXPECT_EQ(dxf->objects()[0].hex(350), 0xDu);

  std::vector<std::uint64_t> handles;
  for (const auto* r : dxf->records_with_handles()) handles.push_back(*r->handle());
  // File order is the LAYER table and entry, the DIMSTYLE table and entry, both block delimiters,
  // the line and the dictionary. The HEADER variables and the CLASS record add no handle.
  EXPECT_EQ(handles, (std::vector<std::uint64_t>{2, 0x10, 0xA, 0x27, 0x20, 0x21, 0x2F, 0xC}));
}

TEST(DxfReader, MalformedText) {
  // Each case stops at its first fault, and the last one reaches the end without ENDSEC.
  EXPECT_FALSE(DxfDocument::parse("  0\nSECTION\n  2\nHEADER\nx\n"));              // code not a number
  EXPECT_FALSE(DxfDocument::parse("  0\nSECTION\n  2\nHEADER\n  9\n"));            // code without value
  EXPECT_FALSE(DxfDocument::parse("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n"));   // section left open
  // A lone EOF parses into a document with no sections, so record lists are empty and lookups give
  // null.
  auto empty = DxfDocument::parse("  0\nEOF\n");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->entities().empty());
  EXPECT_EQ(empty->table("LAYER"), nullptr);
}

TEST(DxfReader, Values) {
  // Leading blanks, which pad the integers in the fixtures, are trimmed before parsing.
  const DxfPair blank{70, "     6"};
  EXPECT_EQ(blank.integer(), 6);
  EXPECT_EQ(DxfPair({40, "1e-3"}).real(), 1e-3);
  // Trailing characters fail the whole value instead of being ignored.
  EXPECT_FALSE(DxfPair({40, "1.0x"}).real());
  // An empty handle gives none, not zero.
  EXPECT_FALSE(DxfPair({5, ""}).hex());
  EXPECT_TRUE(dxf_names_equal("*Model_Space", "*MODEL_SPACE"));
  EXPECT_FALSE(dxf_names_equal("ByLayer", "ByLayer2"));
}

}  // namespace
}  // namespace testing_support
