/*
 * Turns the header's read order into a constant table of rows, each pairing a version range with a
 * function pointer built from templates, and walks that table once per file. read_code maps a data
 * code to the stream call that reads it, and convert adapts that value to the destination field's
 * type, rejecting any other pairing at compile time. store and drop combine the two to fill a
 * member or to discard values. The only state shared between rows is the HeaderVariables being
 * filled, and skip_plot_style_handle reads a field that an earlier row wrote.
 */
#include "io/dwg/dwg_stream_readers/header_variables_reader.hpp"

#include <type_traits>

namespace quillmar {
namespace {

using H = HeaderVariables;

// The data codes of the header, with the two forms that read several codes as one value.
enum class Code : std::uint8_t {
  // Read with the main stream's read_bit; into an int16 field, convert turns it into 1 or 0.
  B,
  // Read through read_header_raw_char on the streams object rather than straight from the main bit
  // reader.
  RC,
  // Read with read_bit_short; convert accepts it into int16, int32 or char32_t fields.
  BS,
  BL,
  // Read with read_bit_long_long; only the required-versions row uses it.
  BLL,
  // Read with read_bit_double; convert has no branch for it, so its fields must be of exactly the
  // returned type.
  BD,
  P2RD,  // 2RD
  P3BD,  // 3BD
  // Read by HeaderStreams::read_text rather than by the main bit reader.
  T,
  H,           // from the handle stream (R2007+), against 0
  HandleSeed,  // H of the handle seed, always from the value stream
  CMC,
  Date,  // two BL: days, then milliseconds of the day
};

// The return type is whatever the chosen stream call returns, so each instantiation has its own
// return type; only Date builds its value here.
template <Code C>
auto read_code(HeaderStreams& s) {
  // Bound once for the branches that read the main stream; RC, T, H and HandleSeed go through the
  // streams object instead.
  BitReader& main = s.main();
  if constexpr (C == Code::B) return main.read_bit();
  else if constexpr (C == Code::RC) return read_header_raw_char(s);
  else if constexpr (C == Code::BS) return main.read_bit_short();
  else if constexpr (C == Code::BL) return main.read_bit_long();
  else if constexpr (C == Code::BLL) return main.read_bit_long_long();
  else if constexpr (C == Code::BD) return main.read_bit_double();
  else if constexpr (C == Code::P2RD) return main.read_2rd();
  else if constexpr (C == Code::P3BD) return main.read_3bd();
  else if constexpr (C == Code::T) return s.read_text();
  else if constexpr (C == Code::H) return s.read_handle();
  else if constexpr (C == Code::HandleSeed) return s.read_handle_seed();
  else if constexpr (C == Code::CMC) return main.read_cmc_colour();
  else if constexpr (C == Code::Date) {
    // Two separate statements fix the read order, days first; both BLs become doubles before
    // combining, so 10 days and 21600000 ms give 10 + 0.25 = 10.25.
    const double days = main.read_bit_long();
    const double milliseconds = main.read_bit_long();
    return days + milliseconds / 86400000.0;
  }
}

// A value read with code C as the field stores it. Only the pairs listed here compile.
template <class Field, Code C, class Value>
Field convert(Value v) {
  // A bit stored into an int16 field: true gives 1 and false gives 0.
  if constexpr (std::is_same_v<Field, std::int16_t> && C == Code::B) return v ? 1 : 0;
  else if constexpr (std::is_same_v<Field, std::int16_t> && C == Code::BS) return static_cast<std::int16_t>(v);
  else if constexpr (std::is_same_v<Field, std::int16_t> && C == Code::RC) return v;
  else if constexpr (std::is_same_v<Field, std::int32_t> && C == Code::BS) return static_cast<std::int16_t>(v);
  else if constexpr (std::is_same_v<Field, char32_t> && C == Code::BS) return static_cast<char32_t>(v & 0xFFu);
  else {
    // Any other pairing compiles only when the read type already equals the field type; a
    // mismatched row stops the build here.
    static_assert(std::is_same_v<Field, Value>, "no conversion from this code to this field");
    return v;
  }
}

// Member is a pointer to a HeaderVariables data member passed as a template argument, so each code
// and member pair becomes its own function with the Reader signature.
template <Code C, auto Member>
void store(HeaderStreams& s, HeaderVariables& h) {
  using Field = std::remove_cvref_t<decltype(h.*Member)>;
  // The value is read before the assignment, and the field's declared type picks the convert
  // branch, so one code can land in int16, int32 or char32_t fields.
  h.*Member = convert<Field, C>(read_code<C>(s));
}

// Reads the codes left to right, as the comma fold sequences them, and keeps none of the values;
// the HeaderVariables parameter is unnamed so that the function still matches Reader.
template <Code... Codes>
void drop(HeaderStreams& s, HeaderVariables&) {
  (static_cast<void>(read_code<Codes>(s)), ...);
}

using Reader = void (*)(HeaderStreams&, HeaderVariables&);

// Each alias is the address of one store instantiation; because it is constexpr, it can appear in
// the constexpr initialiser of kRows.
template <auto M> constexpr Reader b = &store<Code::B, M>;
template <auto M> constexpr Reader rc = &store<Code::RC, M>;
template <auto M> constexpr Reader bs = &store<Code::BS, M>;
template <auto M> constexpr Reader bl = &store<Code::BL, M>;
template <auto M> constexpr Reader bll = &store<Code::BLL, M>;
template <auto M> constexpr Reader bd = &store<Code::BD, M>;
template <auto M> constexpr Reader rd2 = &store<Code::P2RD, M>;
template <auto M> constexpr Reader bd3 = &store<Code::P3BD, M>;
template <auto M> constexpr Reader t = &store<Code::T, M>;
template <auto M> constexpr Reader h = &store<Code::H, M>;
template <auto M> constexpr Reader cmc = &store<Code::CMC, M>;
template <auto M> constexpr Reader date = &store<Code::Date, M>;
// Stores a handle into the I-th member pointer of H::kControlHandleFields, so the table control
// handles are placed by index instead of by member name.
template <std::size_t I> constexpr Reader control = &store<Code::H, H::kControlHandleFields[I]>;
// Codes are listed in read order: skip<BD, BD, BD, BD> reads four bit doubles and keeps none of
// them.
template <Code... Codes> constexpr Reader skip = &drop<Codes...>;

// Short names for the codes inside skip lists; HH stands for Code::H because h already names the
// handle-store alias.
constexpr Code B = Code::B, RC = Code::RC, BS = Code::BS, BL = Code::BL, BD = Code::BD, P3BD = Code::P3BD,
               T = Code::T, HH = Code::H, CMC = Code::CMC;

// The R2000 flags word: line weight, end caps, joins and five switches in one BL.
void store_flags_word(HeaderStreams& s, HeaderVariables& h) {
  // One BL feeds every field below; for example f = 0x245 gives celweight 5, endcaps 2 and
  // joinstyle 0, lwdisplay false because bit 0x200 is set, and xedit true because bit 0x400 is
  // clear.
  const std::int32_t f = s.main().read_bit_long();
  h.celweight = static_cast<std::int16_t>(f & 0x1F);
  h.endcaps = static_cast<std::int16_t>((f >> 5) & 3);
  h.joinstyle = static_cast<std::int16_t>((f >> 7) & 3);
  // These two are inverted: a set bit stores false and a clear bit stores true, unlike the three
  // switches that follow.
  h.lwdisplay = (f & 0x200) == 0;
  h.xedit = (f & 0x400) == 0;
  h.extnames = ((f >> 11) & 1) != 0;
  h.pstylemode = ((f >> 13) & 1) != 0;
  h.olestartup = ((f >> 14) & 1) != 0;
}

// The current plot style's handle follows only when plot styles are by handle (type 3).
void skip_plot_style_handle(HeaderStreams& s, HeaderVariables& h) {
  // Relies on the cepsntype row just before it in kRows having already stored this file's value;
  // for any other value no bits are consumed, and the following text rows start at once.
  if (h.cepsntype == 3) static_cast<void>(s.read_handle());
}

// HeaderRow::is_read_by compares these with <=, so every row's range depends on the declaration
// order of DwgVersion; since all rows lie within R13 to R2018, a version outside that span matches
// no row.
constexpr DwgVersion R13 = DwgVersion::AC1012, R14 = DwgVersion::AC1014, R2000 = DwgVersion::AC1015,
                     R2004 = DwgVersion::AC1018, R2007 = DwgVersion::AC1021, R2010 = DwgVersion::AC1024,
                     R2013 = DwgVersion::AC1027, R2018 = DwgVersion::AC1032;

// Row builders by the versions that read them.
constexpr HeaderRow all(std::uint16_t n, Reader r) { return {n, R13, R2018, r}; }
// from(R2004, …) matches AC1018 through AC1032 inclusive.
constexpr HeaderRow from(DwgVersion v, std::uint16_t n, Reader r) { return {n, v, R2018, r}; }
// Because upto ranges start at R13 and from ranges end at R2018, a field read by upto(R14, …) and
// again by from(R2000, …), such as dimtol or dimtad, is filled only once for any version.
constexpr HeaderRow upto(DwgVersion v, std::uint16_t n, Reader r) { return {n, R13, v, r}; }

// clang-format off
constexpr HeaderRow kRows[] = {
    // Opening values.
    from(R2013, 1, bll<&H::requiredversions>),
    all(2, skip<BD, BD, BD, BD>),
    all(3, skip<T, T, T, T>),
    all(4, skip<BL, BL>),
    upto(R14, 5, skip<BS>),
    upto(R2000, 6, control<10>),
    // Modes.
    all(7, b<&H::dimaso>),
    all(8, b<&H::dimsho>),
    upto(R14, 9, skip<B>),
    all(10, b<&H::plinegen>),
    all(11, b<&H::orthomode>),
    all(12, b<&H::regenmode>),
    all(13, b<&H::fillmode>),
    all(14, b<&H::qtextmode>),
    all(15, b<&H::psltscale>),
    all(16, b<&H::limcheck>),
    from(R2004, 17, skip<B>),
    upto(R14, 18, b<&H::blipmode>),
    all(19, b<&H::usrtimer>),
    all(20, skip<B>),
    all(21, b<&H::angdir>),
    all(22, b<&H::splframe>),
    upto(R14, 23, b<&H::attreq>),
    upto(R14, 24, b<&H::attdia>),
    all(25, b<&H::mirrtext>),
    all(26, b<&H::worldview>),
    upto(R14, 27, skip<B>),
    all(28, b<&H::tilemode>),
    all(29, b<&H::plimcheck>),
    all(30, b<&H::visretain>),
    upto(R14, 31, b<&H::delobj>),
    all(32, b<&H::dispsilh>),
    all(33, skip<B>),
    // Integer settings.
    all(34, bs<&H::proxygraphics>),
    upto(R14, 35, bs<&H::dragmode>),
    all(36, bs<&H::treedepth>),
    all(37, bs<&H::lunits>),
    all(38, bs<&H::luprec>),
    all(39, bs<&H::aunits>),
    all(40, bs<&H::auprec>),
    upto(R14, 41, bs<&H::osmode>),
    all(42, bs<&H::attmode>),
    upto(R14, 43, bs<&H::coords>),
    all(44, bs<&H::pdmode>),
    from(R2004, 45, skip<BL, BL, BL>),
    upto(R14, 46, bs<&H::pickstyle>),
    all(47, bs<&H::useri1>),
    all(48, bs<&H::useri2>),
    all(49, bs<&H::useri3>),
    all(50, bs<&H::useri4>),
    all(51, bs<&H::useri5>),
    all(52, bs<&H::splinesegs>),
    all(53, bs<&H::surfu>),
    all(54, bs<&H::surfv>),
    all(55, bs<&H::surftype>),
    all(56, bs<&H::surftab1>),
    all(57, bs<&H::surftab2>),
    all(58, bs<&H::splinetype>),
    all(59, bs<&H::shadedge>),
    all(60, bs<&H::shadedif>),
    all(61, skip<BS>),
    all(62, bs<&H::maxactvp>),
    all(63, bs<&H::isolines>),
    all(64, bs<&H::cmljust>),
    all(65, bs<&H::textqlty>),
    // Real settings.
    all(66, bd<&H::ltscale>),
    all(67, bd<&H::textsize>),
    all(68, bd<&H::tracewid>),
    all(69, bd<&H::sketchinc>),
    all(70, bd<&H::filletrad>),
    all(71, bd<&H::thickness>),
    all(72, bd<&H::angbase>),
    all(73, bd<&H::pdsize>),
    all(74, bd<&H::plinewid>),
    all(75, bd<&H::userr1>),
    all(76, bd<&H::userr2>),
    all(77, bd<&H::userr3>),
    all(78, bd<&H::userr4>),
    all(79, bd<&H::userr5>),
    all(80, bd<&H::chamfera>),
    all(81, bd<&H::chamferb>),
    all(82, bd<&H::chamferc>),
    all(83, bd<&H::chamferd>),
    all(84, bd<&H::facetres>),
    all(85, bd<&H::cmlscale>),
    all(86, bd<&H::celtscale>),
    // Menu, dates, current values.
    all(87, t<&H::menuname>),
    all(88, date<&H::tdcreate>),
    all(89, date<&H::tdupdate>),
    from(R2004, 90, skip<BL, BL, BL>),
    all(91, date<&H::tdindwg>),
    all(92, date<&H::tdusrtimer>),
    all(93, cmc<&H::cecolor>),
    all(94, &store<Code::HandleSeed, &H::handle_seed>),
    all(95, h<&H::clayer>),
    all(96, h<&H::textstyle>),
    all(97, h<&H::celtype>),
    from(R2007, 98, h<&H::cmaterial>),
    all(99, h<&H::dimstyle>),
    all(100, h<&H::cmlstyle>),
    from(R2000, 101, bd<&H::psvpscale>),
    // Paper space.
    all(102, bd3<&H::pinsbase>),
    all(103, bd3<&H::pextmin>),
    all(104, bd3<&H::pextmax>),
    all(105, rd2<&H::plimmin>),
    all(106, rd2<&H::plimmax>),
    all(107, bd<&H::pelevation>),
    all(108, bd3<&H::pucsorg>),
    all(109, bd3<&H::pucsxdir>),
    all(110, bd3<&H::pucsydir>),
    all(111, skip<HH>),
    from(R2000, 112, h<&H::pucsorthoref>),
    from(R2000, 113, bs<&H::pucsorthoview>),
    from(R2000, 114, skip<HH>),
    from(R2000, 115, skip<P3BD, P3BD, P3BD, P3BD, P3BD, P3BD>),
    // Model space.
    all(116, bd3<&H::insbase>),
    all(117, bd3<&H::extmin>),
    all(118, bd3<&H::extmax>),
    all(119, rd2<&H::limmin>),
    all(120, rd2<&H::limmax>),
    all(121, bd<&H::elevation>),
    all(122, bd3<&H::ucsorg>),
    all(123, bd3<&H::ucsxdir>),
    all(124, bd3<&H::ucsydir>),
    all(125, skip<HH>),
    from(R2000, 126, h<&H::ucsorthoref>),
    from(R2000, 127, bs<&H::ucsorthoview>),
    from(R2000, 128, skip<HH>),
    from(R2000, 129, skip<P3BD, P3BD, P3BD, P3BD, P3BD, P3BD>),
    // Dimension texts of R2000 and later.
    from(R2000, 130, t<&H::dimpost>),
    from(R2000, 131, t<&H::dimapost>),
    // The dimension block of R13 and R14.
    upto(R14, 132, b<&H::dimtol>),
    upto(R14, 133, b<&H::dimlim>),
    upto(R14, 134, b<&H::dimtih>),
    upto(R14, 135, b<&H::dimtoh>),
    upto(R14, 136, b<&H::dimse1>),
    upto(R14, 137, b<&H::dimse2>),
    upto(R14, 138, b<&H::dimalt>),
    upto(R14, 139, b<&H::dimtofl>),
    upto(R14, 140, b<&H::dimsah>),
    upto(R14, 141, b<&H::dimtix>),
    upto(R14, 142, b<&H::dimsoxd>),
    upto(R14, 143, rc<&H::dimaltd>),
    upto(R14, 144, rc<&H::dimzin>),
    upto(R14, 145, b<&H::dimsd1>),
    upto(R14, 146, b<&H::dimsd2>),
    upto(R14, 147, rc<&H::dimtolj>),
    upto(R14, 148, rc<&H::dimjust>),
    upto(R14, 149, rc<&H::dimatfit>),
    upto(R14, 150, b<&H::dimupt>),
    upto(R14, 151, rc<&H::dimtzin>),
    upto(R14, 152, rc<&H::dimaltz>),
    upto(R14, 153, rc<&H::dimalttz>),
    upto(R14, 154, rc<&H::dimtad>),
    upto(R14, 155, skip<BS>),
    upto(R14, 156, bs<&H::dimaunit>),
    upto(R14, 157, bs<&H::dimdec>),
    upto(R14, 158, bs<&H::dimtdec>),
    upto(R14, 159, bs<&H::dimaltu>),
    upto(R14, 160, bs<&H::dimalttd>),
    upto(R14, 161, h<&H::dimtxsty>),
    // Common dimension values and the R2000 flags.
    all(162, bd<&H::dimscale>),
    all(163, bd<&H::dimasz>),
    all(164, bd<&H::dimexo>),
    all(165, bd<&H::dimdli>),
    all(166, bd<&H::dimexe>),
    all(167, bd<&H::dimrnd>),
    all(168, bd<&H::dimdle>),
    all(169, bd<&H::dimtp>),
    all(170, bd<&H::dimtm>),
    from(R2007, 171, skip<BD, BD, BS, CMC>),
    from(R2000, 172, b<&H::dimtol>),
    from(R2000, 173, b<&H::dimlim>),
    from(R2000, 174, b<&H::dimtih>),
    from(R2000, 175, b<&H::dimtoh>),
    from(R2000, 176, b<&H::dimse1>),
    from(R2000, 177, b<&H::dimse2>),
    from(R2000, 178, bs<&H::dimtad>),
    from(R2000, 179, bs<&H::dimzin>),
    from(R2000, 180, bs<&H::dimazin>),
    from(R2007, 181, skip<BS>),
    all(182, bd<&H::dimtxt>),
    all(183, bd<&H::dimcen>),
    all(184, bd<&H::dimtsz>),
    all(185, bd<&H::dimaltf>),
    all(186, bd<&H::dimlfac>),
    all(187, bd<&H::dimtvp>),
    all(188, bd<&H::dimtfac>),
    all(189, bd<&H::dimgap>),
    // Dimension texts of R13 and R14.
    upto(R14, 190, t<&H::dimpost>),
    upto(R14, 191, t<&H::dimapost>),
    upto(R14, 192, t<&H::dimblk>),
    upto(R14, 193, t<&H::dimblk1>),
    upto(R14, 194, t<&H::dimblk2>),
    // R2000 and later; the colours for all.
    from(R2000, 195, bd<&H::dimaltrnd>),
    from(R2000, 196, b<&H::dimalt>),
    from(R2000, 197, bs<&H::dimaltd>),
    from(R2000, 198, b<&H::dimtofl>),
    from(R2000, 199, b<&H::dimsah>),
    from(R2000, 200, b<&H::dimtix>),
    from(R2000, 201, b<&H::dimsoxd>),
    all(202, cmc<&H::dimclrd>),
    all(203, cmc<&H::dimclre>),
    all(204, cmc<&H::dimclrt>),
    from(R2000, 205, bs<&H::dimadec>),
    from(R2000, 206, bs<&H::dimdec>),
    from(R2000, 207, bs<&H::dimtdec>),
    from(R2000, 208, bs<&H::dimaltu>),
    from(R2000, 209, bs<&H::dimalttd>),
    from(R2000, 210, bs<&H::dimaunit>),
    from(R2000, 211, bs<&H::dimfrac>),
    from(R2000, 212, bs<&H::dimlunit>),
    from(R2000, 213, bs<&H::dimdsep>),
    from(R2000, 214, bs<&H::dimtmove>),
    from(R2000, 215, bs<&H::dimjust>),
    from(R2000, 216, b<&H::dimsd1>),
    from(R2000, 217, b<&H::dimsd2>),
    from(R2000, 218, bs<&H::dimtolj>),
    from(R2000, 219, bs<&H::dimtzin>),
    from(R2000, 220, bs<&H::dimaltz>),
    from(R2000, 221, bs<&H::dimalttz>),
    from(R2000, 222, b<&H::dimupt>),
    from(R2000, 223, bs<&H::dimatfit>),
    from(R2007, 224, skip<B>),
    from(R2010, 225, skip<B, BD, T, BD, T>),
    from(R2000, 226, h<&H::dimtxsty>),
    from(R2000, 227, skip<HH, HH, HH, HH>),
    from(R2007, 228, h<&H::dimltype>),
    from(R2007, 229, h<&H::dimltex1>),
    from(R2007, 230, h<&H::dimltex2>),
    from(R2000, 231, bs<&H::dimlwd>),
    from(R2000, 232, bs<&H::dimlwe>),
    // Table control objects and dictionaries.
    all(233, control<0>),
    all(234, control<1>),
    all(235, control<2>),
    all(236, control<3>),
    all(237, control<4>),
    all(238, control<5>),
    all(239, control<6>),
    all(240, control<7>),
    all(241, control<8>),
    upto(R2000, 242, control<9>),
    all(243, h<&H::group_dictionary_handle>),
    all(244, h<&H::mlinestyle_dictionary_handle>),
    all(245, control<11>),
    from(R2000, 246, skip<BS, BS>),
    from(R2000, 247, t<&H::hyperlinkbase>),
    from(R2000, 248, t<&H::stylesheet>),
    from(R2000, 249, h<&H::layout_dictionary_handle>),
    from(R2000, 250, h<&H::plot_settings_dictionary_handle>),
    from(R2000, 251, h<&H::plot_style_dictionary_handle>),
    from(R2004, 252, h<&H::material_dictionary_handle>),
    from(R2004, 253, h<&H::color_dictionary_handle>),
    from(R2007, 254, h<&H::visual_style_dictionary_handle>),
    from(R2013, 255, skip<HH>),
    // R2000 flags and settings.
    from(R2000, 256, &store_flags_word),
    from(R2000, 257, bs<&H::insunits>),
    from(R2000, 258, bs<&H::cepsntype>),
    from(R2000, 259, &skip_plot_style_handle),
    from(R2000, 260, t<&H::fingerprintguid>),
    from(R2000, 261, t<&H::versionguid>),
    // R2004 settings.
    from(R2004, 262, rc<&H::sortents>),
    from(R2004, 263, rc<&H::indexctl>),
    from(R2004, 264, rc<&H::hidetext>),
    from(R2004, 265, rc<&H::xclipframe>),
    from(R2004, 266, rc<&H::dimassoc>),
    from(R2004, 267, rc<&H::halogap>),
    from(R2004, 268, bs<&H::obscuredcolor>),
    from(R2004, 269, bs<&H::intersectioncolor>),
    from(R2004, 270, rc<&H::obscuredltype>),
    from(R2004, 271, rc<&H::intersectiondisplay>),
    from(R2004, 272, t<&H::projectname>),
    // Space block records and standard linetypes.
    all(273, h<&H::paper_space_block_handle>),
    all(274, h<&H::model_space_block_handle>),
    all(275, h<&H::bylayer_linetype_handle>),
    all(276, h<&H::byblock_linetype_handle>),
    all(277, h<&H::continuous_linetype_handle>),
    // R2007 settings.
    from(R2007, 278, b<&H::cameradisplay>),
    from(R2007, 279, skip<BL, BL, BD>),
    from(R2007, 280, bd<&H::stepspersec>),
    from(R2007, 281, bd<&H::stepsize>),
    from(R2007, 282, skip<BD>),
    from(R2007, 283, bd<&H::lenslength>),
    from(R2007, 284, bd<&H::cameraheight>),
    from(R2007, 285, skip<RC, RC, BD, BD>),
    from(R2007, 286, bd<&H::loftang1>),
    from(R2007, 287, bd<&H::loftang2>),
    from(R2007, 288, bd<&H::loftmag1>),
    from(R2007, 289, bd<&H::loftmag2>),
    from(R2007, 290, bs<&H::loftparam>),
    from(R2007, 291, rc<&H::loftnormals>),
    from(R2007, 292, bd<&H::latitude>),
    from(R2007, 293, bd<&H::longitude>),
    from(R2007, 294, bd<&H::northdirection>),
    from(R2007, 295, bl<&H::timezone>),
    from(R2007, 296, skip<RC, RC, RC, RC, B, CMC, HH, HH, HH, RC>),
    from(R2007, 297, bd<&H::shadowplanelocation>),
    // Trailing values, read and dropped.
    from(R14, 298, skip<BS, BS, BS, BS>),
    from(R2004, 299, skip<BL, BL, B>),
};
// clang-format on

}  // namespace

// The span views the static kRows array, so it stays valid for the whole program and lists every
// row in read order, whatever the version.
std::span<const HeaderRow> header_rows() { return kRows; }

// Array order, not HeaderRow::number, decides the read sequence; the numbers only label the rows.
void read_header_variables(HeaderStreams& streams, DwgVersion version, HeaderVariables& header) {
  for (const HeaderRow& row : kRows) {
    // Rows outside the version's range read nothing, so the streams advance only for matching
    // rows, and fields of skipped rows keep whatever header held before the call.
    if (row.is_read_by(version)) row.read(streams, header);
  }
}

}  // namespace quillmar
