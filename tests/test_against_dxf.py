"""Conversions of the real drawings against the DXF exports beside them: model-space counts, the
coordinates of what is drawn, and the one-entity drawings of every year against each other."""

import json
import math
import re

import pytest
from shapely.validation import make_valid

import tolvane
from conftest import dwg_files, file_id
import dxf_export

shapely_geometry = pytest.importorskip("shapely.geometry")

# Model-space entities the DWG holds and its DXF export leaves out. The exports were written in a
# later session by a program that writes some records elsewhere or not at all.
DWG_ONLY = {
    # A LIGHT (layer ADSK_SYSTEM_LIGHTS): R13 and R14 DXF have no such entity.
    "versions/example_r13.dwg": {0x75E},
    "versions/example_r14.dwg": {0x75E},
    # A LAYOUTPRINTCONFIG record, which the DXF lists among the objects.
    "2000/PolyLine2D.dwg": {0x359},
}

# The kinds the converter draws; a POLYLINE with the polygon-mesh flag is none of them.
DRAWN = {"POINT", "LINE", "CIRCLE", "ARC", "LWPOLYLINE", "POLYLINE", "TEXT", "ATTDEF", "MTEXT", "SOLID", "3DFACE",
         "ELLIPSE", "SPLINE", "MLINE", "MULTILEADER", "HATCH"}
MESH_FLAGS = 16
POLYFACE_FLAG = 64
LEADER_NOTE = "multileader converted from its leader lines only; the content block or text is not laid out"


def with_dxf(subdir):
    return [p for p in dwg_files(subdir) if p is None or dxf_export.beside(p)]


def close(a, b):
    return abs(a - b) <= 1e-9 * max(1.0, abs(a), abs(b))


def same_xy(p, q):
    return close(p[0], q[0]) and close(p[1], q[1])


def features_by_id(result):
    return {f["id"]: f for f in json.loads(result["geojson"])["features"]}


def hex_id(handle):
    return f"0x{handle:X}"


def drawn(record):
    return record.type in DRAWN and not (record.type == "POLYLINE" and record.integer(70) & MESH_FLAGS)


def on_ellipse(record, position):
    """Whether the position lies on the DXF ellipse (drawn in the XY plane)."""
    centre, major, ratio = record.point(10), record.point(11), record.real(40)
    a = math.hypot(major[0], major[1])
    u = (major[0] / a, major[1] / a)
    dx, dy = position[0] - centre[0], position[1] - centre[1]
    along, across = dx * u[0] + dy * u[1], -dx * u[1] + dy * u[0]
    return abs((along / a) ** 2 + (across / (a * ratio)) ** 2 - 1) <= 1e-9


def fit_points(record):
    """The fit points of a DXF SPLINE (group 11 with the 21 after it)."""
    return record.points(11)


def chord_error(coords):
    """About the largest sagitta of a curve's samples evenly spaced in its parameter: an eighth of
    the second difference of three of them."""
    return max(math.hypot(a[0] - 2 * b[0] + c[0], a[1] - 2 * b[1] + c[1]) / 8
               for a, b, c in zip(coords, coords[1:], coords[2:]))


def passes_through(coords, fit):
    """Whether the sampled curve runs from the first fit point to the last and past every other
    one within the chord error of its samples."""
    line = shapely_geometry.LineString(coords)
    bound = 1.1 * chord_error(coords)
    return (len(coords) > len(fit) and same_xy(coords[0], fit[0]) and same_xy(coords[-1], fit[-1])
            and all(line.distance(shapely_geometry.Point(p[:2])) <= bound for p in fit))


def outline(record, order):
    """The DXF corners (groups 10 to 13) of a SOLID or 3DFACE in the order they are joined."""
    return [record.point(10 + i)[:2] for i in order]


def mline_lines(record):
    """The element lines of a DXF MLINE: each vertex (group 11) moved along its miter (13) by the
    element's first parameter (the first 41 after the element's 74), closed when flag 2 is set."""
    vertices = []
    for i, (code, value) in enumerate(record.pairs):
        if code == 11:
            vertices.append({"at": [float(value), float(record.pairs[i + 1][1])], "miter": None, "offsets": []})
        elif code == 13 and vertices:
            vertices[-1]["miter"] = (float(value), float(record.pairs[i + 1][1]))
        elif code == 74 and vertices:
            vertices[-1]["offsets"].append(None)
        elif code == 41 and vertices and vertices[-1]["offsets"] and vertices[-1]["offsets"][-1] is None:
            vertices[-1]["offsets"][-1] = float(value)
    lines = []
    for e in range(min(len(v["offsets"]) for v in vertices)):
        line = []
        for v in vertices:
            offset = v["offsets"][e] or 0.0
            line.append((v["at"][0] + offset * v["miter"][0], v["at"][1] + offset * v["miter"][1]))
        if record.integer(71) & 2 and line[-1] != line[0]:
            line.append(line[0])
        lines.append(line)
    return lines


