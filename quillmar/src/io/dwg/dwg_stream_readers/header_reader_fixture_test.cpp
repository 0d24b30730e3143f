// The header variables of every fixture with a DXF beside it equal the DXF's header values.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include "io/dwg/dwg_stream_readers/header_variables_reader.hpp"
#include <variant>

#include "dwg_sections.hpp"
#include "dxf_reader.hpp"
#include "fixtures.hpp"
#include "io/dwg/dwg_stream_readers/bit_reader.hpp"
#include "io/dwg/dwg_stream_readers/header_reader.hpp"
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
    {"$TDCREATE", &H::tdcreate}, {"$TDUPDATE", &H::tdupdate}, {"$TDINDWG", &H::tdindwg},
    {"$TDUSRTIMER", &H::tdusrtimer}, {"$CECOLOR", &H::cecolor}, {"$PSVPSCALE", &H::psvpscale},
    {"$PINSBASE", &H::pinsbase}, {"$PEXTMIN", &H::pextmin}, {"$PEXTMAX", &H::pextmax},
    {"$PLIMMIN", &H::plimmin}, {"$PLIMMAX", &H::plimmax}, {"$PELEVATION", &H::pelevation},
    {"$PUCSORG", &H::pucsorg}, {"$PUCSXDIR", &H::pucsxdir}, {"$PUCSYDIR", &H::pucsydir},
    {"$PUCSORTHOVIEW", &H::pucsorthoview}, {"$INSBASE", &H::insbase}, {"$EXTMIN", &H::extmin},
    {"$EXTMAX", &H::extmax}, {"$LIMMIN", &H::limmin}, {"$LIMMAX", &H::limmax}, {"$ELEVATION", &H::elevation},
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
    {"$VERSIONGUID", &H::versionguid}, {"$CELWEIGHT", &H::celweight}, {"$ENDCAPS", &H::endcaps},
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

bool near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

// The DXF value of a variable against the field, as text for the failure message; empty when equal.
std::string compare(const DxfGroup& dxf, const H& h, const Field& field) {
  const testing_support::DxfPair& first = dxf.pairs.front();
  return std::visit(
      [&](auto member) -> std::string {
        using T = std::remove_cvref_t<decltype(h.*member)>;
        const T& v = h.*member;
        if constexpr (std::is_same_v<T, double>) {
          return near(v, first.real().value_or(NAN)) ? "" : format("{} vs {}", v, first.value);
        } else if constexpr (std::is_same_v<T, bool>) {
          return v == (first.integer().value_or(-1) != 0) ? "" : format("{} vs {}", v, first.value);
        } else if constexpr (std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t> ||
                             std::is_same_v<T, std::uint64_t>) {
          return static_cast<std::int64_t>(v) == first.integer().value_or(-99999) ? "" : format("{} vs {}", static_cast<std::int64_t>(v), first.value);
        } else if constexpr (std::is_same_v<T, char32_t>) {
          return static_cast<std::int64_t>(v) == first.integer().value_or(-1) ? "" : format("{} vs {}", static_cast<std::int64_t>(v), first.value);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return v == first.value ? "" : format("'{}' vs '{}'", v, first.value);
        } else if constexpr (std::is_same_v<T, Vector3D>) {
          auto p = dxf.point(10);
          return p && near(v.x, p->x) && near(v.y, p->y) && near(v.z, p->z) ? "" : format("({}, {}, {})", v.x, v.y, v.z);
        } else if constexpr (std::is_same_v<T, Vector2D>) {
          auto p = dxf.point2(10);
          return p && near(v.x, p->x) && near(v.y, p->y) ? "" : format("({}, {})", v.x, v.y);
        } else if constexpr (std::is_same_v<T, Color>) {
          Color expected = colour_from_index(static_cast<std::int16_t>(dxf.integer(first.code).value_or(0)));
          if (auto rgb = dxf.integer(420)) expected = Color::rgb((*rgb >> 16) & 0xFF, (*rgb >> 8) & 0xFF, *rgb & 0xFF);
          return v == expected ? "" : format("kind {} index {} vs {}", int(v.kind), int(v.payload[0]), first.value);
        }
      },
      field);
}

