#pragma once
#include <cstdint>
#include <string>

#include "document/color.hpp"
#include "document/handle.hpp"

namespace quillmar {

// A DIMSTYLE table record: one field per dimension variable, in the order of the R2000+
// record. Referenced records are kept both by name and by handle. The defaults are those of
// an empty style; the "Standard" style of a new drawing sets its own values.
struct DimStyle {
  std::string name;
  Handle handle = 0;

  std::string dimpost;
  std::string dimapost;
  double dimscale = 0.0;
  double dimasz = 0.0;
  double dimexo = 0.0;
  double dimdli = 0.0;
  double dimexe = 0.0;
  double dimrnd = 0.0;
  double dimdle = 0.0;
  double dimtp = 0.0;
  double dimtm = 0.0;
  double dimfxl = 0.0;     // R2007+
  double dimjogang = 0.0;  // R2007+
  std::int16_t dimtfill = 0;
  Color dimtfillclr;
  bool dimtol = false;
  bool dimlim = false;
  bool dimtih = false;
  bool dimtoh = false;
  bool dimse1 = false;
  bool dimse2 = false;
  std::int16_t dimtad = 0;
  std::int16_t dimzin = 0;
  std::int16_t dimazin = 0;
  std::int16_t dimarcsym = 0;  // R2007+
  double dimtxt = 0.0;
  double dimcen = 0.0;
  double dimtsz = 0.0;
  double dimaltf = 0.0;
  double dimlfac = 0.0;
  double dimtvp = 0.0;
  double dimtfac = 0.0;
  double dimgap = 0.0;
  double dimaltrnd = 0.0;
  bool dimalt = false;
  std::int16_t dimaltd = 0;
  bool dimtofl = false;
  bool dimsah = false;
  bool dimtix = false;
  bool dimsoxd = false;
  Color dimclrd;
  Color dimclre;
  Color dimclrt;
  std::int16_t dimadec = 0;
  std::int16_t dimdec = 0;
  std::int16_t dimtdec = 0;
  std::int16_t dimaltu = 0;
  std::int16_t dimalttd = 0;
  std::int16_t dimaunit = 0;
  std::int16_t dimfrac = 0;
  std::int16_t dimlunit = 0;
  std::int16_t dimdsep = 0;  // character code of the decimal separator
  std::int16_t dimtmove = 0;
  std::int16_t dimjust = 0;
  bool dimsd1 = false;
  bool dimsd2 = false;
  std::int16_t dimtolj = 0;
  std::int16_t dimtzin = 0;
  std::int16_t dimaltz = 0;
  std::int16_t dimalttz = 0;
  bool dimupt = false;
  std::int16_t dimatfit = 0;
  bool dimfxlon = false;  // R2007+
  bool dimtxtdirection = false;
  double dimaltmzf = 0.0;  // R2010+
  std::string dimaltmzs;   // R2010+
  double dimmzf = 0.0;     // R2010+
  std::string dimmzs;      // R2010+
  std::int16_t dimlwd = 0;  // line weight code
  std::int16_t dimlwe = 0;  // line weight code

  // Referenced records.
  std::string dimtxsty;  // text style name
  Handle dimtxsty_handle = 0;
  std::string dimldrblk;  // arrow block names and handles
  Handle dimldrblk_handle = 0;
  std::string dimblk;
  Handle dimblk_handle = 0;
  std::string dimblk1;
  Handle dimblk1_handle = 0;
  std::string dimblk2;
  Handle dimblk2_handle = 0;
  Handle dimltype = 0;  // linetype handles, R2007+
  Handle dimltex1 = 0;
  Handle dimltex2 = 0;

  bool annotative = false;
};

}  // namespace quillmar