def multileader_lines(record):
    """The leader lines of a DXF MULTILEADER: each LEADER_LINE's points, then its root's
    connection point and, with the dogleg on, the end of the landing; and the context's text."""
    lines, text, root = [], None, None
    depth = []
    pairs = record.pairs
    context_end = next(i for i, (code, _) in enumerate(pairs) if code == 301)
    dogleg = next(int(v) for c, v in pairs[context_end:] if c == 291)
    for i, (code, value) in enumerate(pairs[:context_end]):
        if code == 302:
            root = {"lines": []}
            depth.append("root")
        elif code == 304 and value == "LEADER_LINE{":
            root["lines"].append([])
            depth.append("line")
        elif code in (303, 305):
            depth.pop()
        elif code == 304 and not depth:
            text = value
        elif depth and depth[-1] == "line" and code == 10:
            root["lines"][-1].append((float(value), float(pairs[i + 1][1])))
        elif depth and depth[-1] == "root" and code == 10:
            root["at"] = (float(value), float(pairs[i + 1][1]))
        elif depth and depth[-1] == "root" and code == 11:
            root["direction"] = (float(value), float(pairs[i + 1][1]))
        elif depth and depth[-1] == "root" and code == 40:
            root["landing"] = float(value)
        if code == 303:
            for line in root["lines"]:
                tail = [root["at"]]
                if dogleg:
                    tail.append((root["at"][0] + root["landing"] * root["direction"][0],
                                 root["at"][1] + root["landing"] * root["direction"][1]))
                points = []
                for p in line + tail:
                    if not points or p != points[-1]:
                        points.append(p)
                lines.append(points)
    return lines, text


def polyface_faces(record):
    """The corners of each face of a DXF polyface mesh: its VERTEX records with flag 128 but not 64
    name vertices (groups 71 to 74, from 1, negative for an invisible edge) of the others."""
    vertices = [v.point(10)[:2] for v in record.vertices if v.integer(70) & 64]
    faces = []
    for v in record.vertices:
        if v.integer(70) & 128 and not v.integer(70) & 64:
            faces.append([vertices[abs(v.integer(c)) - 1] for c in (71, 72, 73, 74) if v.integer(c) != 0])
    return faces


def hatch_edge_starts(record):
    """The start points of the line edges of a DXF HATCH (group 72 = 1, then 10 and 20), in order."""
    pairs = record.pairs
    return [(float(pairs[i + 1][1]), float(pairs[i + 2][1])) for i, (code, value) in enumerate(pairs[:-2])
            if code == 72 and value.strip() == "1" and pairs[i + 1][0] == 10 and pairs[i + 2][0] == 20]


def is_subsequence(points, positions):
    """Every point appears among the positions, in order."""
    i = 0
    for position in positions:
        if i < len(points) and same_xy(points[i], position):
            i += 1
    return i == len(points)


@pytest.mark.parametrize("path", with_dxf("versions") + with_dxf("entities"), ids=file_id)
def test_model_space_matches_the_dxf(reader, path):
    records = dxf_export.model_space(dxf_export.beside(path))
    extra = DWG_ONLY.get(file_id(path), set())
    result = tolvane.convert_file(path)
    assert result["model_space_entities"] == len(records) + len(extra)

    # Everything booked at the top level (ids without a block prefix) is a model-space entity of
    # the DXF, or one of the documented extras.
    known = {hex_id(r.handle) for r in records} | {hex_id(h) for h in extra}
    top = [i for i in features_by_id(result) if "/" not in i]
    top += [s for e in result["skipped"] + result["failed"] for s in e["sample_handles"] if "/" not in s]
    assert set(top) <= known
    assert not result["failed"]


