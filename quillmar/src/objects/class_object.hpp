#pragma once
// Class-based objects that the library keeps without interpreting them further, chosen by the
// class DXF name of the record (and the VBA project by its fixed type 81).

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "document/handle.hpp"
#include "objects/external_data.hpp"
#include "objects/point_cloud_objects.hpp"
#include "objects/render_objects.hpp"
#include "objects/section_styles.hpp"
#include "objects/small_class_objects.hpp"
#include "objects/view_rep.hpp"

namespace quillmar {

using ClassObjectData =
    std::variant<SpatialIndex, LayerFilter, PartialViewingIndex, VbaProject, SectionManager, SectionSettings,
                 LightList, Sun, RenderSettings, MentalRayRenderSettings, RapidRtRenderSettings, GradientBackground,
                 GroundPlaneBackground, IblBackground, ImageBackground, SkylightBackground, SolidBackground,
                 RenderEntry, RenderEnvironment, RenderGlobal, MotionPath, CurvePath, PointPath, TvDeviceProperties,
                 PointCloudDef, PointCloudDefEx, PointCloudDefReactor, PointCloudDefReactorEx, PointCloudColorMap,
                 CoordinationModelDefinition, ContextDataManager, SunStudy, DataTable, DataLink, GeomapImage,
                 DetailViewStyle, SectionViewStyle, AcmeCommandHistory, AcmeScope, AcmeStateMgr,
                 CsacDocumentOptions, ViewRepSourceMgr, ViewRepStandard, ViewRepOrientationDef, ViewRepOrientation,
                 ViewRepSectionDefinition, SyModelSpaceViewSelSet, ViewRepModelSpaceSource, ViewRep>;

struct ClassObject {
  ClassObjectData data;
  Handle handle = 0;
  Handle owner_handle = 0;
  std::vector<Handle> reactors;
  std::optional<Handle> xdictionary_handle;
};

// The DXF name of the kind (its first class name: "SUN", "SECTIONVIEWSTYLE", ...).
std::string_view class_object_type_name(const ClassObjectData& data);

}  // namespace quillmar
