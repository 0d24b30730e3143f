// The header variables of real drawings: equal to the DXF header of the same drawing, naming
// the records the DXF names, consistent with the object map and across versions of one
// drawing, and read to the very end of each version's data.
//
// The DXF files beside the fixtures were written in a later session than the DWG files, so a
// few values legitimately differ: dates, the handle seed (later sessions make records), and
// extents recomputed to a slightly different box. Those are checked by other means below.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <cstring>
#include <variant>

#include "dwg_sections.hpp"
#include "dxf_reader.hpp"
#include "fixtures.hpp"
#include "io/dwg/dwg_stream_readers/bit_reader.hpp"
#include "io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "io/dwg/dwg_stream_readers/header_reader.hpp"
#include "io/dwg/dwg_stream_readers/header_variables_reader.hpp"
#include "io/dwg/dwg_stream_readers/section_frame.hpp"
#include "util/format.hpp"

namespace quillmar {
namespace {

using H = HeaderVariables;
using testing_support::DxfDocument;
using testing_support::DxfGroup;
using testing_support::OpenedDwg;

using Field = std::variant<double H::*, std::int16_t H::*, std::int32_t H::*, bool H::*, Vector3D H::*,
                           Vector2D H::*, std::string H::*, Color H::*, std::uint64_t H::*, char32_t H::*>;

struct DxfVariable {
  const char* name;
  Field field;
};

// The header variables that a DXF header holds with the meaning the DWG stores. Dates, the
// handle seed, extents and the current line weight are compared separately.
const DxfVariable kDxfVariables[] = {
    {"$REQUIREDVERSIONS", &H::requiredversions},
    {"$DIMASO", &H::dimaso}, {"$DIMSHO", &H::dimsho}, {"$PLINEGEN", &H::plinegen},
    {"$ORTHOMODE", &H::orthomode}, {"$REGENMODE", &H::regenmode}, {"$FILLMODE", &H::fillmode},
    {"$QTEXTMODE", &H::qtextmode}, {"$PSLTSCALE", &H::psltscale}, {"$LIMCHECK", &H::limcheck},
    {"$BLIPMODE", &H::blipmode}, {"$USRTIMER", &H::usrtimer}, {"$ANGDIR", &H::angdir},
    {"$SPLFRAME", &H::splframe}, {"$ATTREQ", &H::attreq}, {"$ATTDIA", &H::attdia},
    {"$MIRRTEXT", &H::mirrtext}, {"$WORLDVIEW", &H::worldview}, {"$TILEMODE", &H::tilemode},
    {"$PLIMCHECK", &H::plimcheck}, {"$VISRETAIN", &H::visretain}, {"$DELOBJ", &H::delobj},
    {"$DISPSILH", &H::dispsilh}, {"$PROXYGRAPHICS", &H::proxygraphics}, {"$DRAGMODE", &H::dragmode},
    {"$TREEDEPTH", &H::treedepth}, {"$LUNITS", &H::lunits}, {"$LUPREC", &H::luprec},
    {"$AUNITS", &H::aunits}, {"$AUPREC", &H::auprec}, {"$OSMODE", &H::osmode}, {"$ATTMODE", &H::attmode},
    {"$COORDS", &H::coords}, {"$PDMODE", &H::pdmode}, {"$PICKSTYLE", &H::pickstyle},
    {"$USERI1", &H::useri1}, {"$USERI2", &H::useri2}, {"$USERI3", &H::useri3}, {"$USERI4", &H::useri4},
    {"$USERI5", &H::useri5}, {"$SPLINESEGS", &H::splinesegs}, {"$SURFU", &H::surfu}, {"$SURFV", &H::surfv},
    {"$SURFTYPE", &H::surftype}, {"$SURFTAB1", &H::surftab1}, {"$SURFTAB2", &H::surftab2},
    {"$SPLINETYPE", &H::splinetype}, {"$SHADEDGE", &H::shadedge}, {"$SHADEDIF", &H::shadedif},
    {"$MAXACTVP", &H::maxactvp}, {"$ISOLINES", &H::isolines}, {"$CMLJUST", &H::cmljust},
    {"$TEXTQLTY", &H::textqlty}, {"$LTSCALE", &H::ltscale}, {"$TEXTSIZE", &H::textsize},
    {"$TRACEWID", &H::tracewid}, {"$SKETCHINC", &H::sketchinc}, {"$FILLETRAD", &H::filletrad},
    {"$THICKNESS", &H::thickness}, {"$ANGBASE", &H::angbase}, {"$PDSIZE", &H::pdsize},
    {"$PLINEWID", &H::plinewid}, {"$USERR1", &H::userr1}, {"$USERR2", &H::userr2}, {"$USERR3", &H::userr3},
    {"$USERR4", &H::userr4}, {"$USERR5", &H::userr5}, {"$CHAMFERA", &H::chamfera}, {"$CHAMFERB", &H::chamferb},
    {"$CHAMFERC", &H::chamferc}, {"$CHAMFERD", &H::chamferd}, {"$FACETRES", &H::facetres},
    {"$CMLSCALE", &H::cmlscale}, {"$CELTSCALE", &H::celtscale}, {"$MENU", &H::menuname},
    {"$CECOLOR", &H::cecolor}, {"$PSVPSCALE", &H::psvpscale},
    {"$PINSBASE", &H::pinsbase}, {"$PLIMMIN", &H::plimmin}, {"$PLIMMAX", &H::plimmax}, {"$PELEVATION", &H::pelevation},
    {"$PUCSORG", &H::pucsorg}, {"$PUCSXDIR", &H::pucsxdir}, {"$PUCSYDIR", &H::pucsydir},
    {"$PUCSORTHOVIEW", &H::pucsorthoview}, {"$INSBASE", &H::insbase}, {"$LIMMIN", &H::limmin}, {"$LIMMAX", &H::limmax}, {"$ELEVATION", &H::elevation},
    {"$UCSORG", &H::ucsorg}, {"$UCSXDIR", &H::ucsxdir}, {"$UCSYDIR", &H::ucsydir},
    {"$UCSORTHOVIEW", &H::ucsorthoview}, {"$DIMPOST", &H::dimpost}, {"$DIMAPOST", &H::dimapost},
    {"$DIMTOL", &H::dimtol}, {"$DIMLIM", &H::dimlim}, {"$DIMTIH", &H::dimtih}, {"$DIMTOH", &H::dimtoh},
    {"$DIMSE1", &H::dimse1}, {"$DIMSE2", &H::dimse2}, {"$DIMALT", &H::dimalt}, {"$DIMTOFL", &H::dimtofl},
    {"$DIMSAH", &H::dimsah}, {"$DIMTIX", &H::dimtix}, {"$DIMSOXD", &H::dimsoxd}, {"$DIMALTD", &H::dimaltd},
    {"$DIMZIN", &H::dimzin}, {"$DIMSD1", &H::dimsd1}, {"$DIMSD2", &H::dimsd2}, {"$DIMTOLJ", &H::dimtolj},
    {"$DIMJUST", &H::dimjust}, {"$DIMFIT", &H::dimatfit}, {"$DIMATFIT", &H::dimatfit}, {"$DIMUPT", &H::dimupt},
    {"$DIMTZIN", &H::dimtzin}, {"$DIMALTZ", &H::dimaltz}, {"$DIMALTTZ", &H::dimalttz}, {"$DIMTAD", &H::dimtad},
    {"$DIMAUNIT", &H::dimaunit}, {"$DIMDEC", &H::dimdec}, {"$DIMTDEC", &H::dimtdec}, {"$DIMALTU", &H::dimaltu},
    {"$DIMALTTD", &H::dimalttd}, {"$DIMSCALE", &H::dimscale}, {"$DIMASZ", &H::dimasz}, {"$DIMEXO", &H::dimexo},
    {"$DIMDLI", &H::dimdli}, {"$DIMEXE", &H::dimexe}, {"$DIMRND", &H::dimrnd}, {"$DIMDLE", &H::dimdle},
    {"$DIMTP", &H::dimtp}, {"$DIMTM", &H::dimtm}, {"$DIMAZIN", &H::dimazin}, {"$DIMTXT", &H::dimtxt},
    {"$DIMCEN", &H::dimcen}, {"$DIMTSZ", &H::dimtsz}, {"$DIMALTF", &H::dimaltf}, {"$DIMLFAC", &H::dimlfac},
    {"$DIMTVP", &H::dimtvp}, {"$DIMTFAC", &H::dimtfac}, {"$DIMGAP", &H::dimgap}, {"$DIMBLK", &H::dimblk},
    {"$DIMBLK1", &H::dimblk1}, {"$DIMBLK2", &H::dimblk2}, {"$DIMALTRND", &H::dimaltrnd},
    {"$DIMCLRD", &H::dimclrd}, {"$DIMCLRE", &H::dimclre}, {"$DIMCLRT", &H::dimclrt}, {"$DIMADEC", &H::dimadec},
    {"$DIMFRAC", &H::dimfrac}, {"$DIMLUNIT", &H::dimlunit}, {"$DIMDSEP", &H::dimdsep},
    {"$DIMTMOVE", &H::dimtmove}, {"$DIMLWD", &H::dimlwd}, {"$DIMLWE", &H::dimlwe},
    {"$HYPERLINKBASE", &H::hyperlinkbase}, {"$STYLESHEET", &H::stylesheet}, {"$INSUNITS", &H::insunits},
    {"$CEPSNTYPE", &H::cepsntype}, {"$FINGERPRINTGUID", &H::fingerprintguid},
    {"$VERSIONGUID", &H::versionguid}, {"$ENDCAPS", &H::endcaps},
    {"$JOINSTYLE", &H::joinstyle}, {"$LWDISPLAY", &H::lwdisplay}, {"$XEDIT", &H::xedit},
    {"$EXTNAMES", &H::extnames}, {"$PSTYLEMODE", &H::pstylemode}, {"$OLESTARTUP", &H::olestartup},
    {"$SORTENTS", &H::sortents}, {"$INDEXCTL", &H::indexctl}, {"$HIDETEXT", &H::hidetext},
    {"$XCLIPFRAME", &H::xclipframe}, {"$DIMASSOC", &H::dimassoc}, {"$HALOGAP", &H::halogap},
    {"$OBSCOLOR", &H::obscuredcolor}, {"$INTERSECTIONCOLOR", &H::intersectioncolor},
    {"$OBSLTYPE", &H::obscuredltype}, {"$INTERSECTIONDISPLAY", &H::intersectiondisplay},
    {"$PROJECTNAME", &H::projectname}, {"$CAMERADISPLAY", &H::cameradisplay},
    {"$STEPSPERSEC", &H::stepspersec}, {"$STEPSIZE", &H::stepsize}, {"$LENSLENGTH", &H::lenslength},
    {"$CAMERAHEIGHT", &H::cameraheight}, {"$LOFTANG1", &H::loftang1}, {"$LOFTANG2", &H::loftang2},
    {"$LOFTMAG1", &H::loftmag1}, {"$LOFTMAG2", &H::loftmag2}, {"$LOFTPARAM", &H::loftparam},
    {"$LOFTNORMALS", &H::loftnormals}, {"$LATITUDE", &H::latitude}, {"$LONGITUDE", &H::longitude},
    {"$NORTHDIRECTION", &H::northdirection}, {"$TIMEZONE", &H::timezone},
    {"$SHADOWPLANELOCATION", &H::shadowplanelocation},
};


// Values the session that wrote a DXF held differently from the DWG it was given.
struct KnownDifference {
  const char* file;
  const char* variable;
};
constexpr KnownDifference kKnownDifferences[] = {
    // R14 kept ATTDIA outside the drawing; the DXF was written with the session's value.
    {"versions/example_r14.dwg", "$ATTDIA"},
};

// The variables of the last rows each version stores before its trailing handles: a slip in
// any earlier row would move them. Each must be in the DXF and equal.
struct LastVariables {
  DwgVersion from;
  std::vector<const char*> names;
};
const LastVariables kLastVariables[] = {
    {DwgVersion::AC1012, {"$DIMCLRD", "$DIMCLRE", "$DIMCLRT", "$DIMGAP", "$DIMTFAC"}},
    {DwgVersion::AC1015, {"$DIMLWD", "$DIMLWE", "$INSUNITS", "$CEPSNTYPE", "$FINGERPRINTGUID", "$VERSIONGUID"}},
    {DwgVersion::AC1018, {"$SORTENTS", "$INDEXCTL", "$HIDETEXT", "$DIMASSOC", "$HALOGAP", "$OBSCOLOR",
                          "$INTERSECTIONCOLOR", "$OBSLTYPE", "$INTERSECTIONDISPLAY", "$PROJECTNAME"}},
    {DwgVersion::AC1021, {"$CAMERADISPLAY", "$STEPSPERSEC", "$STEPSIZE", "$LENSLENGTH", "$CAMERAHEIGHT",
                          "$LOFTANG1", "$LOFTANG2", "$LOFTMAG1", "$LOFTMAG2", "$LOFTPARAM", "$LOFTNORMALS",
                          "$LATITUDE", "$LONGITUDE", "$NORTHDIRECTION", "$TIMEZONE", "$SHADOWPLANELOCATION"}},
};

// DXF writers print some reals with fewer digits than they hold (25.4 for the float 25.4f).
bool near(double a, double b) { return std::fabs(a - b) <= 1e-7 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

// The DWG line-weight index of a DXF line weight (hundredths of a millimetre, or -1 ByLayer,
// -2 ByBlock, -3 Default).
std::int64_t line_weight_index(std::int64_t weight) {
  static constexpr std::int64_t kWeights[] = {0,  5,  9,  13, 15,  18,  20,  25,  30,  35,  40,  50,
                                              53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  if (weight < 0) return 28 - weight;  // 29, 30, 31
  const auto* it = std::find(std::begin(kWeights), std::end(kWeights), weight);
  return it == std::end(kWeights) ? -1 : it - std::begin(kWeights);
}

// How the field differs from the DXF's value, or empty when they are equal.
std::string difference(const DxfGroup& dxf, const H& h, const Field& field) {
  const testing_support::DxfPair& first = dxf.pairs.front();
  return std::visit(
      [&](auto member) -> std::string {
        using T = std::remove_cvref_t<decltype(h.*member)>;
        const T& v = h.*member;
        if constexpr (std::is_same_v<T, double>) {
          return near(v, first.real().value_or(NAN)) ? "" : format("{} vs {}", v, first.value);
        } else if constexpr (std::is_same_v<T, bool>) {
          return v == (first.integer().value_or(-1) != 0) ? "" : format("{} vs {}", v, first.value);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return v == first.value ? "" : format("'{}' vs '{}'", v, first.value);
        } else if constexpr (std::is_same_v<T, Vector3D>) {
          const auto p = dxf.point(10);
          return p && near(v.x, p->x) && near(v.y, p->y) && near(v.z, p->z) ? "" : format("({}, {}, {})", v.x, v.y, v.z);
        } else if constexpr (std::is_same_v<T, Vector2D>) {
          const auto p = dxf.point2(10);
          return p && near(v.x, p->x) && near(v.y, p->y) ? "" : format("({}, {})", v.x, v.y);
        } else if constexpr (std::is_same_v<T, Color>) {
          Color expected = colour_from_index(static_cast<std::int16_t>(first.integer().value_or(-1000)));
          if (const auto rgb = dxf.integer(420)) {
            expected = Color::rgb((*rgb >> 16) & 0xFF, (*rgb >> 8) & 0xFF, *rgb & 0xFF);
          }
          return v == expected ? "" : format("kind {} value {} vs {}", int(v.kind), int(v.payload[0]), first.value);
        } else {
          const auto number = static_cast<std::int64_t>(v);
          return number == first.integer().value_or(-99999) ? "" : format("{} vs {}", number, first.value);
        }
      },
      field);
}

std::string fixture_name(const std::filesystem::path& root, const std::filesystem::path& path) {
  return std::filesystem::relative(path, root / "dwg").string();
}

// A fixture's header section read as the reader top level reads it.
struct ReadHeader {
  OpenedDwg dwg;
  std::vector<std::uint8_t> section;
  HeaderVariables header;
};

std::optional<ReadHeader> read_fixture_header(const std::filesystem::path& path) {
  auto dwg = OpenedDwg::open(path);
  if (!dwg) return std::nullopt;
  auto section = dwg->section("AcDb:Header");
  if (!section) return std::nullopt;
  auto header = read_header_section(*section, dwg->version, dwg->header.maintenance_version, dwg->encoding());
  if (!header) return std::nullopt;
  return ReadHeader{std::move(*dwg), std::move(*section), std::move(*header)};
}

TEST(HeaderFixtures, VariablesEqualTheDxfHeader) {
  REQUIRE_FIXTURES(root);
  std::set<DwgVersion> versions;
  for (const auto& path : testing_support::dwg_fixtures_with_dxf()) {
    const std::string name = fixture_name(root, path);
    auto read = read_fixture_header(path);
    ASSERT_TRUE(read) << name;
    const H& h = read->header;
    const DwgVersion version = read->dwg.version;
    versions.insert(version);
    auto dxf = DxfDocument::read_file(*testing_support::dxf_beside(path));
    ASSERT_TRUE(dxf) << name;
    auto known = [&](std::string_view variable) {
      return std::any_of(std::begin(kKnownDifferences), std::end(kKnownDifferences),
                         [&](const auto& k) { return name == k.file && variable == k.variable; });
    };

    std::set<std::string> compared;
    for (const DxfVariable& v : kDxfVariables) {
      const DxfGroup* group = dxf->header_variable(v.name);
      if (group == nullptr || group->pairs.empty() || known(v.name)) continue;
      // Before R2010 a DXF keeps XCLIPFRAME as a switch (code 290), the DWG as a number.
      if (std::string_view(v.name) == "$XCLIPFRAME" && group->pairs.front().code != 280) continue;
      compared.insert(v.name);
      EXPECT_EQ(difference(*group, h, v.field), "") << name << " " << v.name;
    }
    for (const LastVariables& last : kLastVariables) {
      if (version < last.from) continue;
      for (const char* variable : last.names) EXPECT_TRUE(compared.contains(variable)) << name << " " << variable;
    }
    if (version >= DwgVersion::AC1015) {
      EXPECT_EQ(h.celweight, line_weight_index(dxf->header_variable("$CELWEIGHT")->integer(370).value_or(-9))) << name;
    }

    // The code page the reader top level names from the file header.
    EXPECT_TRUE(testing_support::dxf_names_equal(dwg_code_page_name(read->dwg.header.code_page),
                                                 dxf->header_variable("$DWGCODEPAGE")->text(3).value_or("")))
        << name;

    // Extents are recomputed when a drawing is saved: in the whole drawings the DXF's box
    // lies within a ten-thousandth of the drawing's size of the DWG's (a misread value would
    // not). The one-entity drawings were edited before their DXF was written; their extents
    // are compared across versions below.
    if (name.starts_with("versions/")) {
      const double size = std::hypot(h.extmax.x - h.extmin.x, h.extmax.y - h.extmin.y, h.extmax.z - h.extmin.z);
      for (const auto& [variable, got] : {std::pair{"$EXTMIN", h.extmin}, {"$EXTMAX", h.extmax}}) {
        const auto expected = dxf->header_variable(variable)->point();
        ASSERT_TRUE(expected) << name;
        EXPECT_NEAR(got.x, expected->x, 1e-4 * size) << name << " " << variable;
        EXPECT_NEAR(got.y, expected->y, 1e-4 * size) << name << " " << variable;
        EXPECT_NEAR(got.z, expected->z, 1e-4 * size) << name << " " << variable;
      }
    }

    // Dates: Julian days of a plausible save, creation first; time in the drawing is small.
    EXPECT_GT(h.tdcreate, 2440000.0) << name;
    EXPECT_LE(h.tdcreate, h.tdupdate) << name;
    EXPECT_LT(h.tdupdate, 2470000.0) << name;
    EXPECT_GE(h.tdindwg, 0.0) << name;
    EXPECT_LT(h.tdindwg, h.tdupdate - h.tdcreate + 1.0) << name;
  }
  EXPECT_EQ(versions.size(), 8u);
}

std::optional<Handle> entry_handle(const DxfDocument& dxf, const char* table, std::string_view entry) {
  const auto* t = dxf.table(table);
  const auto* e = t != nullptr ? t->entry(entry) : nullptr;
  return e != nullptr ? e->handle() : std::nullopt;
}

// The handle a named-object dictionary entry points to.
std::optional<Handle> dictionary_entry(const DxfDocument& dxf, std::string_view entry) {
  const auto& nod = dxf.objects().front();
  for (std::size_t i = 0; i + 1 < nod.pairs.size(); ++i) {
    if (nod.pairs[i].code == 3 && nod.pairs[i].value == entry) return nod.pairs[i + 1].hex();
  }
  return std::nullopt;
}

std::optional<Handle> object_named(const DxfDocument& dxf, std::string_view type, std::string_view object) {
  for (const auto& o : dxf.objects()) {
    if (o.type == type && o.name() && testing_support::dxf_names_equal(*o.name(), object)) return o.handle();
  }
  return std::nullopt;
}

// The header's handles name the records the DXF names: control objects are the tables'
// handles, dictionaries the named-object dictionary's entries, current values the entries
// named in the DXF header, the trailing handles the space blocks and standard linetypes.
TEST(HeaderFixtures, HandlesNameTheDxfRecords) {
  REQUIRE_FIXTURES(root);
  for (const auto& path : testing_support::dwg_fixtures_with_dxf()) {
    const std::string name = fixture_name(root, path);
    auto read = read_fixture_header(path);
    ASSERT_TRUE(read) << name;
    const H& h = read->header;
    const DwgVersion version = read->dwg.version;
    auto dxf = DxfDocument::read_file(*testing_support::dxf_beside(path));
    ASSERT_TRUE(dxf) << name;
    auto named = [&](const char* variable, int code = 0) -> std::string {
      const DxfGroup* g = dxf->header_variable(variable);
      return g == nullptr ? "" : code == 0 ? g->pairs.front().value : g->text(code).value_or("");
    };
    auto expect = [&](const char* what, Handle got, std::optional<Handle> want) {
      EXPECT_EQ(got, want.value_or(0)) << name << " " << what;
    };

    const char* tables[] = {"BLOCK_RECORD", "LAYER", "STYLE", "LTYPE", "VIEW", "UCS", "VPORT", "APPID", "DIMSTYLE"};
    for (std::size_t i = 0; i < std::size(tables); ++i) {
      const auto* table = dxf->table(tables[i]);
      ASSERT_NE(table, nullptr) << name << " " << tables[i];
      expect(tables[i], h.*H::kControlHandleFields[i], table->record.handle());
    }
    expect("named objects", h.named_objects_dictionary_handle, dxf->objects().front().handle());
    expect("groups", h.group_dictionary_handle, dictionary_entry(*dxf, "ACAD_GROUP"));
    expect("multiline styles", h.mlinestyle_dictionary_handle, dictionary_entry(*dxf, "ACAD_MLINESTYLE"));
    if (version >= DwgVersion::AC1015) {
      expect("layouts", h.layout_dictionary_handle, dictionary_entry(*dxf, "ACAD_LAYOUT"));
      expect("plot settings", h.plot_settings_dictionary_handle, dictionary_entry(*dxf, "ACAD_PLOTSETTINGS"));
      expect("plot styles", h.plot_style_dictionary_handle, dictionary_entry(*dxf, "ACAD_PLOTSTYLENAME"));
    }
    if (version >= DwgVersion::AC1018) {
      expect("materials", h.material_dictionary_handle, dictionary_entry(*dxf, "ACAD_MATERIAL"));
      expect("colours", h.color_dictionary_handle, dictionary_entry(*dxf, "ACAD_COLOR"));
    }
    if (version >= DwgVersion::AC1021) {
      expect("visual styles", h.visual_style_dictionary_handle, dictionary_entry(*dxf, "ACAD_VISUALSTYLE"));
      expect("$CMATERIAL", h.cmaterial, dxf->header_variable("$CMATERIAL")->hex(347));
      for (const auto& [variable, field] : {std::pair{"$DIMLTYPE", &H::dimltype}, {"$DIMLTEX1", &H::dimltex1},
                                            {"$DIMLTEX2", &H::dimltex2}}) {
        const std::string linetype = named(variable, 6);
        expect(variable, h.*field, linetype.empty() ? std::optional<Handle>(0) : entry_handle(*dxf, "LTYPE", linetype));
      }
    }
    expect("$CLAYER", h.clayer, entry_handle(*dxf, "LAYER", named("$CLAYER")));
    expect("$TEXTSTYLE", h.textstyle, entry_handle(*dxf, "STYLE", named("$TEXTSTYLE")));
    expect("$CELTYPE", h.celtype, entry_handle(*dxf, "LTYPE", named("$CELTYPE")));
    expect("$DIMSTYLE", h.dimstyle, entry_handle(*dxf, "DIMSTYLE", named("$DIMSTYLE")));
    expect("$DIMTXSTY", h.dimtxsty, entry_handle(*dxf, "STYLE", named("$DIMTXSTY")));
    expect("$CMLSTYLE", h.cmlstyle, object_named(*dxf, "MLINESTYLE", named("$CMLSTYLE")));
    expect("by-layer linetype", h.bylayer_linetype_handle, entry_handle(*dxf, "LTYPE", "ByLayer"));
    expect("by-block linetype", h.byblock_linetype_handle, entry_handle(*dxf, "LTYPE", "ByBlock"));
    expect("continuous linetype", h.continuous_linetype_handle, entry_handle(*dxf, "LTYPE", "Continuous"));
    // R14 DXF files list no block records for the two spaces (the object map test covers them).
    if (version != DwgVersion::AC1014) {
      expect("model space", h.model_space_block_handle, entry_handle(*dxf, "BLOCK_RECORD", "*Model_Space"));
      expect("paper space", h.paper_space_block_handle, entry_handle(*dxf, "BLOCK_RECORD", "*Paper_Space"));
    }
  }
}

// The handle seed lies past every handle of the object map (one past the largest in most
// drawings; records erased before the save leave a gap), in every fixture.
TEST(HeaderFixtures, HandleSeedFollowsTheObjectMap) {
  REQUIRE_FIXTURES(root);
  for (const char* dir : {"versions", "entities"}) {
    for (const auto& path : testing_support::dwg_fixtures(dir)) {
      auto read = read_fixture_header(path);
      ASSERT_TRUE(read) << path;
      auto handles = read->dwg.section("AcDb:Handles");
      ASSERT_TRUE(handles) << path;
      const ObjectMap map = read_object_map(*handles);
      Handle largest = 0;
      for (const auto& [handle, offset] : map) largest = std::max(largest, handle);
      EXPECT_GT(read->header.handle_seed, largest) << path;
      EXPECT_LT(read->header.handle_seed - largest, 0x1000u) << path;
      // The handles that end the header name records of the drawing.
      for (Handle h : {read->header.model_space_block_handle, read->header.paper_space_block_handle,
                       read->header.bylayer_linetype_handle, read->header.byblock_linetype_handle,
                       read->header.continuous_linetype_handle, read->header.named_objects_dictionary_handle}) {
        EXPECT_TRUE(map.contains(h)) << path << " " << std::hex << h;
      }
    }
  }
}

// Read row by row, each version's rows end where its data end: the main stream in the last
// two bytes of the data (R13-R2004; an R13 file keeps four more numbers there) or at the start
// of the string stream (R2007+, whose trailing rows lie beyond), the string stream exactly at
// its end and the handle stream in the last dozen bytes. A row too many or too few would show.
TEST(HeaderFixtures, EveryVersionReadsToTheEndOfItsData) {
  REQUIRE_FIXTURES(root);
  for (const char* dir : {"versions", "entities"}) {
    for (const auto& path : testing_support::dwg_fixtures(dir)) {
      auto dwg = OpenedDwg::open(path);
      ASSERT_TRUE(dwg) << path;
      auto section = dwg->section("AcDb:Header");
      ASSERT_TRUE(section && section->size() > 24) << path;
      std::int32_t size = 0;
      std::memcpy(&size, section->data() + 16, 4);
      const std::uint64_t offset = section_data_offset(dwg->version, dwg->header.maintenance_version);
      auto streams = make_header_streams(std::span(*section).subspan(offset, static_cast<std::size_t>(size)),
                                         dwg->version, dwg->encoding());
      ASSERT_TRUE(streams) << path;
      const std::int64_t data_bits = std::int64_t{size} * 8;
      const bool split = dwg->version >= DwgVersion::AC1021;
      const std::int64_t strings_start = split ? streams->text_reader().string_stream_position() : 0;
      H header;
      for (const HeaderRow& row : header_rows()) {
        if (split && row.number == 298) {
          EXPECT_EQ(streams->main().bit_position(), strings_start) << path;
        }
        if (row.is_read_by(dwg->version)) row.read(*streams, header);
      }
      const std::int64_t end = streams->main().bit_position();
      if (split) {
        EXPECT_EQ(streams->text_reader().string_stream_position(), streams->text_reader().string_stream_end()) << path;
        const std::int64_t handles_end = streams->handle_reader().bit_position();
        EXPECT_LE(handles_end, data_bits) << path;
        EXPECT_LT(data_bits - handles_end, 96) << path;
      } else if (dwg->version == DwgVersion::AC1012) {
        EXPECT_EQ(data_bits - end, 84) << path;
      } else {
        EXPECT_LE(end, data_bits) << path;
        EXPECT_LT(data_bits - end, 16) << path;
      }
    }
  }
}

// One drawing saved in every version from 2000 to 2018 (most saves have no DXF): each save
// holds the values of the 2000 save, down to the last variables its version stores.
TEST(HeaderFixtures, OneDrawingSavedInEveryVersion) {
  REQUIRE_FIXTURES(root);
  for (const char* kind : {"Arc", "Line", "Polyline", "Spline", "Text", "Multiline", "Helix"}) {
    std::optional<H> first;
    std::optional<H> first_2007;
    for (const char* year : {"2000", "2004", "2007", "2010", "2013", "2018"}) {
      const auto path = root / "dwg" / "entities" / year / (std::string(kind) + ".dwg");
      auto read = read_fixture_header(path);
      ASSERT_TRUE(read) << path;
      const H& h = read->header;
      if (!first) first = h;
      const std::string where = std::string(kind) + " " + year;
      EXPECT_EQ(h.fingerprintguid, first->fingerprintguid) << where;
      EXPECT_EQ(h.extmin, first->extmin) << where;
      EXPECT_EQ(h.extmax, first->extmax) << where;
      EXPECT_EQ(h.limmax, first->limmax) << where;
      EXPECT_EQ(h.tdcreate, first->tdcreate) << where;
      EXPECT_EQ(h.ltscale, first->ltscale) << where;
      EXPECT_EQ(h.textsize, first->textsize) << where;
      EXPECT_EQ(h.dimscale, first->dimscale) << where;
      EXPECT_EQ(h.dimasz, first->dimasz) << where;
      EXPECT_EQ(h.dimlwd, first->dimlwd) << where;
      EXPECT_EQ(h.insunits, first->insunits) << where;
      EXPECT_EQ(h.model_space_block_handle, first->model_space_block_handle) << where;
      EXPECT_EQ(h.continuous_linetype_handle, first->continuous_linetype_handle) << where;
      if (read->dwg.version >= DwgVersion::AC1021) {
        if (!first_2007) first_2007 = h;
        EXPECT_EQ(h.latitude, first_2007->latitude) << where;
        EXPECT_EQ(h.timezone, first_2007->timezone) << where;
        EXPECT_EQ(h.loftparam, first_2007->loftparam) << where;
        EXPECT_EQ(h.shadowplanelocation, first_2007->shadowplanelocation) << where;
        EXPECT_EQ(h.cmaterial, first_2007->cmaterial) << where;
      }
    }
  }
}

// The R14 drawing without a DXF: the values of an imperial R14 drawing, dates in order, and
// its trailing handles naming records of its object map.
TEST(HeaderFixtures, R14DrawingWithoutDxf) {
  REQUIRE_FIXTURES(root);
  auto read = read_fixture_header(root / "dwg" / "versions" / "v_r14.dwg");
  ASSERT_TRUE(read);
  const H& h = read->header;
  EXPECT_EQ(read->dwg.version, DwgVersion::AC1014);
  EXPECT_EQ(h.menuname, "Acad");
  EXPECT_EQ(h.ltscale, 0.25);
  EXPECT_EQ(h.textsize, 0.1875);
  EXPECT_DOUBLE_EQ(h.dimasz, 0.093);
  EXPECT_EQ(h.limmax, (Vector2D{12.0, 9.0}));
  EXPECT_LT(h.extmin.x, h.extmax.x);
  EXPECT_LT(h.extmin.y, h.extmax.y);
  EXPECT_GT(h.tdcreate, 2440000.0);
  EXPECT_LT(h.tdcreate, h.tdupdate);
  EXPECT_EQ(h.paper_space_block_handle, 0x14u);
  EXPECT_EQ(h.model_space_block_handle, 0x17u);
  EXPECT_EQ(h.byblock_linetype_handle, 0x11u);
  EXPECT_EQ(h.bylayer_linetype_handle, 0x12u);
  EXPECT_EQ(h.continuous_linetype_handle, 0x13u);
}

}  // namespace
}  // namespace quillmar