TEST(HeaderFixtures, VariablesEqualTheDxfHeader) {
  REQUIRE_FIXTURES(root);
  for (const auto& path : testing_support::dwg_fixtures_with_dxf()) {
    auto dwg = OpenedDwg::open(path);
    ASSERT_TRUE(dwg) << path;
    auto dxf = DxfDocument::read_file(*testing_support::dxf_beside(path));
    ASSERT_TRUE(dxf) << path;
    auto bytes = dwg->section("AcDb:Header");
    ASSERT_TRUE(bytes) << path;
    auto header = read_header_section(*bytes, dwg->version, dwg->header.maintenance_version, dwg->encoding());
    ASSERT_TRUE(header) << path << header.error().chain();
    int compared = 0;
    for (const DxfVariable& v : kDxfVariables) {
      const DxfGroup* g = dxf->header_variable(v.name);
      if (g == nullptr || g->pairs.empty()) continue;
      ++compared;
      std::string diff = compare(*g, *header, v.field);
      EXPECT_EQ(diff, "") << path.filename() << " " << version_name(dwg->version) << " " << v.name;
    }
    std::printf("%s %d compared, seed %llx vs %s\n", path.c_str(), compared, (unsigned long long)header->handle_seed,
                dxf->header_variable("$HANDSEED")->pairs.front().value.c_str());
  }
}

}  // namespace
}  // namespace quillmar

namespace quillmar {
namespace {
std::optional<Handle> entry_handle(const DxfDocument& dxf, const char* table, std::string_view name) {
  const auto* t = dxf.table(table);
  if (!t) return std::nullopt;
  const auto* e = t->entry(name);
  if (!e) return std::nullopt;
  return e->handle();
}
TEST(HeaderFixtures, Handles) {
  REQUIRE_FIXTURES(root);
  for (const auto& path : testing_support::dwg_fixtures_with_dxf()) {
    auto dwg = OpenedDwg::open(path);
    auto dxf = DxfDocument::read_file(*testing_support::dxf_beside(path));
    auto bytes = dwg->section("AcDb:Header");
    auto h = read_header_section(*bytes, dwg->version, dwg->header.maintenance_version, dwg->encoding());
    const char* tables[] = {"BLOCK_RECORD", "LAYER", "STYLE", "LTYPE", "VIEW", "UCS", "VPORT", "APPID", "DIMSTYLE"};
    std::string out;
    for (int i = 0; i < 9; ++i) {
      auto t = dxf->table(tables[i]);
      Handle got = (*h).*HeaderVariables::kControlHandleFields[i];
      if (!t || t->record.handle() != got) out += format(" {}:{:#X}/{:#X}", tables[i], got, t ? t->record.handle().value_or(0) : 0);
    }
    auto chk = [&](const char* what, Handle got, std::optional<Handle> want) { if (want != got) out += format(" {}:{:#X}/{:#X}", what, got, want.value_or(0)); };
    chk("ms", h->model_space_block_handle, entry_handle(*dxf, "BLOCK_RECORD", "*Model_Space"));
    chk("ps", h->paper_space_block_handle, entry_handle(*dxf, "BLOCK_RECORD", "*Paper_Space"));
    chk("bylayer", h->bylayer_linetype_handle, entry_handle(*dxf, "LTYPE", "ByLayer"));
    chk("byblock", h->byblock_linetype_handle, entry_handle(*dxf, "LTYPE", "ByBlock"));
    chk("cont", h->continuous_linetype_handle, entry_handle(*dxf, "LTYPE", "Continuous"));
    chk("clayer", h->clayer, entry_handle(*dxf, "LAYER", dxf->header_variable("$CLAYER")->pairs[0].value));
    chk("nod", h->named_objects_dictionary_handle, dxf->objects().front().handle());
    std::printf("%s %s\n", path.filename().c_str(), out.c_str());
  }
}
}
}
