#pragma once
// The drawing-wide settings of the "AcDb:Header" section.
//
// A default-constructed record holds every default; the header reader builds one, overwrites
// the fields the file's version stores and replaces the document's header with it. Field names
// are the DXF variable names in lower case; a leading p marks the paper-space variant. Angles
// are radians; dates are Julian day numbers with the time of day as the fraction.

#include <array>
#include <cstdint>
#include <numbers>
#include <string>

#include "document/color.hpp"
#include "document/handle.hpp"
#include "geometry/vector.hpp"

namespace quillmar {

struct HeaderVariables {
  // Texts.
  std::string projectname;
  std::string dimpost;
  std::string dimapost;
  std::string dimblk;   // R13-R14 only
  std::string dimblk1;  // R13-R14 only
  std::string dimblk2;  // R13-R14 only
  std::string fingerprintguid;
  std::string versionguid;
  std::string menuname;
  std::string dwgcodepage = "ANSI_1252";  // set by the reader from the file header's code page
  std::string hyperlinkbase;
  std::string stylesheet;
  // CANNOSCALE: not in the header section; the builder copies it from the drawing's
  // dictionary variable and derives its value from the matching SCALE object.
  std::string current_annotation_scale = "1:1";
  double current_annotation_scale_value = 1.0;

  // Reals.
  std::uint64_t requiredversions = 0;
  double ltscale = 1.0;
  double textsize = 2.5;
  double tracewid = 0.05;
  double sketchinc = 0.1;
  double thickness = 0.0;
  double pdsize = 0.0;
  double plinewid = 0.0;
  double celtscale = 1.0;
  double filletrad = 0.0;
  double chamfera = 0.0;
  double chamferb = 0.0;
  double chamferc = 0.0;
  double chamferd = 0.0;
  double angbase = 0.0;
  double elevation = 0.0;
  double pelevation = 0.0;
  double facetres = 0.5;
  double cmlscale = 1.0;
  double userr1 = 0.0;
  double userr2 = 0.0;
  double userr3 = 0.0;
  double userr4 = 0.0;
  double userr5 = 0.0;
  double psvpscale = 0.0;
  double shadowplanelocation = 0.0;
  double loftang1 = std::numbers::pi / 2;
  double loftang2 = std::numbers::pi / 2;
  double loftmag1 = 0.0;
  double loftmag2 = 0.0;
  double latitude = 37.795;
  double longitude = -122.394;
  double northdirection = 0.0;
  double stepspersec = 2.0;
  double stepsize = 6.0;
  double lenslength = 50.0;
  double cameraheight = 0.0;
  double dimscale = 1.0;
  double dimasz = 0.18;
  double dimexo = 0.0625;
  double dimdli = 0.38;
  double dimexe = 0.18;
  double dimrnd = 0.0;
  double dimdle = 0.0;
  double dimtp = 0.0;
  double dimtm = 0.0;
  double dimtxt = 0.18;
  double dimcen = 0.09;
  double dimtsz = 0.0;
  double dimaltf = 25.4;
  double dimlfac = 1.0;
  double dimtvp = 0.0;
  double dimtfac = 1.0;
  double dimgap = 0.09;
  double dimaltrnd = 0.0;
  double tdcreate = 0.0;
  double tdupdate = 0.0;
  double tdindwg = 0.0;     // elapsed days
  double tdusrtimer = 0.0;  // elapsed days

  // Points. The extents start inverted so that the first point added replaces both corners.
  Vector3D insbase;
  Vector3D extmin{1e20, 1e20, 1e20};
  Vector3D extmax{-1e20, -1e20, -1e20};
  Vector2D limmin;
  Vector2D limmax;
  Vector3D pinsbase;
  Vector3D pextmin{1e20, 1e20, 1e20};
  Vector3D pextmax{-1e20, -1e20, -1e20};
  Vector2D plimmin;
  Vector2D plimmax;
  Vector3D ucsorg;
  Vector3D ucsxdir{1.0, 0.0, 0.0};
  Vector3D ucsydir{0.0, 1.0, 0.0};
  Vector3D pucsorg;
  Vector3D pucsxdir{1.0, 0.0, 0.0};
  Vector3D pucsydir{0.0, 1.0, 0.0};

