#!/usr/bin/env python3
"""Writes the reference looks shown in the interface, one per character type.

    python3 content/references/build_references.py

Each reference_T.json holds the three bodies (girl, boy, baby) of the display with T's shown; a
level's ReferencePath names the one of its character. Only the interface camera draws layer 5,
so every object of the three bodies is put on layer 5, not just their roots: a renderer left on
layer 0 would be drawn by the main camera into the world instead.

Run it again after build_characters.py changes the models' object trees.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)
UI_LAYER = 5
TYPES = ("Girl", "Boy", "Baby")


def object_paths(node, prefix=""):
    """Paths of every object below `node`, relative to it."""
    out = []
    for child in node.get("children", []):
        path = prefix + child["name"]
        out.append(path)
        out += object_paths(child, path + "/")
    return out


def body(t, shown):
    with open(os.path.join(CONTENT, "characters", t.lower() + ".json")) as f:
        model = json.load(f)
    return {"template": f"characters/{t.lower()}", "name": t, "active": shown, "layer": UI_LAYER,
            "set": {p + "/layer": UI_LAYER for p in object_paths(model)}}


def tweener(kind, prop, end, duration, ease):
    return {"type": kind, "enabled": False,
            "Steps": [{"Property": prop, "EndValue": end, "Duration": duration, "Ease": ease}]}


def reference(t):
    return {
        "//": f"The {t.lower()}'s reference look: written by build_references.py in this folder; edit that and run it again.",
        "name": "Reference",
        "layer": UI_LAYER,
        "components": [
            {"type": "ReferenceAdjustAnim", "enabled": False, "Steps": [
                {"Property": "Scale", "EndValue": [1.1, 1.1, 1.1], "Duration": 0.4, "Ease": "OutBack"},
                {"Property": "Scale", "EndValue": [1, 1, 1], "Duration": 0.3, "Ease": "InOutSine"}]},
            tweener("EndingTweener_MP", "LocalPositionX", [-80, 0, 0], 0.6, "InOutSine"),
            tweener("EndingTweener_SP", "LocalPositionY", [0, -40, 0], 0.6, "InOutSine"),
            {"type": "ReferenceManager", "ActivePlayer": t, "Girl": {"ref": "Girl"}, "Boy": {"ref": "Boy"},
             "Baby": {"ref": "Baby"}, "ReferenceAdjustAnim": {"ref": "."}, "EndingTweener_MP": {"ref": "."},
             "EndingTweener_SP": {"ref": "."}},
        ],
        "children": [body(b, b == t) for b in TYPES],
    }


def main():
    for t in TYPES:
        with open(os.path.join(HERE, f"reference_{t.lower()}.json"), "w") as f:
            json.dump(reference(t), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
