// The standard contents of every new drawing: what a drawing holds even when a file lacks it,
// and all a failsafe read returns when the file cannot be opened.

#include <numbers>
#include <string>

#include "classes/standard_classes.hpp"
#include "document/document.hpp"

namespace quillmar {
namespace {

// Fixed handles of the table control objects and the named-object dictionary.
constexpr Handle kBlockControl = 1;
constexpr Handle kLayerControl = 2;
constexpr Handle kStyleControl = 3;
constexpr Handle kLinetypeControl = 5;
constexpr Handle kViewControl = 6;
constexpr Handle kUcsControl = 7;
constexpr Handle kVportControl = 8;
constexpr Handle kAppidControl = 9;
constexpr Handle kDimstyleControl = 0xA;
constexpr Handle kVpEntityHeaderControl = 0xB;
// The root dictionary has a fixed handle rather than an allocated one, so add_default_contents can
// use it as the owner of every dictionary it builds.
constexpr Handle kNamedObjectsDictionary = 0xC;

// Default-constructs E and sets only the name. Every other field keeps E's defaults; the tests
// rely on this for layer 0's colour index 7 and the text style's last height 2.5.
template <class E>
E named(std::string name) {
  E entry;
  entry.name = std::move(name);
  return entry;
}

// The "Standard" dimension style. Its colours hold no colour at all (kind 0xFF).
DimStyle standard_dim_style(Handle handle, Handle text_style_handle) {
  // The caller supplies the handle, so the allocation order stays in add_default_contents. Fields
  // not set here keep DimStyle's defaults, and the test expects every unlisted 16-bit variable to
  // be 0.
  DimStyle style;
  style.name = "Standard";
  style.handle = handle;
  style.dimpost = "<>";
  style.dimscale = 1.0;
  style.dimasz = 0.18;
  style.dimexo = 0.625;
  style.dimdli = 3.75;
  style.dimexe = 1.25;
  style.dimfxl = 1.0;
  // pi / 4 radians, that is 45 degrees.
  style.dimjogang = std::numbers::pi / 4;
  style.dimtfillclr = Color::unset();
  style.dimzin = 8;
  style.dimtxt = 0.18;
  style.dimcen = 0.09;
  style.dimaltf = 25.4;
  style.dimlfac = 1.0;
  style.dimtfac = 1.0;
  style.dimgap = 0.625;
  style.dimaltd = 3;
  style.dimtofl = true;
  style.dimclrd = Color::unset();
  style.dimclre = Color::unset();
  style.dimclrt = Color::unset();
  style.dimdec = 2;
  style.dimtdec = 2;
  style.dimaltu = 2;
  style.dimalttd = 3;
  style.dimlunit = 2;
  // Stored in a 16-bit variable, so the test reads it back as 46.
  style.dimdsep = '.';
  style.dimtolj = 1;
  style.dimtzin = 8;
  style.dimatfit = 3;
  style.dimtmove = 2;  // with dimatfit: text moved on its own, without a leader
  style.dimlwd = -2;
  style.dimlwe = -2;
  // The text style is referenced both by name and by handle, and the two must name the same entry.
  style.dimtxsty = "Standard";
  style.dimtxsty_handle = text_style_handle;
  return style;
}

// Uses first, first + 1 and first + 2, so the caller must reserve three consecutive handles. For
// *Model_Space at 0x15 the BLOCK is 0x16 and the ENDBLK 0x17, which is why *Paper_Space starts at
// 0x18.
BlockRecord space_block_record(const char* name, Handle first) {
  BlockRecord record;
  record.name = name;
  record.handle = first;
  record.block_entity_handle = first + 1;
  record.end_block_handle = first + 2;
  return record;
}

// Every dictionary built here has cloning flag 1 and is not a hard owner. The root passes owner 0,
// and an omitted entry list gives an empty dictionary.
Dictionary dictionary(Handle handle, Handle owner, std::vector<DictionaryEntry> entries = {}) {
  Dictionary d;
  d.entries = std::move(entries);
  d.cloning_flag = 1;
  d.hard_owner = false;
  d.handle = handle;
  d.owner_handle = owner;
  return d;
}

Layout layout(const char* name, Handle handle, Handle owner, Handle block_record, std::uint32_t tab_order,
              std::uint16_t flags) {
  // Layout::make supplies the rest, including the 12 by 9 limits and the unit UCS axes the test
  // checks. Only the scale type and shade DPI are overridden on top of it.
  Layout l = Layout::make(name);
  l.handle = handle;
  l.owner_handle = owner;
  l.block_record_handle = block_record;
  l.tab_order = tab_order;
  l.layout_flags = flags;
  l.plot_settings.standard_scale_type = 5;
  l.plot_settings.shade_plot_dpi = 300;
  return l;
}

}  // namespace

// Every handle after the fixed control handles comes from allocate_handle or allocate_handles in
// call order, starting at 0x10 in a default-constructed Document, as the tests expect. Moving or
// adding a call shifts every later handle, and the tests pin each value, down to next_handle 0x30.
void Document::add_default_contents() {
  // 1. Control objects (handle 4 and 0xD to 0xF stay unused).
  header.block_control_handle = block_records.control_handle = kBlockControl;
  header.layer_control_handle = layers.control_handle = kLayerControl;
  header.style_control_handle = text_styles.control_handle = kStyleControl;
  header.linetype_control_handle = line_types.control_handle = kLinetypeControl;
  header.view_control_handle = views.control_handle = kViewControl;
  header.ucs_control_handle = coordinate_systems.control_handle = kUcsControl;
  header.vport_control_handle = vports.control_handle = kVportControl;
  header.appid_control_handle = app_ids.control_handle = kAppidControl;
  header.dimstyle_control_handle = dim_styles.control_handle = kDimstyleControl;
  header.vp_entity_header_control_handle = vp_entity_headers.control_handle = kVpEntityHeaderControl;
  header.named_objects_dictionary_handle = kNamedObjectsDictionary;

  // 2. Table entries, each with the next handle. A refused duplicate cannot happen on a bare
  // drawing; the result is dropped as the builder drops it.
  auto add_entry = [this](auto& table, auto entry) {
    // The handle is stored in the entry before the move, so it can still be returned after add
    // takes the entry.
    const Handle handle = entry.handle = allocate_handle();
    (void)table.add(std::move(entry));
    return handle;
  };
  Layer layer0 = named<Layer>("0");
  layer0.linetype = "Continuous";
  // Layer "0" takes the first allocated handle, 0x10, and becomes the current layer.
  header.clayer = add_entry(layers, std::move(layer0));
  LineType continuous = named<LineType>("Continuous");
  continuous.description = "Solid line";
  header.continuous_linetype_handle = add_entry(line_types, std::move(continuous));
  // The ByLayer line type, 0x12, is both the bylayer handle and the current line type.
  header.bylayer_linetype_handle = header.celtype = add_entry(line_types, named<LineType>("ByLayer"));
  header.byblock_linetype_handle = add_entry(line_types, named<LineType>("ByBlock"));
  TextStyle standard_text = named<TextStyle>("Standard");
  standard_text.font_file = "txt";
  // This handle, 0x14, is reused below by the dimension style, the mleader style and every
  // table-style row.
  const Handle text_style_handle = header.textstyle = add_entry(text_styles, std::move(standard_text));

  // A block record takes three handles: itself, its BLOCK and its ENDBLK entity.
  const Handle model_space = header.model_space_block_handle = allocate_handles(3);
  (void)block_records.add(space_block_record("*Model_Space", model_space));
  // Paper space follows the three model-space handles 0x15 to 0x17, so it gets 0x18 to 0x1A.
  const Handle paper_space = header.paper_space_block_handle = allocate_handles(3);
  (void)block_records.add(space_block_record("*Paper_Space", paper_space));

  // Allocated after both block records, which gives 0x1B.
  const Handle dim_style_handle = header.dimstyle = allocate_handle();
  (void)dim_styles.add(standard_dim_style(dim_style_handle, text_style_handle));
  header.dimtxsty = text_style_handle;
  // The dimension line type and both extension line types point at the ByBlock line type, 0x13.
  header.dimltype = header.dimltex1 = header.dimltex2 = header.byblock_linetype_handle;

  // The three app ids take 0x1C to 0x1E in list order, and the *Active vport then takes 0x1F.
  for (const char* name : {"ACAD", "AcadAnnotative", "AcCmTransparency"}) add_entry(app_ids, named<AppId>(name));
  add_entry(vports, named<VPort>("*Active"));

  // 3. Sixteen handles for the dictionaries, styles, layouts and the plot style placeholder.
  const Handle h = allocate_handles(16);
  // The block starts at 0x20, so the offsets fix every handle from 0x20 to 0x2F and leave
  // next_handle at 0x30.
  const Handle group_dictionary = h + 0;
  const Handle mline_style_dictionary = h + 1;
  const Handle layout_dictionary = h + 2;
  const Handle plot_settings_dictionary = h + 3;
  const Handle plot_style_dictionary = h + 4;
  const Handle material_dictionary = h + 5;
  const Handle color_dictionary = h + 6;
  const Handle visual_style_dictionary = h + 7;
  const Handle mleader_style_dictionary = h + 8;
  const Handle table_style_dictionary = h + 9;
  const Handle mline_style = h + 10;
  const Handle mleader_style = h + 11;
  const Handle table_style = h + 12;
  const Handle model_layout = h + 13;
  const Handle paper_layout = h + 14;
  const Handle normal_placeholder = h + 15;

  // The mleader-style and table-style dictionaries get no header variable and are reached only
  // through the root's entries.
  header.group_dictionary_handle = group_dictionary;
  header.mlinestyle_dictionary_handle = mline_style_dictionary;
  header.layout_dictionary_handle = layout_dictionary;
  header.plot_settings_dictionary_handle = plot_settings_dictionary;
  header.plot_style_dictionary_handle = plot_style_dictionary;
  header.material_dictionary_handle = material_dictionary;
  header.color_dictionary_handle = color_dictionary;
  header.visual_style_dictionary_handle = visual_style_dictionary;
  header.cmlstyle = mline_style;
  // Points each space's block record at its layout; the layouts built in step 4 point back through
  // block_record_handle. The records were added above, so the lookups find them.
  if (BlockRecord* record = block_records.get_mut("*Model_Space")) record->layout_handle = model_layout;
  if (BlockRecord* record = block_records.get_mut("*Paper_Space")) record->layout_handle = paper_layout;

  // 4. Objects, in this order.
  const Handle root = kNamedObjectsDictionary;
  // The test expects doc.objects to iterate in this insertion order rather than by handle. Each
  // style therefore sits right after its dictionary, and reordering these calls changes that
  // order.
  objects.insert_or_assign(root, dictionary(root, 0,
                                            {{"ACAD_GROUP", group_dictionary},
                                             {"ACAD_MLINESTYLE", mline_style_dictionary},
                                             {"ACAD_LAYOUT", layout_dictionary},
                                             {"ACAD_PLOTSETTINGS", plot_settings_dictionary},
                                             {"ACAD_PLOTSTYLENAME", plot_style_dictionary},
                                             {"ACAD_MATERIAL", material_dictionary},
                                             {"ACAD_COLOR", color_dictionary},
                                             {"ACAD_VISUALSTYLE", visual_style_dictionary},
                                             {"ACAD_MLEADERSTYLE", mleader_style_dictionary},
                                             {"ACAD_TABLESTYLE", table_style_dictionary}}));
  objects.insert_or_assign(group_dictionary, dictionary(group_dictionary, root));
  objects.insert_or_assign(mline_style_dictionary,
                           dictionary(mline_style_dictionary, root, {{"Standard", mline_style}}));
  {
    // MLineStyle::standard supplies the name and the two elements the test checks; only the links
    // are set here.
    MLineStyle style = MLineStyle::standard();
    style.handle = mline_style;
    style.owner_handle = mline_style_dictionary;
    objects.insert_or_assign(mline_style, std::move(style));
  }
  objects.insert_or_assign(mleader_style_dictionary,
                           dictionary(mleader_style_dictionary, root, {{"Standard", mleader_style}}));
  {
    // Sizes and gaps are set one by one; fields not set, such as enable_landing and content_type,
    // keep MLeaderStyle's defaults.
    MLeaderStyle style;
    style.text_style_handle = text_style_handle;
    style.dogleg_length = 0.36;
    style.landing_gap = 0.09;
    style.arrow_head_size = 0.18;
    style.text_height = 0.18;
    style.block_content_scale = {1.0, 1.0, 1.0};
    style.scale_factor = 1.0;
    style.break_gap_size = 0.125;
    style.description = "Standard";
    style.handle = mleader_style;
    style.owner_handle = mleader_style_dictionary;
    objects.insert_or_assign(mleader_style, std::move(style));
  }
  objects.insert_or_assign(table_style_dictionary,
                           dictionary(table_style_dictionary, root, {{"Standard", table_style}}));
  {
    TableStyle style = TableStyle::make("Standard");
    // Every row style of the table style uses the Standard text style.
    for (TableRowStyle& row : style.row_styles) row.text_style_handle = text_style_handle;
    style.handle = table_style;
    style.owner_handle = table_style_dictionary;
    objects.insert_or_assign(table_style, std::move(style));
  }
  // Inserted after the table-style objects, so the layouts 0x2D and 0x2E follow 0x29 and 0x2C in
  // iteration order.
  objects.insert_or_assign(layout_dictionary, dictionary(layout_dictionary, root,
                                                         {{"Model", model_layout}, {"Layout1", paper_layout}}));
  // Model gets tab order 0 with flags 1; Layout1 gets tab order 1 with flags 0.
  objects.insert_or_assign(model_layout, layout("Model", model_layout, layout_dictionary, model_space, 0, 1));
  objects.insert_or_assign(paper_layout, layout("Layout1", paper_layout, layout_dictionary, paper_space, 1, 0));
  // These four dictionaries stay empty, and their handles 0x23, 0x25, 0x26 and 0x27 come out of
  // handle order.
  objects.insert_or_assign(plot_settings_dictionary, dictionary(plot_settings_dictionary, root));
  objects.insert_or_assign(material_dictionary, dictionary(material_dictionary, root));
  objects.insert_or_assign(color_dictionary, dictionary(color_dictionary, root));
  objects.insert_or_assign(visual_style_dictionary, dictionary(visual_style_dictionary, root));
  {
    // Both the single "Normal" entry and the default entry name the placeholder 0x2F, which is
    // inserted last.
    DictionaryWithDefault plot_styles;
    plot_styles.entries = {{"Normal", normal_placeholder}};
    plot_styles.default_entry_handle = normal_placeholder;
    plot_styles.handle = plot_style_dictionary;
    plot_styles.owner_handle = root;
    objects.insert_or_assign(plot_style_dictionary, std::move(plot_styles));
  }
  // Aggregate-initialised as handle, then owner, so the placeholder is owned by the plot-style
  // dictionary, 0x24.
  objects.insert_or_assign(normal_placeholder, AcDbPlaceHolder{normal_placeholder, plot_style_dictionary});

  // 5. Classes, numbered 500 to 759.
  add_standard_classes(classes);
}

}  // namespace quillmar
