#!/usr/bin/env python3
"""Converts one DWG drawing to a GeoJSON file with the installed tolvane module.

usage: dwg2geojson.py DRAWING.dwg [OUTPUT.geojson] [--polygonize] [--tolerance T]
"""

import argparse
import pathlib
import sys

import tolvane


def main(argv=None):
    parser = argparse.ArgumentParser(description="Convert a DWG drawing to GeoJSON.")
    parser.add_argument("drawing", type=pathlib.Path)
    parser.add_argument("output", type=pathlib.Path, nargs="?")
    parser.add_argument("--polygonize", action="store_true", help="closed curves become polygons")
    parser.add_argument("--tolerance", type=float, default=None, help="chord tolerance in drawing units")
    args = parser.parse_args(argv)
    output = args.output or args.drawing.with_suffix(".geojson")

    try:
        result = tolvane.convert_file(args.drawing, polygonize_closed=args.polygonize,
                                      curve_tolerance=args.tolerance)
    except ValueError as error:
        print(f"{args.drawing}: {error}", file=sys.stderr)
        return 1
    output.write_text(result["geojson"], encoding="utf-8")

    print(f"{output}: {result['feature_count']} features from {result['model_space_entities']} "
          f"model-space entities")
    for entry in result["converted"]:
        print(f"  converted {entry['entity_type']}: {entry['count']}")
    for kind in ("skipped", "failed"):
        for entry in result[kind]:
            print(f"  {kind} {entry['entity_type']}: {entry['count']} ({entry['reason']})")
    for warning in result["warnings"]:
        print(f"  warning: {warning}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