@pytest.mark.parametrize("path", with_dxf("versions") + with_dxf("entities"), ids=file_id)
def test_drawn_entities_are_converted_where_the_dxf_puts_them(reader, path):
    features = features_by_id(tolvane.convert_file(path))
    checked = 0
    for record in dxf_export.model_space(dxf_export.beside(path)):
        if not drawn(record):
            continue
        feature = features.get(hex_id(record.handle))
        assert feature is not None, f"{record.type} {hex_id(record.handle)} was not converted"
        props = feature["properties"]
        assert props["entity_type"] == record.type
        assert shapely_geometry.shape(feature["geometry"]).is_valid
        coords = feature["geometry"]["coordinates"]
        flat = close(record.real(230, 1.0), 1.0)  # drawn in the XY plane
        if record.type == "POINT":
            assert same_xy(coords, record.point(10))
        elif record.type == "LINE":
            assert len(coords) == 2
            assert same_xy(coords[0], record.point(10)) and same_xy(coords[1], record.point(11))
        elif record.type in ("CIRCLE", "ARC") and flat:
            centre, radius = record.point(10), record.real(40)
            assert all(close(math.dist(p, centre[:2]), radius) for p in coords)
            if record.type == "ARC":
                for position, angle in ((coords[0], record.real(50)), (coords[-1], record.real(51))):
                    a = math.radians(angle)
                    assert same_xy(position, (centre[0] + radius * math.cos(a), centre[1] + radius * math.sin(a)))
            else:
                assert coords[0] == coords[-1]
        elif record.type == "LWPOLYLINE" and flat:
            assert is_subsequence(record.points(10), coords)
            assert props["is_closed"] == bool(record.integer(70) & 1)
        elif record.type == "POLYLINE" and record.integer(70) & POLYFACE_FLAG:
            # Each face its own polygon; together they cover what the faces cover.
            assert feature["geometry"]["type"] == "MultiPolygon"
            expected = shapely_geometry.Polygon()
            for corners in polyface_faces(record):
                if len(set(corners)) >= 3:
                    expected = expected.union(make_valid(shapely_geometry.Polygon(corners)))
            shape = shapely_geometry.shape(feature["geometry"])
            assert shape.symmetric_difference(expected).area <= 1e-9 * expected.area
            assert props["is_closed"] is True
            assert props["face_count"] == len(feature["geometry"]["coordinates"])
        elif record.type == "POLYLINE":
            vertices = [v.point(10) for v in record.vertices]
            if record.integer(70) & 8:  # 3D: straight segments through the vertices
                closing = vertices[:1] if record.integer(70) & 1 else []
                assert len(coords) == len(vertices) + len(closing)
                assert all(same_xy(p, v) for p, v in zip(coords, vertices + closing))
            elif flat:
                assert is_subsequence(vertices, coords)
            assert props["is_closed"] == bool(record.integer(70) & 1)
        elif record.type == "TEXT":
            aligned = record.integer(72) or record.integer(73)
            anchor = record.point(11) if aligned and record.text(11) is not None else record.point(10)
            assert same_xy(coords, anchor)
            assert props["text"] == record.text(1, "")
            assert close(props["text_height"], record.real(40))
        elif record.type == "ATTDEF":
            aligned = record.integer(72) or record.integer(74)
            assert same_xy(coords, record.point(11) if aligned else record.point(10))
            assert props["text"] == props["attribute_tag"] == record.text(2)
        elif record.type == "MTEXT":
            assert same_xy(coords, record.point(10))
            contents = "".join(v for c, v in record.pairs if c == 3) + record.text(1, "")
            assert props.get("text_raw", props["text"]) == contents
        elif record.type in ("SOLID", "3DFACE") and flat:
            # A SOLID is joined 1-2-4-3, a 3DFACE 1-2-3-4; a ring whose edges cross becomes the two
            # triangles either side of the crossing.
            corners = outline(record, (0, 1, 3, 2) if record.type == "SOLID" else (0, 1, 2, 3))
            expected = make_valid(shapely_geometry.Polygon(corners))
            assert shapely_geometry.shape(feature["geometry"]).symmetric_difference(expected).area <= 1e-9 * expected.area
            assert props["is_closed"] is True
        elif record.type == "ELLIPSE" and flat:
            assert all(on_ellipse(record, p) for p in coords)
            assert props["approximated"] is True
        elif record.type == "MLINE" and flat:
            assert feature["geometry"]["type"] == "MultiLineString"
            expected = mline_lines(record)
            assert len(coords) == len(expected) == props["mline_elements"]
            assert all(len(c) == len(e) and all(same_xy(p, q) for p, q in zip(c, e)) for c, e in zip(coords, expected))
            assert props["is_closed"] == bool(record.integer(71) & 2)
        elif record.type == "MULTILEADER":
            assert feature["geometry"]["type"] == "MultiLineString"
            expected, text = multileader_lines(record)
            assert len(coords) == len(expected) == props["leader_lines"]
            assert all(len(c) == len(e) and all(same_xy(p, q) for p, q in zip(c, e)) for c, e in zip(coords, expected))
            assert props["text_raw"] == text and props["is_closed"] is False
            assert props["warnings"][-1] == LEADER_NOTE
        elif record.type == "HATCH" and flat:
            # Every boundary loop a ring of the Polygon or MultiPolygon, through the line edges' starts.
            assert feature["geometry"]["type"] in ("Polygon", "MultiPolygon")
            polygons = coords if feature["geometry"]["type"] == "MultiPolygon" else [coords]
            assert is_subsequence(hatch_edge_starts(record), [p for polygon in polygons for ring in polygon for p in ring])
            assert props["is_closed"] is True and props["hatch_pattern"] == record.text(2)
        elif record.type == "SPLINE":
            assert passes_through(coords, fit_points(record))
            assert props["approximated"] is True
        checked += 1
    assert checked > 0 or not any(drawn(r) for r in dxf_export.model_space(dxf_export.beside(path)))


def dxf_blocks(path):
    """{block name: (base point, [records])} of the BLOCKS section."""
    blocks = {}
    content = None
    for record in dxf_export.read_sections(path).get("BLOCKS", []):
        if record.type == "BLOCK":
            content = []
            blocks[record.text(2)] = (record.point(10), content)
        elif record.type not in ("ENDBLK",) + dxf_export.PART_RECORDS and content is not None:
            content.append(record)
    return blocks


@pytest.mark.parametrize("path", with_dxf("versions"), ids=file_id)
def test_named_blocks_are_placed_where_the_dxf_puts_them(reader, path):
    # Anonymous blocks are numbered anew by the DXF export, and their content with them; the
    # named ones keep their handles.
    features = features_by_id(tolvane.convert_file(path))
    blocks = dxf_blocks(dxf_export.beside(path))
    placed = 0
    for insert in dxf_export.model_space(dxf_export.beside(path)):
        name = insert.text(2, "")
        if insert.type != "INSERT" or name.startswith("*"):
            continue
        base, content = blocks[name]
        at, angle = insert.point(10), math.radians(insert.real(50))
        sx, sy = insert.real(41, 1.0), insert.real(42, 1.0)

        def place(p):
            x, y = (p[0] - base[0]) * sx, (p[1] - base[1]) * sy
            return (at[0] + x * math.cos(angle) - y * math.sin(angle), at[1] + x * math.sin(angle) + y * math.cos(angle))

        for record in content:
            if record.type not in ("LINE", "POINT", "CIRCLE"):
                continue
            feature = features[f"{hex_id(insert.handle)}/{hex_id(record.handle)}"]
            assert feature["properties"]["block_path"].upper() == name.upper()
            coords = feature["geometry"]["coordinates"]
            if record.type == "POINT":
                assert same_xy(coords, place(record.point(10)))
            elif record.type == "LINE":
                assert same_xy(coords[0], place(record.point(10))) and same_xy(coords[1], place(record.point(11)))
            else:
                assert sx == sy
                centre, radius = place(record.point(10)), record.real(40) * abs(sx)
                assert all(abs(math.dist(p, centre) - radius) <= 1e-9 * max(1.0, radius) for p in coords)
            placed += 1
    assert placed > 0 or "sample" in path.name


# ---- The one-entity drawings ---------------------------------------------------------------

