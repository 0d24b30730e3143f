"""Conversions of the real drawings in the fixtures folder. They need the DWG reader and skip
(with that reason) while the module is built without it."""

import hashlib
import json
import math

import pytest

import tolvane
from conftest import dwg_files, file_id

shapely_geometry = pytest.importorskip("shapely.geometry")

RESULT_KEYS = ["geojson", "feature_count", "model_space_entities", "converted", "skipped", "failed",
               "warnings", "bbox", "source_sha256"]
OUTCOME_KEYS = ["entity_type", "reason", "count", "sample_handles"]


def positions(geometry):
    kind, coords = geometry["type"], geometry["coordinates"]
    if kind == "Point":
        return [coords]
    if kind == "LineString":
        return coords
    if kind in ("MultiLineString", "Polygon"):
        return [p for part in coords for p in part]
    return [p for polygon in coords for ring in polygon for p in ring]


def check_result(result, data):
    assert list(result) == RESULT_KEYS
    collection = json.loads(result["geojson"])
    assert list(collection) == ["type", "features", "tolvane"]
    assert collection["tolvane"] == {
        "coordinate_status": "local-unreferenced",
        "note": "coordinates are raw drawing units; no geographic CRS was established",
        "source_sha256": result["source_sha256"],
    }
    assert result["source_sha256"] == hashlib.sha256(data).hexdigest()
    features = collection["features"]
    assert result["feature_count"] == len(features)
    for entry in result["skipped"] + result["failed"]:
        assert list(entry) == OUTCOME_KEYS
        assert 1 <= len(entry["sample_handles"]) <= 10
        assert entry["count"] >= len(entry["sample_handles"])
    converted = sum(entry["count"] for entry in result["converted"])
    assert converted == len(features)

    ids = set()
    everything = []
    for feature in features:
        assert feature["type"] == "Feature"
        assert isinstance(feature["id"], str) and feature["id"] not in ids
        ids.add(feature["id"])
        props = feature["properties"]
        assert props["space"] == "model"
        assert props["handle"].startswith("0x")
        pts = positions(feature["geometry"])
        assert all(len(p) == 2 and all(math.isfinite(c) for c in p) for p in pts)
        everything += pts
        shape = shapely_geometry.shape(feature["geometry"])
        assert shape.is_valid, feature["id"]
    if everything:
        xs = [p[0] for p in everything]
        ys = [p[1] for p in everything]
        assert result["bbox"] == (min(xs), min(ys), max(xs), max(ys))
    else:
        assert result["bbox"] is None
    return collection


@pytest.mark.parametrize("path", dwg_files("versions"), ids=file_id)
def test_every_version_converts(reader, path):
    data = path.read_bytes()
    result = tolvane.convert(data)
    check_result(result, data)
    assert result["model_space_entities"] > 0
    assert result == tolvane.convert_file(path)


@pytest.mark.parametrize("path", dwg_files("entities"), ids=file_id)
def test_entity_drawings_convert(reader, path):
    data = path.read_bytes()
    for polygonize in (False, True):
        check_result(tolvane.convert(data, polygonize_closed=polygonize), data)


@pytest.mark.parametrize("name, entity_type", [("Line.dwg", "LINE"), ("Arc.dwg", "ARC"),
                                                ("circle.dwg", "CIRCLE"), ("Point.dwg", "POINT")])
def test_entity_drawings_hold_their_kind(reader, name, entity_type):
    for path in sorted((reader / "dwg" / "entities").rglob(name)):
        converted = {e["entity_type"]: e["count"] for e in tolvane.convert_file(path)["converted"]}
        assert converted.get(entity_type, 0) >= 1, path


def test_circles_become_valid_polygons(reader):
    for path in sorted((reader / "dwg" / "entities").rglob("circle.dwg")):
        collection = json.loads(tolvane.convert_file(path, polygonize_closed=True)["geojson"])
        circles = [f for f in collection["features"] if f["properties"]["entity_type"] == "CIRCLE"]
        assert circles, path
        for feature in circles:
            assert feature["geometry"]["type"] == "Polygon"
            assert shapely_geometry.shape(feature["geometry"]).is_valid


def test_coarser_tolerance_gives_fewer_positions(reader):
    path = next(iter(sorted((reader / "dwg" / "entities").rglob("circle.dwg"))))
    fine = json.loads(tolvane.convert_file(path, curve_tolerance=0.001)["geojson"])
    coarse = json.loads(tolvane.convert_file(path, curve_tolerance=1e9)["geojson"])
    count = lambda c: sum(len(positions(f["geometry"])) for f in c["features"])  # noqa: E731
    assert count(coarse) <= count(fine)


@pytest.mark.parametrize("path", dwg_files("versions"), ids=file_id)
def test_tables_are_skipped_under_their_own_type(reader, path):
    # The example drawings hold one table; the converter does not draw tables.
    result = tolvane.convert_file(path)
    tables = [e for e in result["skipped"] if e["entity_type"] == "ACAD_TABLE"]
    expected = [{"entity_type": "ACAD_TABLE", "reason": "entity type is not converted by the native backend yet",
                 "count": 1, "sample_handles": ["0x4F2"]}]
    assert tables == (expected if path.name.startswith("example_") else [])
    unknown = [h for e in result["skipped"] if e["entity_type"] == "UNKNOWN" for h in e["sample_handles"]]
    assert "0x4F2" not in unknown


@pytest.mark.parametrize("path", dwg_files("unsupported"), ids=file_id)
def test_unsupported_versions_are_refused(reader, path):
    tag = path.read_bytes()[:6].decode("ascii")
    with pytest.raises(ValueError) as info:
        tolvane.convert_file(path)
    assert str(info.value) == (f"native backend cannot parse the drawing: strict error: Unsupported CAD version: {tag}; "
                               "a failsafe re-read recovered no drawing content")


@pytest.mark.parametrize("name", ["example_r13.dwg", "example_r14.dwg", "v_r14.dwg"])
def test_r13_r14_drawings_state_no_line_weight(reader, name):
    # Line weights came with R2000: the entities of older drawings follow their layers, whose
    # weight is the default, so no feature states one (as for the same drawing saved as 2000).
    collection = json.loads(tolvane.convert_file(reader / "dwg" / "versions" / name)["geojson"])
    assert collection["features"]
    assert not [f["id"] for f in collection["features"] if "lineweight_mm" in f["properties"]]


@pytest.mark.parametrize("path", [p for p in dwg_files("versions") if p is None or p.name.startswith("example_")],
                         ids=file_id)
def test_modeler_entities_are_skipped_as_not_evaluated(reader, path):
    # The example drawings hold one 3DSOLID and two REGIONs in model space, read as such (no
    # longer as unknown entities) and skipped: their ACIS models are not evaluated.
    result = tolvane.convert_file(path)
    reason = "ACIS modeller geometry (SAT/SAB stream) is not evaluated"
    skipped = {(e["entity_type"], e["reason"]): e for e in result["skipped"]}
    assert skipped[("3DSOLID", reason)]["count"] == 1
    assert skipped[("3DSOLID", reason)]["sample_handles"] == ["0x2E1"]
    assert skipped[("REGION", reason)]["count"] == 2
    assert sorted(skipped[("REGION", reason)]["sample_handles"]) == ["0x176", "0x37D"]
    unknown = [h for e in result["skipped"] if e["entity_type"] == "UNKNOWN" for h in e["sample_handles"]]
    assert not {"0x176", "0x2E1", "0x37D"} & set(unknown)
