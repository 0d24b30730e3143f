/*
 * Maps each alternative of the class-object variant to the class DXF name it is filed under, and
 * condenses a section view style into a summary. The name table is a variable template with one
 * specialisation per alternative, so the lookup is fixed at compile time and
 * class_object_type_name only has to visit the variant to reach the right specialisation. The
 * summary copies the style's sizes, symbols and positions unchanged, and turns three bits of its
 * flags word, plus the absence of both arrow symbols, into booleans.
 */
#include "objects/class_object.hpp"

namespace quillmar {

namespace {

// The primary template yields an empty view. A type added to ClassObjectData without its own
// specialisation below still compiles, and it then reports an empty name instead of failing.
template <class T> constexpr std::string_view kKindName = {};
// Each specialisation's literal lives in static storage, so the views returned from here never
// dangle. The names do not always echo the C++ type name, so look a name up here rather than
// deriving it from the type.
template <> constexpr std::string_view kKindName<SpatialIndex> = "SPATIAL_INDEX";
template <> constexpr std::string_view kKindName<LayerFilter> = "LAYERFILTER";
template <> constexpr std::string_view kKindName<PartialViewingIndex> = "PARTIAL_VIEWING_INDEX";
template <> constexpr std::string_view kKindName<VbaProject> = "VBA_PROJECT";
template <> constexpr std::string_view kKindName<SectionManager> = "SECTION_MANAGER";
template <> constexpr std::string_view kKindName<SectionSettings> = "SECTION_SETTINGS";
template <> constexpr std::string_view kKindName<LightList> = "LIGHTLIST";
template <> constexpr std::string_view kKindName<Sun> = "SUN";
template <> constexpr std::string_view kKindName<RenderSettings> = "RENDERSETTINGS";
template <> constexpr std::string_view kKindName<MentalRayRenderSettings> = "MENTALRAYRENDERSETTINGS";
template <> constexpr std::string_view kKindName<RapidRtRenderSettings> = "RAPIDRTRENDERSETTINGS";
template <> constexpr std::string_view kKindName<GradientBackground> = "GRADIENT_BACKGROUND";
template <> constexpr std::string_view kKindName<GroundPlaneBackground> = "GROUND_PLANE_BACKGROUND";
template <> constexpr std::string_view kKindName<IblBackground> = "IBL_BACKGROUND";
template <> constexpr std::string_view kKindName<ImageBackground> = "IMAGE_BACKGROUND";
template <> constexpr std::string_view kKindName<SkylightBackground> = "SKYLIGHT_BACKGROUND";
template <> constexpr std::string_view kKindName<SolidBackground> = "SOLID_BACKGROUND";
template <> constexpr std::string_view kKindName<RenderEntry> = "RENDERENTRY";
template <> constexpr std::string_view kKindName<RenderEnvironment> = "RENDERENVIRONMENT";
template <> constexpr std::string_view kKindName<RenderGlobal> = "RENDERGLOBAL";
template <> constexpr std::string_view kKindName<MotionPath> = "MOTIONPATH";
template <> constexpr std::string_view kKindName<CurvePath> = "CURVEPATH";
template <> constexpr std::string_view kKindName<PointPath> = "POINTPATH";
template <> constexpr std::string_view kKindName<TvDeviceProperties> = "TVDEVICEPROPERTIES";
template <> constexpr std::string_view kKindName<PointCloudDef> = "POINTCLOUDDEF";
template <> constexpr std::string_view kKindName<PointCloudDefEx> = "POINTCLOUDDEFEX";
template <> constexpr std::string_view kKindName<PointCloudDefReactor> = "POINTCLOUDDEF_REACTOR";
template <> constexpr std::string_view kKindName<PointCloudDefReactorEx> = "POINTCLOUDDEF_REACTOR_EX";
template <> constexpr std::string_view kKindName<PointCloudColorMap> = "POINTCLOUDCOLORMAP";
template <> constexpr std::string_view kKindName<CoordinationModelDefinition> = "NAVISWORKSMODELDEF";
template <> constexpr std::string_view kKindName<ContextDataManager> = "CONTEXTDATAMANAGER";
template <> constexpr std::string_view kKindName<SunStudy> = "SUNSTUDY";
template <> constexpr std::string_view kKindName<DataTable> = "DATATABLE";
template <> constexpr std::string_view kKindName<DataLink> = "DATALINK";
template <> constexpr std::string_view kKindName<GeomapImage> = "GEOMAPIMAGE";
template <> constexpr std::string_view kKindName<DetailViewStyle> = "DETAILVIEWSTYLE";
template <> constexpr std::string_view kKindName<SectionViewStyle> = "SECTIONVIEWSTYLE";
template <> constexpr std::string_view kKindName<AcmeCommandHistory> = "ACMECOMMANDHISTORY";
template <> constexpr std::string_view kKindName<AcmeScope> = "ACMESCOPE";
template <> constexpr std::string_view kKindName<AcmeStateMgr> = "ACMESTATEMGR";
template <> constexpr std::string_view kKindName<CsacDocumentOptions> = "CSACDOCUMENTOPTIONS";
template <> constexpr std::string_view kKindName<ViewRepSourceMgr> = "ACDBVIEWREPSOURCEMGR";
template <> constexpr std::string_view kKindName<ViewRepStandard> = "ACDBVIEWREPSTANDARD";
template <> constexpr std::string_view kKindName<ViewRepOrientationDef> = "ACDBVIEWREPORIENTATIONDEF";
template <> constexpr std::string_view kKindName<ViewRepOrientation> = "ACDBVIEWREPORIENTATION";
template <> constexpr std::string_view kKindName<ViewRepSectionDefinition> = "ACDBVIEWREPSECTIONDEFINITION";
template <> constexpr std::string_view kKindName<SyModelSpaceViewSelSet> = "ACDBSYMODELSPACEVIEWSELSET";
template <> constexpr std::string_view kKindName<ViewRepModelSpaceSource> = "ACDBVIEWREPMODELSPACESOURCE";
template <> constexpr std::string_view kKindName<ViewRep> = "ACDBVIEWREP";

}  // namespace

// Dispatches on the held alternative. decay_t strips the const reference the visitor receives,
// which the specialisations need in order to match. Without it, kKindName<const Sun&> would pick
// the empty primary template. With it, a variant holding Sun returns "SUN".
std::string_view class_object_type_name(const ClassObjectData& data) {
  return std::visit([](const auto& kind) { return kKindName<std::decay_t<decltype(kind)>>; }, data);
}

// Returns a fresh summary by value and only reads the style.
SectionViewStyleSummary summarize_section_view_style(const SectionViewStyle& style) {
  SectionViewStyleSummary summary;
  summary.arrow_symbol_size = style.arrow_symbol_size;
  summary.arrow_extension_length = style.arrow_extension_length;
  summary.identifier_height = style.identifier_height;
  summary.identifier_offset = style.identifier_offset;
  summary.end_line_overshoot = style.end_line_overshoot;
  summary.end_line_length = style.end_line_length;
  summary.arrow_start_symbol = style.arrow_start_symbol;
  summary.arrow_end_symbol = style.arrow_end_symbol;
  summary.identifier_position = style.identifier_position;
  summary.arrow_position = style.arrow_position;
  // Each flag is a single-bit mask test. Flags 0x2A (binary 101010) sets all three, while 0x0A
  // sets flags_bit_1 and flags_bit_3 and leaves flags_bit_5 false. All other bits of flags are
  // ignored.
  summary.flags_bit_1 = (style.flags & 0x2) != 0;
  summary.flags_bit_3 = (style.flags & 0x8) != 0;
  summary.flags_bit_5 = (style.flags & 0x20) != 0;
  // True only when both arrow symbols are zero. A style with start 0 and a nonzero end symbol
  // reports false.
  summary.no_arrow_symbols = style.arrow_start_symbol == 0 && style.arrow_end_symbol == 0;
  return summary;
}

}  // namespace quillmar