YEARS = ["2000", "2004", "2007", "2010", "2013", "2018"]
CHORD_NOTE = "arc segments tessellated with chord tolerance 0.05 drawing units"
STYLE = {"color_index": 7, "color_rgb": "#FFFFFF", "layer": "0", "linetype": "Continuous", "space": "model"}


def one_entity(fixtures, name, **options):
    """The features of every year's drawing of `name`, and the DXF record of the drawn entity
    (from whichever year has a DXF beside it; None when no year has one)."""
    results = {}
    record = None
    for year in YEARS:
        path = fixtures / "dwg" / "entities" / year / f"{name}.dwg"
        if not path.exists():
            continue
        results[year] = json.loads(tolvane.convert_file(path, **options)["geojson"])["features"]
        if record is None and dxf_export.beside(path):
            record = [r for r in dxf_export.model_space(dxf_export.beside(path)) if drawn(r)][0]
    assert results
    return results, record


def with_dxf_record(fixtures, name, **options):
    results, record = one_entity(fixtures, name, **options)
    assert record is not None, f"no DXF beside any {name}.dwg"
    return results, record


def only_feature(features):
    assert len(features) == 1
    return features[0]


def segments(sweep, radius, tolerance=0.05):
    """The number of chords the converter draws an arc of this sweep with."""
    step = 2 * math.pi if tolerance >= radius else 2 * math.acos(1 - tolerance / radius)
    return max(1, math.ceil(abs(sweep) / min(math.pi / 12, step)))


def flatten(value):
    if isinstance(value, list):
        return [x for item in value for x in flatten(item)]
    return [value]


def same_values(a, b):
    """Equal, numbers within the rounding of a DXF or of a different save."""
    if isinstance(a, float) and isinstance(b, float):
        return close(a, b)
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(same_values(x, y) for x, y in zip(a, b))
    if isinstance(a, dict) and isinstance(b, dict):
        return a.keys() == b.keys() and all(same_values(a[k], b[k]) for k in a)
    return a == b


def agree(a, b):
    """Two features of the same drawing saved in two years: the same geometry and properties
    (the handle aside)."""
    assert a["geometry"]["type"] == b["geometry"]["type"]
    assert same_values(flatten(a["geometry"]["coordinates"]), flatten(b["geometry"]["coordinates"]))
    # Only a 2018 save holds the column settings of an MTEXT.
    pa = {k: v for k, v in a["properties"].items() if k not in ("handle", "text_columns")}
    pb = {k: v for k, v in b["properties"].items() if k not in ("handle", "text_columns")}
    assert same_values(pa, pb), (pa, pb)


@pytest.mark.parametrize("name", ["Arc", "circle", "Donut", "Polygon", "Polyline", "PolyLine3D", "Text",
                                  "Line", "Point", "Ellipse", "Spline", "Multiline"])
def test_one_entity_drawings_of_every_year_agree(reader, name):
    results, _ = one_entity(reader, name)
    first = only_feature(next(iter(results.values())))
    for year, features in results.items():
        agree(only_feature(features), first)


def test_arc(reader):
    results, dxf = with_dxf_record(reader, "Arc")
    centre, radius = dxf.point(10)[:2], dxf.real(40)
    start, end = math.radians(dxf.real(50)), math.radians(dxf.real(51))
    sweep = (end - start) % (2 * math.pi)  # counter-clockwise from start to end
    for features in results.values():
        feature = only_feature(features)
        coords = feature["geometry"]["coordinates"]
        assert feature["geometry"]["type"] == "LineString"
        assert len(coords) == segments(sweep, radius) + 1
        assert same_xy(coords[0], (centre[0] + radius * math.cos(start), centre[1] + radius * math.sin(start)))
        assert same_xy(coords[-1], (centre[0] + radius * math.cos(end), centre[1] + radius * math.sin(end)))
        assert all(close(math.dist(p, centre), radius) for p in coords)
        assert feature["properties"] == {**STYLE, "entity_type": "ARC", "handle": feature["id"], "is_closed": False,
                                         "approximated": True, "warnings": [CHORD_NOTE]}


def test_circle(reader):
    results, dxf = with_dxf_record(reader, "circle")
    polygons, _ = one_entity(reader, "circle", polygonize_closed=True)
    centre, radius = dxf.point(10)[:2], dxf.real(40)
    for year, features in results.items():
        feature = only_feature(features)
        coords = feature["geometry"]["coordinates"]
        assert len(coords) == segments(2 * math.pi, radius) + 1
        assert coords[0] == coords[-1] and same_xy(coords[0], (centre[0] + radius, centre[1]))
        assert all(close(math.dist(p, centre), radius) for p in coords)
        assert feature["properties"]["is_closed"] is True
        assert feature["properties"]["warnings"] == [CHORD_NOTE]

        polygon = only_feature(polygons[year])
        assert polygon["geometry"]["type"] == "Polygon"
        shape = shapely_geometry.shape(polygon["geometry"])
        assert shape.is_valid and shape.exterior.is_ccw
        assert 0.99 * math.pi * radius ** 2 < shape.area < math.pi * radius ** 2


