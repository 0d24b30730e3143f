/*
 * Checks the defaults of images, wipeouts and all three underlay kinds, then drives their geometry
 * through tables of cases. Each case mutates a freshly built entity and then checks the insertion
 * point, the vectors, the bounding box and the fields that must not change. The image and wipeout
 * cases apply the same lambda to both objects, so one table shows where the image's pixel size
 * matters and where the wipeout ignores it.
 */
#include "entities/image.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "geometry_expect.hpp"

namespace quillmar {
namespace {

using testing_support::expect_near;

TEST(Image, DefaultsOfTheThreeTypes) {
  const Image image({1, 2, 3}, 640, 480);
  EXPECT_EQ(image.get_type_name(), "IMAGE");
  EXPECT_EQ(image.kind(), EntityKind::Image);
  EXPECT_EQ(image.insertion_point, (Vector3D{1, 2, 3}));
  EXPECT_EQ(image.size, (Vector2D{640, 480}));
  EXPECT_EQ(image.u_vector, (Vector3D{1, 0, 0}));
  EXPECT_EQ(image.v_vector, (Vector3D{0, 1, 0}));
  EXPECT_EQ(image.display_flags, 5);
  EXPECT_FALSE(image.clipping_enabled);
  EXPECT_EQ(image.brightness, 50);
  EXPECT_EQ(image.contrast, 50);
  EXPECT_EQ(image.clip_boundary_type, 1);
  EXPECT_EQ(image.clip_boundary, (std::vector<Vector2D>{{-0.5, -0.5}, {639.5, 479.5}}));
  EXPECT_FALSE(image.image_def_handle || image.image_def_reactor_handle);
  EXPECT_TRUE(image.file_path.empty());

  const Wipeout wipeout;
  EXPECT_EQ(wipeout.get_type_name(), "WIPEOUT");
  EXPECT_EQ(wipeout.kind(), EntityKind::Wipeout);
  // The Wipeout constructor overrides the RasterPlacement defaults: a 1 by 1 size, clipping on,
  // and a unit clip square centred on the origin.
  EXPECT_EQ(wipeout.size, (Vector2D{1, 1}));
  EXPECT_EQ(wipeout.display_flags, 7);
  EXPECT_TRUE(wipeout.clipping_enabled);
  EXPECT_EQ(wipeout.clip_boundary, (std::vector<Vector2D>{{-0.5, -0.5}, {0.5, 0.5}}));
  EXPECT_EQ(wipeout.insertion_point, (Vector3D{}));

  struct Kind {
    UnderlayKind kind;
    std::string_view name;
  };
  for (const Kind& k : {Kind{UnderlayKind::Pdf, "PDFUNDERLAY"}, Kind{UnderlayKind::Dwf, "DWFUNDERLAY"},
                        Kind{UnderlayKind::Dgn, "DGNUNDERLAY"}}) {
    const Underlay underlay(k.kind);
    EXPECT_EQ(underlay.get_type_name(), k.name);
    // Cloning through the shared entity keeps the underlay's kind, so the type name survives the
    // copy.
    EXPECT_EQ(make_shared_entity(underlay)->clone()->get_type_name(), k.name);
    // The cast is needed because the kind field hides the kind() operation.
    EXPECT_EQ(static_cast<const Entity&>(underlay).kind(), EntityKind::Underlay);
    EXPECT_EQ(underlay.kind, k.kind);
    EXPECT_EQ(underlay.flags, 2);
    EXPECT_EQ(underlay.contrast, 100);
    EXPECT_EQ(underlay.scale, (Vector3D{1, 1, 1}));
    EXPECT_EQ(underlay.normal, (Vector3D{0, 0, 1}));
  }
}

TEST(Image, ImageAndWipeoutGeometry) {
  struct Case {
    std::string name;
    std::function<void(RasterPlacement&, Entity&)> apply;
    Vector3D insertion;
    Vector3D u;
    BoundingBox image_box;  // of an image of 640 x 480 pixels at the origin
    BoundingBox wipeout_box;  // of a wipeout of the same vectors
  };
  // In the rotation case, a quarter turn about z sends u to (0, 1, 0) and v to (-1, 0, 0). The
  // image corners are then (0, 0), (0, 640), (-480, 640) and (-480, 0), hence the box from (-480,
  // 0) to (0, 640).
  const Case cases[] = {
      {"boxes", [](RasterPlacement&, Entity&) {}, {0, 0, 0}, {1, 0, 0}, {{0, 0, 0}, {640, 480, 0}}, {{0, 0, 0}, {1, 1, 0}}},
      {"scale maps u and v as directions", [](RasterPlacement&, Entity& e) { e.scale(2); }, {0, 0, 0}, {2, 0, 0},
       {{0, 0, 0}, {1280, 960, 0}}, {{0, 0, 0}, {2, 2, 0}}},
      {"translate moves the insertion point only", [](RasterPlacement&, Entity& e) { e.translate({1, 2, 3}); },
       {1, 2, 3}, {1, 0, 0}, {{1, 2, 3}, {641, 482, 3}}, {{1, 2, 3}, {2, 3, 3}}},
      {"size 0 gives the point box", [](RasterPlacement& r, Entity&) { r.size = {0, 0}; }, {0, 0, 0}, {1, 0, 0},
       {{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {1, 1, 0}}},
      {"rotation", [](RasterPlacement&, Entity& e) { e.rotate({0, 0, 1}, std::numbers::pi / 2); }, {0, 0, 0},
       {0, 1, 0}, {{-480, 0, 0}, {0, 640, 0}}, {{-1, 0, 0}, {0, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both entities are rebuilt for every case so that no change leaks into the next one.
    Image image({0, 0, 0}, 640, 480);
    Wipeout wipeout;
    // The wipeout gets the image's pixel size, yet its expected boxes are built from u and v
    // alone; even the size 0 case leaves it 1 by 1.
    wipeout.size = {640, 480};
    // The same object is passed as both parameters, so a case may set fields directly or go
    // through the Entity operations.
    c.apply(image, image);
    c.apply(wipeout, wipeout);
    for (const RasterPlacement* r : {static_cast<RasterPlacement*>(&image), static_cast<RasterPlacement*>(&wipeout)}) {
      expect_near(r->insertion_point, c.insertion);
      expect_near(r->u_vector, c.u);
    }
    expect_near(image.get_bounding_box(), c.image_box);
    expect_near(wipeout.get_bounding_box(), c.wipeout_box);
    // The clip boundary and the display values never move.
    EXPECT_EQ(image.clip_boundary, (std::vector<Vector2D>{{-0.5, -0.5}, {639.5, 479.5}}));
    EXPECT_EQ(wipeout.display_flags, 7);
  }
}

// An underlay at (10, 0, 5) scaled (2, 3, 1), turned by a quarter turn, clipped by two points.
TEST(Image, UnderlayGeometry) {
  struct Case {
    std::string name;
    std::function<void(Underlay&)> apply;
    std::function<void(const Underlay&)> check;
  };
  const Case cases[] = {
      {"box of the placed clip points",
       [](Underlay&) {},
       [](const Underlay& u) { expect_near(u.get_bounding_box(), {{7, 0, 5}, {10, 1, 5}}); }},
      {"no clip points: the insertion point", [](Underlay& u) { u.clip_boundary.clear(); },
       [](const Underlay& u) { EXPECT_EQ(u.get_bounding_box(), (BoundingBox{{10, 0, 5}, {10, 0, 5}})); }},
      {"scale_xyz takes the X factor for every component", [](Underlay& u) { u.scale_xyz({2, 3, 4}); },
       [](const Underlay& u) {
         // The X factor 2 multiplies every scale component, while the insertion point maps as a
         // point, from (10, 0, 5) to (20, 0, 20).
         EXPECT_EQ(u.scale, (Vector3D{4, 6, 2}));
         EXPECT_EQ(u.insertion_point, (Vector3D{20, 0, 20}));
       }},
      {"rotate moves the insertion point, not the rotation or the normal",
       [](Underlay& u) { u.rotate({0, 0, 1}, std::numbers::pi / 2); },
       [](const Underlay& u) {
         // A quarter turn about z moves (10, 0, 5) to (0, 10, 5), while the stored rotation keeps
         // its quarter turn.
         expect_near(u.insertion_point, {0, 10, 5});
         EXPECT_EQ(u.rotation, std::numbers::pi / 2);
         expect_near(u.normal, {0, 0, 1});
       }},
      {"a normal mapped to zero stays zero", [](Underlay& u) { u.transform(Matrix4::scaling(1, 1, 0)); },
       [](const Underlay& u) {
         // Flattening z maps the normal (0, 0, 1) to the zero vector, and it is kept as is rather
         // than made unit length.
         EXPECT_EQ(u.normal, (Vector3D{0, 0, 0}));
         // The insertion point loses its z, which goes from 5 to 0.
         EXPECT_EQ(u.insertion_point, (Vector3D{10, 0, 0}));
       }},
      {"translate leaves the normal and the clip boundary", [](Underlay& u) { u.translate({1, 1, 1}); },
       [](const Underlay& u) {
         EXPECT_EQ(u.insertion_point, (Vector3D{11, 1, 6}));
         EXPECT_EQ(u.normal, (Vector3D{0, 0, 1}));
         // The clip boundary is in sheet units, so a translation does not move it.
         EXPECT_EQ(u.clip_boundary, (std::vector<Vector2D>{{0, 0}, {0.5, 1}}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the same placement, whose unchanged box spans (7, 0, 5) to (10, 1,
    // 5).
    Underlay u(UnderlayKind::Dwf);
    u.insertion_point = {10, 0, 5};
    u.scale = {2, 3, 1};
    u.rotation = std::numbers::pi / 2;
    u.clip_boundary = {{0, 0}, {0.5, 1}};
    c.apply(u);
    c.check(u);
  }
}

}  // namespace
}  // namespace quillmar