  // Handles (0 = none).
  Handle ucsorthoref = 0;
  Handle pucsorthoref = 0;
  Handle handle_seed = 1;  // the allocator gives out the larger of this and Document::next_handle
  Handle clayer = 0;
  Handle textstyle = 0;
  Handle celtype = 0;
  Handle dimstyle = 0;
  Handle cmlstyle = 0;
  Handle cmaterial = 0;
  Handle dimtxsty = 0;
  Handle dimltype = 0;
  Handle dimltex1 = 0;
  Handle dimltex2 = 0;
  Handle block_control_handle = 0;
  Handle layer_control_handle = 0;
  Handle style_control_handle = 0;
  Handle linetype_control_handle = 0;
  Handle view_control_handle = 0;
  Handle ucs_control_handle = 0;
  Handle vport_control_handle = 0;
  Handle appid_control_handle = 0;
  Handle dimstyle_control_handle = 0;
  Handle vp_entity_header_control_handle = 0;  // R13-R2000
  Handle current_vp_entity_header_handle = 0;  // R13-R2000
  Handle named_objects_dictionary_handle = 0;
  Handle group_dictionary_handle = 0;
  Handle mlinestyle_dictionary_handle = 0;
  Handle layout_dictionary_handle = 0;
  Handle plot_settings_dictionary_handle = 0;
  Handle plot_style_dictionary_handle = 0;
  Handle material_dictionary_handle = 0;
  Handle color_dictionary_handle = 0;
  Handle visual_style_dictionary_handle = 0;
  Handle model_space_block_handle = 0;
  Handle paper_space_block_handle = 0;
  Handle bylayer_linetype_handle = 0;
  Handle byblock_linetype_handle = 0;
  Handle continuous_linetype_handle = 0;

  // Integers and colours.
  char32_t dimdsep = U'.';
  Color cecolor = Color::by_layer();
  Color dimclrd = Color::by_block();
  Color dimclre = Color::by_block();
  Color dimclrt = Color::by_block();
  std::int32_t osmode = 0;
  std::int32_t timezone = -8000;
  std::int16_t dragmode = 2;
  std::int16_t lunits = 2;
  std::int16_t luprec = 4;
  std::int16_t aunits = 0;
  std::int16_t auprec = 0;
  std::int16_t insunits = 0;
  std::int16_t attmode = 1;
  std::int16_t pdmode = 0;
  std::int16_t useri1 = 0;
  std::int16_t useri2 = 0;
  std::int16_t useri3 = 0;
  std::int16_t useri4 = 0;
  std::int16_t useri5 = 0;
  std::int16_t coords = 2;
  std::int16_t pickstyle = 1;
  std::int16_t splinetype = 6;
  std::int16_t splinesegs = 8;
  std::int16_t surfu = 6;
  std::int16_t surfv = 6;
  std::int16_t surftype = 6;
  std::int16_t surftab1 = 6;
  std::int16_t surftab2 = 6;
  std::int16_t shadedge = 3;
  std::int16_t shadedif = 70;
  std::int16_t maxactvp = 64;
  std::int16_t isolines = 4;
  std::int16_t cmljust = 0;
  std::int16_t textqlty = 50;
  std::int16_t sortents = 127;
  std::int16_t indexctl = 0;
  std::int16_t hidetext = 1;
  std::int16_t xclipframe = 2;
  std::int16_t halogap = 0;
  std::int16_t obscuredcolor = 257;
  std::int16_t obscuredltype = 0;
  std::int16_t intersectiondisplay = 0;
  std::int16_t intersectioncolor = 257;
  std::int16_t dimassoc = 2;
  std::int16_t angdir = 0;  // 0 or 1
  std::int16_t loftparam = 7;
  std::int16_t loftnormals = 1;
  std::int16_t celweight = -1;
  std::int16_t cepsntype = 0;
  std::int16_t endcaps = 0;
  std::int16_t joinstyle = 0;
  std::int16_t dimtad = 0;
  std::int16_t dimzin = 0;
  std::int16_t dimazin = 0;
  std::int16_t dimaltd = 2;
  std::int16_t dimadec = 0;
  std::int16_t dimdec = 4;
  std::int16_t dimtdec = 4;
  std::int16_t dimaltu = 2;
  std::int16_t dimalttd = 4;
  std::int16_t dimaunit = 0;
  std::int16_t dimfrac = 0;
  std::int16_t dimlunit = 2;
  std::int16_t dimtmove = 0;
  std::int16_t dimjust = 0;
  std::int16_t dimtolj = 1;
  std::int16_t dimtzin = 0;
  std::int16_t dimaltz = 0;
  std::int16_t dimalttz = 0;
  std::int16_t dimatfit = 3;  // DIMFIT in R13-R14 files
  std::int16_t ucsorthoview = 0;
  std::int16_t pucsorthoview = 0;
  std::int16_t dimlwd = -2;
  std::int16_t dimlwe = -2;
  std::int16_t proxygraphics = 1;
  std::int16_t treedepth = 3020;