def test_donut(reader):
    # A closed LWPOLYLINE of two half circles (bulge 1 on both segments).
    results, dxf = with_dxf_record(reader, "Donut")
    polygons, _ = one_entity(reader, "Donut", polygonize_closed=True)
    first, second = dxf.points(10)
    centre = ((first[0] + second[0]) / 2, (first[1] + second[1]) / 2)
    radius = math.dist(first, second) / 2
    for year, features in results.items():
        feature = only_feature(features)
        coords = feature["geometry"]["coordinates"]
        assert feature["properties"]["entity_type"] == "LWPOLYLINE"
        assert len(coords) == 2 * segments(math.pi, radius) + 1
        assert same_xy(coords[0], first) and coords[0] == coords[-1]
        assert any(same_xy(p, second) for p in coords)
        assert all(close(math.dist(p, centre), radius) for p in coords)
        assert feature["properties"]["is_closed"] is True and feature["properties"]["approximated"] is True
        assert feature["properties"]["warnings"] == [CHORD_NOTE]
        shape = shapely_geometry.shape(only_feature(polygons[year])["geometry"])
        assert shape.is_valid and shape.exterior.is_ccw


@pytest.mark.parametrize("name", ["Polygon", "Polyline"])
def test_straight_lwpolylines(reader, name):
    results, dxf = with_dxf_record(reader, name)
    polygons, _ = one_entity(reader, name, polygonize_closed=True)
    vertices = dxf.points(10)
    closed = bool(dxf.integer(70) & 1)
    for year, features in results.items():
        feature = only_feature(features)
        coords = feature["geometry"]["coordinates"]
        expected = vertices + vertices[:1] if closed else vertices
        assert len(coords) == len(expected) and all(same_xy(p, v) for p, v in zip(coords, expected))
        assert feature["properties"] == {**STYLE, "entity_type": "LWPOLYLINE", "handle": feature["id"],
                                         "is_closed": closed}
        polygon = only_feature(polygons[year])
        if closed:
            shape = shapely_geometry.shape(polygon["geometry"])
            assert shape.is_valid and shape.exterior.is_ccw
            assert math.isclose(shape.area, shapely_geometry.Polygon(vertices).area, rel_tol=1e-12)
        else:
            assert polygon["geometry"]["type"] == "LineString"


def test_polyline_3d(reader):
    results, dxf = with_dxf_record(reader, "PolyLine3D")
    vertices = [v.point(10) for v in dxf.vertices]
    for features in results.values():
        feature = only_feature(features)
        coords = feature["geometry"]["coordinates"]
        assert len(coords) == len(vertices) and all(same_xy(p, v) for p, v in zip(coords, vertices))
        assert feature["properties"] == {**STYLE, "entity_type": "POLYLINE", "handle": feature["id"],
                                         "is_closed": False}


def test_text_drawings_hold_an_mtext(reader):
    results, dxf = with_dxf_record(reader, "Text")
    assert dxf.type == "MTEXT"
    for year, features in results.items():
        feature = only_feature(features)
        assert feature["geometry"]["type"] == "Point"
        assert same_xy(feature["geometry"]["coordinates"], dxf.point(10))
        props = feature["properties"]
        assert props["text"] == dxf.text(1) and "text_raw" not in props
        assert close(props["text_height"], dxf.real(40)) and close(props["text_width"], dxf.real(41))
        assert props["text_direction"] == "by-style" and dxf.integer(72) == 5
        assert "text_attachment" not in props and dxf.integer(71) == 1
        assert props["text_rotation_deg"] == 0.0 and props["text_style"] == "Standard"
        if year == "2018":  # one column as wide as the text
            assert props["text_columns"]["type"] == "dynamic" and props["text_columns"]["count"] == 1
            assert close(props["text_columns"]["width"], dxf.real(41))
        else:
            assert "text_columns" not in props


def test_ellipse(reader):
    results, dxf = with_dxf_record(reader, "Ellipse")
    polygons, _ = one_entity(reader, "Ellipse", polygonize_closed=True)
    for year, features in results.items():
        feature = only_feature(features)
        coords = feature["geometry"]["coordinates"]
        assert feature["geometry"]["type"] == "LineString"
        assert len(coords) == 36 and coords[0] == coords[-1]  # 35 segments
        assert all(on_ellipse(dxf, p) for p in coords)
        assert feature["properties"] == {**STYLE, "entity_type": "ELLIPSE", "handle": feature["id"],
                                         "is_closed": True, "approximated": True, "warnings": [CHORD_NOTE]}
        polygon = only_feature(polygons[year])
        assert polygon["geometry"]["type"] == "Polygon"
        shape = shapely_geometry.shape(polygon["geometry"])
        assert shape.is_valid and shape.exterior.is_ccw


def test_spline_drawings_draw_the_curve_through_their_fit_points(reader):
    # The three fit points every year's drawing stores, without end tangents.
    fit = [(28.059004438447758, 8.8067727938854929), (40.061307404728069, 6.2214940505012777),
           (26.258659060783401, 6.5212365245674775)]
    results, _ = one_entity(reader, "Spline")
    for features in results.values():
        feature = only_feature(features)
        assert feature["geometry"]["type"] == "LineString"
        assert passes_through(feature["geometry"]["coordinates"], fit)
        assert len(feature["geometry"]["coordinates"]) == 33
        assert feature["properties"]["approximated"] is True
        assert feature["properties"]["warnings"] == [
            "spline tessellated at 32 segments to meet chord tolerance 0.05 drawing units"]


def test_multiline_drawings_draw_two_open_elements(reader):
    results, _ = one_entity(reader, "Multiline")
    for features in results.values():
        feature = only_feature(features)
        lines = feature["geometry"]["coordinates"]
        assert feature["geometry"]["type"] == "MultiLineString" and len(lines) == 2
        assert all(len(line) == 6 and line[0] != line[-1] for line in lines)
        assert shapely_geometry.shape(feature["geometry"]).is_valid
        assert feature["properties"] == {**STYLE, "entity_type": "MLINE", "handle": feature["id"], "is_closed": False,
                                         "mline_style": "STANDARD", "mline_elements": 2}


