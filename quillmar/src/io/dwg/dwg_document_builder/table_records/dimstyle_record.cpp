/*
 * Decodes DIMSTYLE records. It starts from dim_style_record_defaults and reads name and xref
 * flags. It then reads one of two variable layouts, chosen by reader kind, and finally the
 * trailing handle references. AC12 uses the R13 layout, where many integer variables are raw chars
 * and arrow blocks are names. Every other kind uses the R2000 layout of bit shorts, with AC21 and
 * AC24 adding fields. A variable a layout does not store keeps its default.
 */
#include "io/dwg/dwg_document_builder/table_records/dimstyle_record.hpp"

#include <initializer_list>

namespace quillmar {
namespace {

// bs reinterprets the bit short as signed, so 0xFFFF gives -1; rc widens the raw char, so 200
// stays 200.
std::int16_t bs(BitReader& main) { return static_cast<std::int16_t>(main.read_bit_short()); }
std::int16_t rc(BitReader& main) { return static_cast<std::int16_t>(main.read_raw_char()); }

// B values into the fields, in order.
void read_bits(BitReader& main, std::initializer_list<bool*> fields) {
  // The list order is the stream order; reordering the fields misreads every later value.
  for (bool* field : fields) *field = main.read_bit();
}

// R13 layout: 11 flag bits, then raw chars and bits, then bit shorts, 17 doubles, texts and
// colours. DIMFIT is stored on the record, not in DimStyle, and DIMUNIT is read as an unsigned bit
// short.
void read_r13_variables(RecordStreams& streams, DimStyleRecord& r) {
  BitReader& m = streams.main;
  DimStyle& d = r.values;
  read_bits(m, {&d.dimtol, &d.dimlim, &d.dimtih, &d.dimtoh, &d.dimse1, &d.dimse2, &d.dimalt, &d.dimtofl, &d.dimsah,
                &d.dimtix, &d.dimsoxd});
  d.dimaltd = rc(m);
  d.dimzin = rc(m);
  d.dimsd1 = m.read_bit();
  d.dimsd2 = m.read_bit();
  d.dimtolj = rc(m);
  d.dimjust = rc(m);
  r.dimfit = m.read_raw_char();
  d.dimupt = m.read_bit();
  d.dimtzin = rc(m);
  d.dimaltz = rc(m);
  d.dimalttz = rc(m);
  d.dimtad = rc(m);
  r.dimunit = m.read_bit_short();
  d.dimaunit = bs(m);
  d.dimdec = bs(m);
  d.dimtdec = bs(m);
  d.dimaltu = bs(m);
  d.dimalttd = bs(m);
  for (double* v : {&d.dimscale, &d.dimasz, &d.dimexo, &d.dimdli, &d.dimexe, &d.dimrnd, &d.dimdle, &d.dimtp,
                    &d.dimtm, &d.dimtxt, &d.dimcen, &d.dimtsz, &d.dimaltf, &d.dimlfac, &d.dimtvp, &d.dimtfac,
                    &d.dimgap}) {
    *v = m.read_bit_double();
  }
  // AC12 takes DIMBLK, DIMBLK1 and DIMBLK2 as text here. It gets no arrow block handles later,
  // because those need AC15 or later.
  d.dimpost = streams.read_text();
  d.dimapost = streams.read_text();
  d.dimblk = streams.read_text();
  d.dimblk1 = streams.read_text();
  d.dimblk2 = streams.read_text();
  d.dimclrd = read_cmc(streams);
  d.dimclre = read_cmc(streams);
  d.dimclrt = read_cmc(streams);
}

// R2000 layout: the doubles are split into two runs around the flag bits. AC21 adds DIMFXL,
// DIMJOGANG, DIMTFILL, its colour, DIMARCSYM and DIMFXLON, and AC24 adds text direction and the
// sub-unit factors and suffixes.
void read_r2000_variables(RecordStreams& streams, StreamReaderKind kind, DimStyleRecord& r) {
  BitReader& m = streams.main;
  DimStyle& d = r.values;
  d.dimpost = streams.read_text();
  d.dimapost = streams.read_text();
  for (double* v : {&d.dimscale, &d.dimasz, &d.dimexo, &d.dimdli, &d.dimexe, &d.dimrnd, &d.dimdle, &d.dimtp,
                    &d.dimtm}) {
    *v = m.read_bit_double();
  }
  if (kind >= StreamReaderKind::AC21) {
    d.dimfxl = m.read_bit_double();
    d.dimjogang = m.read_bit_double();
    d.dimtfill = bs(m);
    d.dimtfillclr = read_cmc(streams);
  }
  read_bits(m, {&d.dimtol, &d.dimlim, &d.dimtih, &d.dimtoh, &d.dimse1, &d.dimse2});
  d.dimtad = bs(m);
  d.dimzin = bs(m);
  d.dimazin = bs(m);
  if (kind >= StreamReaderKind::AC21) d.dimarcsym = bs(m);
  for (double* v : {&d.dimtxt, &d.dimcen, &d.dimtsz, &d.dimaltf, &d.dimlfac, &d.dimtvp, &d.dimtfac, &d.dimgap,
                    &d.dimaltrnd}) {
    *v = m.read_bit_double();
  }
  d.dimalt = m.read_bit();
  d.dimaltd = bs(m);
  read_bits(m, {&d.dimtofl, &d.dimsah, &d.dimtix, &d.dimsoxd});
  d.dimclrd = read_cmc(streams);
  d.dimclre = read_cmc(streams);
  d.dimclrt = read_cmc(streams);
  // These eleven bit shorts come in a different order from the R13 layout's integer variables.
  for (std::int16_t* v : {&d.dimadec, &d.dimdec, &d.dimtdec, &d.dimaltu, &d.dimalttd, &d.dimaunit, &d.dimfrac,
                          &d.dimlunit, &d.dimdsep, &d.dimtmove, &d.dimjust}) {
    *v = bs(m);
  }
  d.dimsd1 = m.read_bit();
  d.dimsd2 = m.read_bit();
  d.dimtolj = bs(m);
  d.dimtzin = bs(m);
  d.dimaltz = bs(m);
  d.dimalttz = bs(m);
  d.dimupt = m.read_bit();
  d.dimatfit = bs(m);
  if (kind >= StreamReaderKind::AC21) d.dimfxlon = m.read_bit();
  if (kind >= StreamReaderKind::AC24) {
    d.dimtxtdirection = m.read_bit();
    d.dimaltmzf = m.read_bit_double();
    d.dimaltmzs = streams.read_text();
    d.dimmzf = m.read_bit_double();
    d.dimmzs = streams.read_text();
  }
  d.dimlwd = bs(m);
  d.dimlwe = bs(m);
}

}  // namespace

// Values kept when a layout stores no such variable, such as DIMFXL for kinds before AC21, or
// DIMTFILLCLR, which stays ByBlock.
DimStyle dim_style_record_defaults() {
  DimStyle d;
  d.dimscale = 1.0;
  d.dimasz = 0.18;
  d.dimexo = 0.0625;
  d.dimdli = 0.38;
  d.dimexe = 0.18;
  d.dimtxt = 0.18;
  d.dimcen = 0.09;
  d.dimaltf = 25.4;
  d.dimlfac = 1.0;
  d.dimtfac = 1.0;
  d.dimgap = 0.09;
  d.dimclrd = d.dimclre = d.dimclrt = d.dimtfillclr = Color::by_block();
  d.dimaltd = 2;
  d.dimdec = d.dimtdec = 4;
  d.dimaltu = d.dimalttd = 2;
  d.dimlunit = 2;
  d.dimdsep = '.';
  d.dimtolj = 1;
  d.dimatfit = 3;
  d.dimtih = d.dimtoh = true;
  return d;
}

DimStyleRecord read_dimstyle_record(RecordStreams& streams, StreamReaderKind kind) {
  DimStyleRecord r;
  r.values = dim_style_record_defaults();
  r.values.handle = streams.own_handle;
  r.values.name = streams.read_text();
  r.xref_flags = streams.main.read_table_entry_xref_flags(kind);
  // Only AC12 takes the R13 layout; every other kind takes the R2000 one.
  if (kind == StreamReaderKind::AC12) {
    read_r13_variables(streams, r);
  } else {
    read_r2000_variables(streams, kind, r);
  }
  (void)streams.main.read_bit();
  r.xref_block_handle = streams.read_handle_reference();
  r.text_style_handle = streams.read_handle_reference();
  if (kind >= StreamReaderKind::AC15) {
    r.leader_block_handle = streams.read_handle_reference();
    r.arrow_block_handle = streams.read_handle_reference();
    r.arrow_block_1_handle = streams.read_handle_reference();
    r.arrow_block_2_handle = streams.read_handle_reference();
  }
  if (kind >= StreamReaderKind::AC21) {
    r.linetype_handle = streams.read_handle_reference();
    r.extension_line_1_linetype_handle = streams.read_handle_reference();
    r.extension_line_2_linetype_handle = streams.read_handle_reference();
  }
  return r;
}

}  // namespace quillmar