  // Switches.
  bool dimaso = true;
  bool dimsho = true;
  bool orthomode = false;
  bool fillmode = true;
  bool qtextmode = false;
  bool mirrtext = false;
  bool regenmode = true;
  bool limcheck = false;
  bool plimcheck = false;
  bool plinegen = false;
  bool psltscale = true;
  bool tilemode = true;
  bool usrtimer = true;
  bool worldview = true;
  bool visretain = true;
  bool dispsilh = true;
  bool splframe = false;
  bool delobj = true;   // R13-R14
  bool blipmode = false;  // R13-R14
  bool attreq = true;   // R13-R14
  bool attdia = true;   // R13-R14
  bool cameradisplay = false;
  bool lwdisplay = false;
  bool xedit = true;
  bool extnames = true;
  bool pstylemode = true;
  bool olestartup = false;
  bool dimtol = false;
  bool dimlim = false;
  bool dimtih = true;
  bool dimtoh = true;
  bool dimse1 = false;
  bool dimse2 = false;
  bool dimalt = false;
  bool dimtofl = false;
  bool dimsah = false;
  bool dimtix = false;
  bool dimsoxd = false;
  bool dimsd1 = false;
  bool dimsd2 = false;
  bool dimupt = false;

  // The run of twelve control handles as the header section stores them, by index: block
  // records, layers, text styles, linetypes, views, UCSs, viewports, application ids,
  // dimension styles, viewport entity headers, the current viewport entity header and the
  // named-object dictionary. `header.*kControlHandleFields[i]` is slot i.
  static constexpr std::array<Handle HeaderVariables::*, 12> kControlHandleFields = {
      &HeaderVariables::block_control_handle,
      &HeaderVariables::layer_control_handle,
      &HeaderVariables::style_control_handle,
      &HeaderVariables::linetype_control_handle,
      &HeaderVariables::view_control_handle,
      &HeaderVariables::ucs_control_handle,
      &HeaderVariables::vport_control_handle,
      &HeaderVariables::appid_control_handle,
      &HeaderVariables::dimstyle_control_handle,
      &HeaderVariables::vp_entity_header_control_handle,
      &HeaderVariables::current_vp_entity_header_handle,
      &HeaderVariables::named_objects_dictionary_handle,
  };

  // Every handle field that refers to a record (all but `handle_seed`).
  static const std::array<Handle HeaderVariables::*, 37>& reference_handle_fields();
};

}  // namespace quillmar