def test_leader_drawings_draw_their_multileader(reader):
    for year in YEARS:
        features = features_by_id(tolvane.convert_file(reader / "dwg" / "entities" / year / "Leader.dwg"))
        feature = features["0x732"]
        assert feature["geometry"]["type"] == "MultiLineString"
        (line,) = feature["geometry"]["coordinates"]
        expected = [(20.358158, 13.738008), (18.210369, 14.543109), (17.850369, 14.543109)]
        assert len(line) == 3 and all(math.dist(p, q) < 1e-6 for p, q in zip(line, expected))
        assert shapely_geometry.shape(feature["geometry"]).is_valid
        props = feature["properties"]
        assert props["entity_type"] == "MULTILEADER" and props["leader_lines"] == 1 and props["is_closed"] is False
        assert props["text"] == props["text_raw"] == "LEADER"
        assert props["warnings"] == [LEADER_NOTE]


def test_helix_drawings_report_the_helix(reader):
    for year in YEARS:
        result = tolvane.convert_file(reader / "dwg" / "entities" / year / "Helix.dwg")
        assert result["converted"] == []
        assert [(e["entity_type"], e["reason"], e["sample_handles"]) for e in result["skipped"]] == [
            ("HELIX", "entity type is not converted by the native backend yet", ["0x1BF"])]


# ---- Solids, faces, ellipses and splines of the example drawings ----------------------------

EXAMPLES = [p for p in with_dxf("versions") if p is None or p.name.startswith("example_")]


@pytest.mark.parametrize("path", EXAMPLES, ids=file_id)
def test_example_drawing_tallies(reader, path):
    result = tolvane.convert_file(path)
    converted = {e["entity_type"]: e["count"] for e in result["converted"]}
    # example_r13 places one more SOLID through the block *X0; the arrowheads of the dimensions
    # are 14 SOLIDs of their blocks.
    solids = (2 if path.name == "example_r13.dwg" else 1) + 14
    assert {k: converted.get(k) for k in ("SOLID", "3DFACE", "ELLIPSE", "SPLINE")} == {
        "SOLID": solids, "3DFACE": 2, "ELLIPSE": 1, "SPLINE": 2}
    for entry in result["skipped"] + result["failed"]:
        assert entry["entity_type"] not in ("SOLID", "3DFACE", "ELLIPSE", "SPLINE"), entry


# The properties every feature may carry beside its own.
COMMON = {"entity_type", "handle", "layer", "space", "block_path", "color", "color_index", "color_rgb", "linetype",
          "lineweight_mm"}


@pytest.mark.parametrize("path", [p for p in EXAMPLES if p is None or p.name != "example_r13.dwg"], ids=file_id)
def test_example_hatch(reader, path):
    # Six line edges with the pattern ANGLE (the R13 save has no hatch): one counter-clockwise ring
    # through the DXF's edge starts, in their order.
    result = tolvane.convert_file(path)
    hatch = features_by_id(result)["0x24F"]
    records = {r.handle: r for r in dxf_export.model_space(dxf_export.beside(path))}
    assert hatch["geometry"]["type"] == "Polygon"
    (ring,) = hatch["geometry"]["coordinates"]
    starts = hatch_edge_starts(records[0x24F])
    assert len(starts) == 6 and len(ring) == 7 and ring[0] == ring[-1]
    assert all(same_xy(p, q) for p, q in zip(ring, starts))
    assert same_xy(ring[0], (1403.271282119223, 1189.00937966363))
    shape = shapely_geometry.shape(hatch["geometry"])
    assert shape.is_valid and shape.exterior.is_ccw
    own = {k: v for k, v in hatch["properties"].items() if k not in COMMON}
    assert own == {"is_closed": True, "hatch_pattern": "ANGLE", "hatch_solid": False}
    assert hatch["properties"]["entity_type"] == "HATCH"
    assert [(e["entity_type"], e["count"]) for e in result["converted"] if e["entity_type"] == "HATCH"] == [("HATCH", 1)]
    assert not [e for e in result["skipped"] + result["failed"] if e["entity_type"] == "HATCH"]


@pytest.mark.parametrize("path", EXAMPLES, ids=file_id)
def test_example_solids_faces_ellipses_and_splines(reader, path):
    features = features_by_id(tolvane.convert_file(path))
    records = {r.handle: r for r in dxf_export.model_space(dxf_export.beside(path))}

    ellipse = features["0x170"]
    coords = ellipse["geometry"]["coordinates"]
    assert ellipse["geometry"]["type"] == "LineString" and len(coords) == 257 and coords[0] == coords[-1]
    assert all(on_ellipse(records[0x170], p) for p in coords)
    assert ellipse["properties"]["is_closed"] is True
    assert ellipse["properties"]["warnings"] == ["arc tessellation capped at 256 segments; chord tolerance not met",
                                                 CHORD_NOTE]

    # The SOLID's 1-2-4-3 ring crosses itself: two triangles meeting where its edges cross.
    solid = features["0x4EF"]
    assert solid["geometry"]["type"] == "MultiPolygon"
    shape = shapely_geometry.shape(solid["geometry"])
    expected = make_valid(shapely_geometry.Polygon(outline(records[0x4EF], (0, 1, 3, 2))))
    assert shape.is_valid and shape.symmetric_difference(expected).area <= 1e-9 * expected.area
    rings = [p[0] for p in solid["geometry"]["coordinates"]]
    first, second = (shapely_geometry.Polygon(r) for r in rings)
    assert first.exterior.is_ccw and second.exterior.is_ccw
    assert any(same_xy(p, outline(records[0x4EF], (0,))[0]) for p in rings[0])  # corner 1's triangle first
    meeting = first.intersection(second)
    assert meeting.geom_type == "Point" and abs(meeting.x - 9124.376) < 1e-3 and abs(meeting.y - 4055.622) < 1e-3

    face = features["0x2D6"]
    assert face["geometry"]["type"] == "Polygon"
    ring = face["geometry"]["coordinates"][0]
    assert len(ring) == 5 and shapely_geometry.Polygon(ring).exterior.is_ccw
    assert "warnings" not in face["properties"]

    # Corner 4 repeats corner 1 and every corner stands at z 1.
    face = features["0x2D7"]
    ring = face["geometry"]["coordinates"][0]
    assert len(ring) == 4 and shapely_geometry.Polygon(ring).exterior.is_ccw
    assert face["properties"]["warnings"] == ["non-zero z coordinates dropped (output is 2D)"]

    # The curves through the fit points, sampled knot span by knot span, so every fit point is a
    # vertex. Both are too long for the chord tolerance within 256 segments, which go to the spans
    # that miss it most (0x894 has one span that meets it at 32). 0x894 has the fit tolerance 1,
    # within which the CAD program's curve may stand off its fit points.
    fitted = ("spline drawn through its fit points; the CAD program only approximates them within the fit tolerance "
              "of 1 drawing units")
    for handle, count, segments, notes in ((0x16E, 6, 256, []), (0x894, 5, 224, [fitted])):
        spline = features[hex_id(handle)]
        coords = spline["geometry"]["coordinates"]
        fit = fit_points(records[handle])
        assert len(fit) == count and len(coords) == segments + 1
        assert passes_through(coords, fit)
        assert all(any(same_xy(c, p) for c in coords) for p in fit)
        assert spline["properties"]["approximated"] is True
        assert spline["properties"]["warnings"] == notes + [
            f"spline tessellation capped at {segments} segments; chord tolerance not met"]


@pytest.mark.parametrize("path", EXAMPLES, ids=file_id)
def test_example_multiline_multileader_and_polyface_mesh(reader, path):
    result = tolvane.convert_file(path)
    features = features_by_id(result)
    converted = {e["entity_type"]: e["count"] for e in result["converted"]}
    # example_r13 draws eleven more POLYLINEs through its blocks and holds no multileader.
    r13 = path.name == "example_r13.dwg"
    assert converted.get("MLINE") == 1 and converted.get("MULTILEADER") == (None if r13 else 1)
    assert converted.get("POLYLINE") == (13 if r13 else 2)
    for entry in result["skipped"] + result["failed"]:
        assert entry["entity_type"] not in ("MLINE", "MULTILEADER", "POLYLINE"), entry

    mline = features["0x75C"]
    assert mline["geometry"]["type"] == "MultiLineString"
    assert [len(line) for line in mline["geometry"]["coordinates"]] == [5, 5]
    assert all(line[0] == line[-1] for line in mline["geometry"]["coordinates"])
    assert shapely_geometry.shape(mline["geometry"]).is_valid
    props = mline["properties"]
    assert (props["entity_type"], props["is_closed"], props["mline_style"], props["mline_elements"]) == (
        "MLINE", True, "STANDARD", 2)  # the name of its MLINESTYLE, as the DXF's group 2
    assert "warnings" not in props

    if not r13:
        leader = features["0x640"]
        assert leader["geometry"]["type"] == "MultiLineString"
        (line,) = leader["geometry"]["coordinates"]
        expected = [(-2577.704249, 142.428505), (-2239.488441, 607.218382), (-2239.128441, 607.218382)]
        assert len(line) == 3 and all(math.dist(p, q) < 1e-6 for p, q in zip(line, expected))
        assert shapely_geometry.shape(leader["geometry"]).is_valid
        props = leader["properties"]
        assert (props["entity_type"], props["is_closed"], props["leader_lines"]) == ("MULTILEADER", False, 1)
        assert props["text"] == "xx\nxx" and props["text_raw"] == "xx\\P\\pxt1;xx"
        assert props["warnings"] == [LEADER_NOTE]

    # Six vertices; faces (2,0,0,0) and (3,4,0,0) have too few corners, (1,5,4,3) is drawn.
    mesh = features["0x4E4"]
    assert mesh["geometry"]["type"] == "MultiPolygon" and len(mesh["geometry"]["coordinates"]) == 1
    shape = shapely_geometry.shape(mesh["geometry"])
    assert shape.is_valid and shape.geoms[0].exterior.is_ccw
    props = mesh["properties"]
    assert (props["entity_type"], props["is_closed"], props["face_count"]) == ("POLYLINE", True, 1)
    assert props["warnings"] == ["2 mesh faces collapsed to fewer than three distinct XY corners and were dropped"]


# ---- Dimension pictures, leaders and tolerances ---------------------------------------------

# The ten dimensions of the example drawings: their pictures are the content of their blocks.
DIMENSIONS = [0x37E, 0x399, 0x420, 0x430, 0x43B, 0x453, 0x467, 0x47F, 0x497, 0x4AF]
DIMENSION_TYPES = {"DIMENSION_ALIGNED", "DIMENSION_LINEAR", "DIMENSION_RADIUS", "DIMENSION_DIAMETER",
                   "DIMENSION_ANGULAR_2LINE", "DIMENSION_ANGULAR_3POINT", "DIMENSION_ORDINATE", "ARC_DIMENSION",
                   "LARGE_RADIAL_DIMENSION"}
NOT_CONVERTED = "entity type is not converted by the native backend yet"


def dimension_pictures(result):
    """{id: feature} of what the example drawings' dimension blocks draw."""
    return {i: f for i, f in features_by_id(result).items()
            if "/" in i and int(i.split("/")[0], 16) in DIMENSIONS}


def expect_in_place(record, feature):
    """A block entity drawn where the DXF block states it: the dimension blocks are placed as
    they are (no clone insertion point, base point at the origin)."""
    coords = feature["geometry"]["coordinates"]
    props = feature["properties"]
    assert props["entity_type"] == record.type
    if record.type == "POINT":
        assert same_xy(coords, record.point(10))
    elif record.type == "LINE":
        assert same_xy(coords[0], record.point(10)) and same_xy(coords[-1], record.point(11))
    elif record.type == "ARC":
        centre, radius = record.point(10), record.real(40)
        assert all(close(math.dist(p, centre[:2]), radius) for p in coords)
        a, b = math.radians(record.real(50)), math.radians(record.real(51))
        assert same_xy(coords[0], (centre[0] + radius * math.cos(a), centre[1] + radius * math.sin(a)))
        assert same_xy(coords[-1], (centre[0] + radius * math.cos(b), centre[1] + radius * math.sin(b)))
    elif record.type == "MTEXT":
        assert same_xy(coords, record.point(10))
        # From R2007 the DXF writes characters beyond ASCII as \U+XXXX, and so do the 2007 to 2013
        # saves of the drawing itself.
        def unescaped(text):
            return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)

        contents = "".join(v for c, v in record.pairs if c == 3) + record.text(1, "")
        assert unescaped(props.get("text_raw", props["text"])) == unescaped(contents)
    elif record.type == "SOLID":
        expected = make_valid(shapely_geometry.Polygon(outline(record, (0, 1, 3, 2))))
        assert shapely_geometry.shape(feature["geometry"]).symmetric_difference(expected).area <= 1e-9 * expected.area
    else:
        raise AssertionError(f"no check for {record.type}")


@pytest.mark.parametrize("path", EXAMPLES, ids=file_id)
def test_dimension_pictures_are_their_dxf_blocks(reader, path):
    pictures = dimension_pictures(tolvane.convert_file(path))
    blocks = dxf_blocks(dxf_export.beside(path))
    compared = set()
    for dimension in dxf_export.model_space(dxf_export.beside(path)):
        if dimension.type not in ("DIMENSION", "ARC_DIMENSION"):
            continue
        base, content = blocks[dimension.text(2)]
        assert base == (0.0, 0.0, 0.0)
        for record in content:
            feature_id = f"{hex_id(dimension.handle)}/{hex_id(record.handle)}"
            expect_in_place(record, pictures[feature_id])
            compared.add(feature_id)
    # R13 and R14 DXF export the arc dimension as an INSERT of a block of their own; the years
    # are compared with each other below.
    exported_as_insert = {i for i in pictures if i.startswith("0x399/")} if path.name in (
        "example_r13.dwg", "example_r14.dwg") else set()
    assert compared == set(pictures) - exported_as_insert
    assert pictures["0x37E/0x388"]["properties"]["text"] == "1504,68"


@pytest.mark.parametrize("path", EXAMPLES, ids=file_id)
def test_example_dimension_tallies(reader, path):
    result = tolvane.convert_file(path)
    drawn_types = [f["properties"]["entity_type"] for f in dimension_pictures(result).values()]
    assert {t: drawn_types.count(t) for t in set(drawn_types)} == {"LINE": 24, "ARC": 3, "MTEXT": 10, "POINT": 33,
                                                                    "SOLID": 14}
    # A dimension whose block is drawn has no outcome of its own.
    assert not DIMENSION_TYPES & {e["entity_type"] for e in result["converted"] + result["skipped"] + result["failed"]}
    unknown = {s for e in result["skipped"] if e["entity_type"] == "UNKNOWN" for s in e["sample_handles"]}
    assert not unknown & {hex_id(h) for h in DIMENSIONS + [0x4F1]}
    skipped = {(e["entity_type"], e["reason"]): e["sample_handles"] for e in result["skipped"]}
    assert skipped[("TOLERANCE", NOT_CONVERTED)] == ["0x4F1"]


def test_dimension_pictures_agree_across_years(reader):
    def by_dimension(path):
        """[(dimension, geometry)] in drawing order (example_r14 holds one block's entities under
        other handles)."""
        return [(i.split("/")[0], f["geometry"]) for i, f in dimension_pictures(tolvane.convert_file(path)).items()]

    pictures = {path.name: by_dimension(path) for path in EXAMPLES}
    first = pictures["example_2000.dwg"]
    for name, features in pictures.items():
        assert [d for d, _ in features] == [d for d, _ in first], name
        for (dimension, geometry), (_, expected) in zip(features, first):
            assert geometry["type"] == expected["type"]
            assert same_values(flatten(geometry["coordinates"]), flatten(expected["coordinates"])), (name, dimension)


def test_leaders_and_tolerances_are_not_converted(reader):
    for year in YEARS:
        result = tolvane.convert_file(reader / "dwg" / "entities" / year / "Leader.dwg")
        skipped = {e["entity_type"]: sorted(e["sample_handles"]) for e in result["skipped"]
                   if e["entity_type"] in ("LEADER", "TOLERANCE") and e["reason"] == NOT_CONVERTED}
        expected = {"LEADER": ["0x72E", "0x9DD"], "TOLERANCE": ["0x9DE"]} if year == "2010" else {"LEADER": ["0x72E"]}
        assert skipped == expected, year
        unknown = {s for e in result["skipped"] if e["entity_type"] == "UNKNOWN" for s in e["sample_handles"]}
        assert not unknown & {"0x72E", "0x9DD", "0x9DE"}
        assert "0x731" in features_by_id(result)  # the leader's text is drawn on its own
