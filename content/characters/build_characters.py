#!/usr/bin/env python3
"""Writes the three dressable character models (girl, boy, baby) and their data.

    python3 content/characters/build_characters.py

For each character type T it writes, under content/characters/:
  T.json                the model template: the doll rig with the body-part pivots, the body
                        variants, the face, the catalogue items, the effects and the components
                        (Animator, BodyManager, WearableManager, WearableManagerImproved)
  T/wardrobe.json       the DollMeshLibrary every mesh of the model comes from ("doll:" paths)
  T/Slot_1.json, T/Slot_2.json   the two saved-outfit records (the default outfits of the slots)
  T/holders/<Item>.json the MeshDataHolder of every item (the look of pickups; girls and boys also
                        wear the holder's mesh, a baby keeps its own authored items)

The rig follows docs/animation.md: bone names, rest pose standing straight, facing +z, left -x.
Every mesh of a type is skinned to the same bone list (BONES below) in the same order, so a mesh
swapped in from a pickup binds to the item's captured bones unchanged.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from content_json import encode  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

# ---- the rig ---------------------------------------------------------------------------------

# The bones meshes are skinned to, in library order.
BONES = ["Hips", "Spine", "Chest", "Neck", "Head",
         "LeftShoulder", "LeftArm", "LeftForearm", "LeftHand",
         "RightShoulder", "RightArm", "RightForearm", "RightHand",
         "LeftLeg", "LeftShin", "LeftFoot", "RightLeg", "RightShin", "RightFoot"]


def rig(hips, spine, chest, neck, head, shoulder, arm, forearm, hand, leg, shin, foot):
    """Parent and local position of every rig object. The arm roots are pivots between the
    shoulders and the arms: the shoulder gate scales them apart from the shoulders."""
    r = {
        "Hips": (None, (0, hips, 0)),
        "Spine": ("Hips", (0, spine, 0)),
        "Chest": ("Spine", (0, chest, 0)),
        "Neck": ("Chest", (0, neck, 0)),
        "Head": ("Neck", (0, head, 0)),
    }
    for side, sx in (("Left", -1), ("Right", 1)):
        r[side + "Shoulder"] = ("Chest", (sx * shoulder[0], shoulder[1], 0))
        r[side + "ArmRoot"] = (side + "Shoulder", (0, 0, 0))
        r[side + "Arm"] = (side + "ArmRoot", (sx * arm[0], arm[1], 0))
        r[side + "Forearm"] = (side + "Arm", (0, -forearm, 0))
        r[side + "Hand"] = (side + "Forearm", (0, -hand, 0))
        r[side + "Leg"] = ("Hips", (sx * leg[0], leg[1], 0))
        r[side + "Shin"] = (side + "Leg", (0, -shin, 0))
        r[side + "Foot"] = (side + "Shin", (0, -foot, 0))
    return r


RIGS = {
    "girl": rig(0.95, 0.08, 0.20, 0.20, 0.08, (0.14, 0.15), (0.06, -0.02), 0.25, 0.22, (0.09, -0.05), 0.42, 0.42),
    "boy": rig(0.95, 0.08, 0.21, 0.20, 0.08, (0.16, 0.15), (0.06, -0.02), 0.25, 0.22, (0.10, -0.05), 0.42, 0.42),
    "baby": rig(0.50, 0.05, 0.14, 0.14, 0.04, (0.10, 0.10), (0.04, -0.01), 0.14, 0.12, (0.07, -0.03), 0.22, 0.22),
}


def path_of(r, bone):
    parts = []
    while bone:
        parts.append(bone)
        bone = r[bone][0]
    return "/".join(reversed(parts))


def model_pos(r, bone):
    x = y = z = 0.0
    while bone:
        p = r[bone][1]
        x, y, z = x + p[0], y + p[1], z + p[2]
        bone = r[bone][0]
    return [round(x, 4), round(y, 4), round(z, 4)]


# ---- mesh parts --------------------------------------------------------------------------------

def part(bone, recipe, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
    p = {"bone": bone, "recipe": recipe}
    if any(pos):
        p["position"] = [round(v, 4) for v in pos]
    if any(rot):
        p["rotation"] = list(rot)
    if tuple(scale) != (1, 1, 1):
        p["scale"] = [round(v, 4) for v in scale]
    return p


SPHERE = "mesh:sphere?radius=0.5&segments=16&rings=10"


def ball(bone, size, pos=(0, 0, 0), rot=(0, 0, 0)):
    """An ellipsoid of the given diameters."""
    if not isinstance(size, (list, tuple)):
        size = (size, size, size)
    return part(bone, SPHERE, pos, rot, size)


def capsule(bone, radius, height, pos=(0, 0, 0), rot=(0, 0, 0)):
    return part(bone, f"mesh:capsule?radius={radius}&height={height}&segments=12&rings=4", pos, rot)


def cylinder(bone, radius, height, pos=(0, 0, 0), rot=(0, 0, 0)):
    return part(bone, f"mesh:cylinder?radius={radius}&height={height}&segments=16", pos, rot)


def cone(bone, height, bottom, top, pos=(0, 0, 0), rot=(0, 0, 0)):
    return part(bone, f"mesh:cone?height={height}&bottom={bottom}&top={top}&segments=20", pos, rot)


def box(bone, x, y, z, pos=(0, 0, 0), rot=(0, 0, 0)):
    return part(bone, f"mesh:box?x={x}&y={y}&z={z}", pos, rot)


def torus(bone, radius, tube, pos=(0, 0, 0), rot=(0, 0, 0)):
    return part(bone, f"mesh:torus?radius={radius}&tube={tube}&segments=20&sides=8", pos, rot)


def both(fn):
    """The parts `fn(side, sx)` gives for the left and the right side."""
    return fn("Left", -1) + fn("Right", 1)


class Body:
    """Proportions of one character type, for skin and clothes alike."""

    def __init__(self, k, limb, torso, head_r, leg_r, baby=False):
        self.k = k            # overall size
        self.limb = limb      # arm radius
        self.torso = torso    # torso half width
        self.head_r = head_r
        self.leg_r = leg_r
        self.baby = baby

    # -- skin pieces, by name --
    def skin(self, name):
        k, t = self.k, self.torso
        if name == "pelvis":
            return [ball("Hips", (2 * t, 0.2 * k, 1.4 * t))]
        if name == "belly":
            return [ball("Spine", (1.75 * t, 0.3 * k, 1.3 * t), (0, 0.1 * k, 0))]
        if name == "chest":
            return [ball("Chest", (2 * t, 0.3 * k, 1.35 * t), (0, 0.06 * k, 0))]
        if name == "neck":
            return [cylinder("Neck", round(0.045 * k, 3), round(0.14 * k, 3), (0, 0.03 * k, 0))]
        if name == "shoulders":
            return both(lambda s, sx: [ball(s + "Shoulder", 0.11 * k, (sx * 0.02 * k, 0, 0))])
        if name == "upperarms":
            return both(lambda s, sx: [capsule(s + "Arm", self.limb, round(0.27 * k, 3), (0, -0.12 * k, 0))])
        if name == "forearms":
            return both(lambda s, sx: [capsule(s + "Forearm", round(self.limb * 0.88, 3), round(0.24 * k, 3),
                                               (0, -0.11 * k, 0))])
        if name == "hands":
            return both(lambda s, sx: [ball(s + "Hand", (0.08 * k, 0.1 * k, 0.06 * k), (0, -0.04 * k, 0))])
        if name == "thighs":
            return both(lambda s, sx: [capsule(s + "Leg", self.leg_r, round(0.46 * k, 3), (0, -0.2 * k, 0))])
        if name == "shins":
            return both(lambda s, sx: [capsule(s + "Shin", round(self.leg_r * 0.78, 3), round(0.44 * k, 3),
                                               (0, -0.2 * k, 0))])
        if name == "feet":
            return both(lambda s, sx: [box(s + "Foot", round(0.08 * k, 3), round(0.06 * k, 3), round(0.16 * k, 3),
                                           (0, -0.02 * k, 0.04 * k))])
        raise KeyError(name)

    def skins(self, *names):
        out = []
        for n in names:
            out += self.skin(n)
        return out

    # -- clothing pieces --
    def torso_cover(self, grow=1.0):
        k, t = self.k, self.torso * grow
        return [ball("Chest", (2.2 * t, 0.34 * k, 1.55 * t), (0, 0.06 * k, 0)),
                ball("Spine", (2.0 * t, 0.33 * k, 1.5 * t), (0, 0.08 * k, 0))]

    def pelvis_cover(self, grow=1.0):
        k, t = self.k, self.torso * grow
        return [ball("Hips", (2.25 * t, 0.25 * k, 1.6 * t), (0, 0.01 * k, 0))]

    def shoulder_caps(self, size=0.14):
        k = self.k
        return both(lambda s, sx: [ball(s + "Shoulder", size * k, (sx * 0.02 * k, 0.005 * k, 0))])

    def short_sleeves(self, r=None):
        k = self.k
        r = r or round(self.limb + 0.014, 3)
        return self.shoulder_caps() + both(lambda s, sx: [capsule(s + "Arm", r, round(0.15 * k, 3), (0, -0.035 * k, 0))])

    def long_sleeves(self, grow=1.0):
        k = self.k
        r1, r2 = round((self.limb + 0.014) * grow, 3), round((self.limb * 0.88 + 0.013) * grow, 3)
        return self.shoulder_caps(0.14 * grow) + both(lambda s, sx: [
            capsule(s + "Arm", r1, round(0.29 * k, 3), (0, -0.12 * k, 0)),
            capsule(s + "Forearm", r2, round(0.22 * k, 3), (0, -0.1 * k, 0))])

    def thigh_tubes(self, r=None, length=0.44):
        k = self.k
        r = r or round(self.leg_r + 0.02, 3)
        return both(lambda s, sx: [capsule(s + "Leg", r, round(length * k, 3), (0, -(length / 2 - 0.02) * k, 0))])

    def shin_tubes(self, length=0.44, r=None):
        k = self.k
        r = r or round(self.leg_r * 0.78 + 0.02, 3)
        return both(lambda s, sx: [capsule(s + "Shin", r, round(length * k, 3), (0, -(length / 2 - 0.02) * k, 0))])

    def skirt(self, length, flare, waist=None):
        k = self.k
        waist = waist or round(self.torso * 1.15, 3)
        h = round(length * k, 3)
        return [cone("Hips", h, round(flare * k, 3), waist, (0, 0.07 * k - h / 2, 0))]


BODIES = {
    "girl": Body(1.0, 0.042, 0.15, 0.17, 0.065),
    "boy": Body(1.0, 0.046, 0.16, 0.17, 0.07),
    "baby": Body(0.55, 0.038, 0.12, 0.16, 0.05, baby=True),
}

# ---- colours -----------------------------------------------------------------------------------

SKIN = {"girl": "#FFDCC8FF", "boy": "#F2C7A5FF", "baby": "#FFE3D1FF"}
WHITE = "#FFFFFFFF"
CLOTH = "material:Cloth?color=#FFFFFFFF"
HAIR_MAT = "material:Hair?color=#FFFFFFFF"
SKIN_MAT = "material:Skin?color=#FFFFFFFF"

PALETTE = ["#F25C8AFF", "#4FA3E8FF", "#FFD45CFF", "#7ED67AFF", "#B07CE8FF", "#FF8A4CFF", "#3FC9C0FF",
           "#E84A4AFF", "#FFFFFFFF", "#3A3F5CFF", "#FFA8D0FF", "#9ED8FFFF"]
HAIR_COLOURS = ["#6B3E26FF", "#F2D16BFF", "#2A2326FF", "#C4512EFF", "#FF8FC4FF", "#9C6BE0FF"]


def colour(i):
    return PALETTE[i % len(PALETTE)]


# ---- catalogues ----------------------------------------------------------------------------------
# Each item: (name, ItemType or None, parts) or, for a girl's pair of shoes, (name, None, (left, right)).

def hair_items(t, b):
    h = b.head_r / 0.17  # head scale
    cap = lambda drop=0.0, r=0.185: [ball("Head", 2 * r * h, (0, (0.165 - drop) * h, -0.02 * h))]
    if t == "girl":
        return [
            ("Hair_1", None, cap() + [ball("Head", (0.4 * h, 0.22 * h, 0.34 * h), (0, 0.08 * h, -0.04 * h))]),
            ("Hair_2", None, cap() + [ball("Head", 0.08 * h, (0, 0.2 * h, -0.17 * h)),
                                      capsule("Head", 0.05, 0.3, (0, 0.02 * h, -0.22 * h), (15, 0, 0))]),
            ("Hair_3", None, cap() + [ball("Head", 0.14 * h, (-0.18 * h, 0.12 * h, -0.05 * h)),
                                      ball("Head", 0.14 * h, (0.18 * h, 0.12 * h, -0.05 * h)),
                                      capsule("Head", 0.045, 0.2, (-0.2 * h, -0.02 * h, -0.05 * h)),
                                      capsule("Head", 0.045, 0.2, (0.2 * h, -0.02 * h, -0.05 * h))]),
            ("Hair_4", None, cap() + [box("Head", 0.36, 0.55, 0.09, (0, -0.06 * h, -0.13 * h))]),
            ("Hair_5", None, cap() + [ball("Head", 0.18 * h, (0, 0.35 * h, -0.04 * h))]),
            ("Hair_6", None, cap(r=0.19) + [ball("Head", 0.12 * h, (x * h, y * h, z * h)) for x, y, z in
                                             [(-0.17, 0.2, -0.05), (0.17, 0.2, -0.05), (0, 0.32, -0.06),
                                              (-0.12, 0.28, -0.12), (0.12, 0.28, -0.12), (0, 0.16, -0.19)]]),
        ]
    if t == "boy":
        return [
            ("Hair_1", None, cap(drop=0.02, r=0.18)),
            ("Hair_2", None, cap(drop=0.02, r=0.18) + [cone("Head", 0.12, 0.05, 0.0, (x, 0.33, z), (rx, 0, rz))
                                                       for x, z, rx, rz in [(0, 0, 0, 0), (-0.08, -0.02, 0, 25),
                                                                            (0.08, -0.02, 0, -25), (0, -0.09, -25, 0)]]),
            ("Hair_3", None, cap(drop=0.02, r=0.18) + [box("Head", 0.26, 0.06, 0.12, (0.03, 0.29, 0.1), (0, 0, -10))]),
            ("Hair_4", None, cap(drop=0.06, r=0.178) + [box("Head", 0.06, 0.12, 0.34, (0, 0.33, -0.02))]),
            ("Hair_5", None, [ball("Head", 0.44, (0, 0.2, -0.03))]),
        ]
    return [
        ("Hair_1", None, [cone("Head", 0.08, 0.03, 0.0, (0, 0.3 * h, 0), (0, 0, 10))]),
        ("Hair_2", None, [torus("Head", 0.04, 0.015, (0, 0.3 * h, 0.02), (90, 0, 0))]),
        ("Hair_3", None, cap(drop=-0.01, r=0.19) + [ball("Head", 0.09, (0, 0.37 * h, -0.02))]),
    ]


def top_items(t, b):
    k = b.k
    if t == "baby":
        # A baby's top hides its whole upper body, so every baby top has long sleeves.
        return [
            ("Shirt_1", "Shirt", b.torso_cover() + b.long_sleeves()),
            ("Shirt_2", "Hoodie", b.torso_cover() + b.long_sleeves() +
             [ball("Chest", (0.2, 0.14, 0.12), (0, 0.17 * k + 0.04, -0.07))]),
            ("Shirt_3", "Shirt", b.torso_cover(1.05) + b.long_sleeves() +
             [torus("Chest", 0.07, 0.018, (0, 0.16 * k, 0))]),
            ("Shirt_4", "Hoodie", b.torso_cover() + b.long_sleeves(1.1) +
             [box("Chest", 0.14, 0.12, 0.03, (0, 0.04, 0.09))]),
        ]
    collar = [torus("Chest", 0.085, 0.025, (0, 0.19, 0.0))]
    hood = [ball("Chest", (0.26, 0.2, 0.16), (0, 0.25, -0.12))]
    pocket = [box("Spine", 0.18, 0.08, 0.03, (0, 0.05, 0.16))]
    buttons = [ball("Chest", 0.025, (0, y, 0.17)) for y in (0.12, 0.04, -0.04)] + [ball("Spine", 0.025, (0, 0.06, 0.16))]
    if t == "girl":
        return [
            ("Shirt_1", "Shirt", b.torso_cover() + b.short_sleeves()),
            ("Shirt_2", "Hoodie", b.torso_cover() + b.long_sleeves() + hood + pocket),
            ("Shirt_3", "Shirt", b.torso_cover() + b.shoulder_caps(0.12)),
            ("Shirt_4", "Hoodie", b.torso_cover() + b.long_sleeves() + [cylinder("Neck", 0.062, 0.1, (0, 0.03, 0))]),
            ("Shirt_5", "Shirt", b.torso_cover() + b.short_sleeves() + collar),
            ("Shirt_6", "Hoodie", b.torso_cover(1.15) + b.long_sleeves(1.25) + collar),
            ("Shirt_7", "Shirt", b.torso_cover() + b.shoulder_caps(0.15) +
             both(lambda s, sx: [ball(s + "Arm", 0.16, (0, -0.04, 0))]) + [ball("Chest", (0.1, 0.06, 0.05), (0, 0.16, 0.15))]),
            ("Shirt_8", "Hoodie", b.torso_cover() + b.long_sleeves() + buttons),
        ]
    return [
        ("Shirt_1", "Shirt", b.torso_cover() + b.short_sleeves()),
        ("Shirt_2", "Hoodie", b.torso_cover() + b.long_sleeves() + hood + pocket),
        ("Shirt_3", "Shirt", b.torso_cover() + b.short_sleeves() + collar),
        ("Shirt_4", "Shirt", b.torso_cover() + b.short_sleeves() + [box("Chest", 0.12, 0.14, 0.02, (0, 0.02, 0.17))]),
        ("Shirt_5", "Hoodie", b.torso_cover() + b.long_sleeves() + [cylinder("Neck", 0.064, 0.1, (0, 0.03, 0))]),
        ("Shirt_6", "Shirt", b.torso_cover() + b.short_sleeves() + collar + [box("Chest", 0.04, 0.22, 0.02, (0, 0.0, 0.175))]),
        ("Shirt_7", "Hoodie", b.torso_cover(1.15) + b.long_sleeves(1.25) + collar),
        ("Shirt_8", "Hoodie", b.torso_cover() + b.long_sleeves() + buttons),
    ]


GIRL_DRESS_STYLES = [
    # (skirt length, hem radius, sleeves, extra)
    (0.35, 0.30, "cap", "belt"), (0.50, 0.34, "short", None), (0.70, 0.40, "cap", "bow"), (0.45, 0.45, "long", None),
    (0.55, 0.30, "cap", "hem"), (0.85, 0.42, "short", "belt"), (0.40, 0.36, "cap", None), (0.60, 0.50, "long", "bow"),
    (0.30, 0.40, "short", "hem"), (0.75, 0.32, "cap", None), (0.50, 0.28, "long", "belt"), (0.65, 0.45, "cap", "hem"),
    (0.40, 0.48, "short", "bow"), (0.80, 0.36, "long", None), (0.45, 0.33, "cap", "belt"), (0.55, 0.42, "short", "hem"),
    (0.28, 0.46, "strapless", "tutu"), (0.70, 0.38, "long", "bow"), (0.35, 0.27, "cap", None), (0.60, 0.34, "short", "belt"),
    (0.50, 0.40, "cap", "bow"), (0.88, 0.58, "strapless", "gown"),
]


def dress_items(t, b):
    k = b.k
    out = []
    if t == "girl":
        styles = GIRL_DRESS_STYLES
    elif t == "boy":
        # One-piece outfits: overalls, tracksuit, hero suit, space suit, tuxedo, romper.
        return [
            ("Dress_1", None, b.torso_cover() + b.pelvis_cover() + b.thigh_tubes() + b.shin_tubes() + b.shoulder_caps(0.13) +
             [box("Chest", 0.2, 0.16, 0.04, (0, 0.02, 0.15))]),
            ("Dress_2", None, b.torso_cover() + b.long_sleeves() + b.pelvis_cover() + b.thigh_tubes() + b.shin_tubes() +
             [torus("Chest", 0.085, 0.025, (0, 0.19, 0))]),
            ("Dress_3", None, b.torso_cover(1.02) + b.long_sleeves() + b.pelvis_cover() + b.thigh_tubes() + b.shin_tubes() +
             [box("Chest", 0.42, 0.7, 0.02, (0, -0.2, -0.17), (8, 0, 0)), ball("Chest", 0.08, (0, 0.08, 0.16))]),
            ("Dress_4", None, b.torso_cover(1.25) + b.long_sleeves(1.35) + b.pelvis_cover(1.2) + b.thigh_tubes(0.11) +
             b.shin_tubes(r=0.1) + [box("Chest", 0.16, 0.12, 0.05, (0, 0.02, 0.2))]),
            ("Dress_5", None, b.torso_cover() + b.long_sleeves() + b.pelvis_cover() + b.thigh_tubes() + b.shin_tubes() +
             [box("Chest", 0.06, 0.05, 0.03, (0, 0.17, 0.16))] + [box("Spine", 0.36, 0.16, 0.3, (0, -0.02, 0))]),
            ("Dress_6", None, b.torso_cover() + b.short_sleeves() + b.pelvis_cover() + b.thigh_tubes(length=0.3)),
        ]
    else:
        return [
            ("Dress_1", None, b.torso_cover() + b.shoulder_caps(0.13) + b.skirt(0.3, 0.2)),
            ("Dress_2", None, b.torso_cover() + b.short_sleeves() + b.pelvis_cover() + b.thigh_tubes(length=0.3)),
            ("Dress_3", None, b.torso_cover() + b.long_sleeves() + b.pelvis_cover() + b.thigh_tubes() + b.shin_tubes() +
             both(lambda s, sx: [ball("Head", (0.06, 0.16, 0.04), (sx * 0.07, 0.36, -0.02))])),
        ]
    for i, (length, hem, sleeves, extra) in enumerate(styles, start=1):
        parts = []
        if sleeves == "strapless":
            # Bare shoulders: the bodice starts below them (the full-body variant shows the skin).
            parts += [ball("Chest", (0.33, 0.26, 0.23), (0, 0.0, 0)), ball("Spine", (0.3, 0.33, 0.225), (0, 0.08, 0))]
        else:
            parts += b.torso_cover()
            parts += {"cap": b.shoulder_caps(), "short": b.short_sleeves(), "long": b.long_sleeves()}[sleeves]
        parts += b.skirt(length, hem)
        if extra == "belt":
            parts.append(torus("Spine", 0.15, 0.02, (0, 0.0, 0)))
        elif extra == "bow":
            parts += [ball("Spine", (0.12, 0.08, 0.05), (0, 0.02, -0.17))]
        elif extra == "hem":
            h = round(length * k, 3)
            parts.append(torus("Hips", round(hem * k, 3), 0.025, (0, 0.07 * k - h, 0)))
        elif extra == "tutu":
            parts.append(torus("Hips", 0.3, 0.05, (0, -0.03, 0)))
        elif extra == "gown":
            parts += [torus("Hips", 0.3, 0.04, (0, -0.35, 0)), torus("Spine", 0.15, 0.025, (0, 0.0, 0))]
        out.append((f"Dress_{i}", None, parts))
    return out


def bottom_items(t, b):
    if t == "baby":
        # Every baby bottom but the nappy (6) hides the legs.
        full = b.pelvis_cover() + b.thigh_tubes() + b.shin_tubes()
        return [
            ("Pent_1", "Pent", full),
            ("Pent_2", "Pent", b.pelvis_cover(1.05) + b.thigh_tubes(0.075) + b.shin_tubes(r=0.065)),
            ("Pent_3", "Pent", full + [box("Spine", 0.16, 0.14, 0.03, (0, 0.0, 0.1))]),
            ("Pent_4", "Pent", full + both(lambda s, sx: [torus(s + "Shin", 0.05, 0.012, (0, -0.18, 0))])),
            ("Pent_5", "Skirt", full + b.skirt(0.3, 0.2)),
            ("Pent_6", "Pent", b.pelvis_cover(1.1)),
        ]
    pockets = both(lambda s, sx: [box(s + "Leg", 0.05, 0.08, 0.07, (sx * 0.09, -0.2, 0))])
    if t == "girl":
        return [
            ("Pent_1", "Skirt", b.pelvis_cover() + b.skirt(0.28, 0.26) + [torus("Hips", 0.17, 0.015, (0, 0.06, 0))]),
            ("Pent_2", "Pent", b.pelvis_cover() + b.thigh_tubes()),
            ("Pent_3", "Skirt", b.pelvis_cover() + b.skirt(0.45, 0.3)),
            ("Pent_4", "Pent", b.pelvis_cover(1.05) + b.thigh_tubes(0.095) + pockets),
            ("Pent_5", "Skirt", b.pelvis_cover() + b.skirt(0.2, 0.4) + [torus("Hips", 0.3, 0.04, (0, -0.02, 0))]),
            ("Pent_6", "Pent", b.pelvis_cover() + b.thigh_tubes() + b.shin_tubes(0.24)),
            ("Pent_7", "Skirt", b.pelvis_cover() + b.skirt(0.78, 0.32)),
            ("Pent_8", "Pent", b.pelvis_cover() + b.thigh_tubes() + b.shin_tubes()),
        ]
    return [
        ("Pent_1", "Pent", b.pelvis_cover() + b.thigh_tubes()),
        ("Pent_2", "Pent", b.pelvis_cover(1.05) + b.thigh_tubes(0.1) + pockets),
        ("Pent_3", "Skirt", b.pelvis_cover() + b.skirt(0.4, 0.27)),
        ("Pent_4", "Pent", b.pelvis_cover() + b.thigh_tubes(0.09) + both(lambda s, sx: [torus(s + "Shin", 0.07, 0.015, (0, 0.0, 0))])),
        ("Pent_5", "Pent", b.pelvis_cover() + b.thigh_tubes() + b.shin_tubes(0.24)),
        ("Pent_6", "Skirt", b.pelvis_cover() + b.skirt(0.7, 0.3)),
        ("Pent_7", "Pent", b.pelvis_cover() + b.thigh_tubes(0.1) + b.shin_tubes(0.3, 0.08)),
        ("Pent_8", "Pent", b.pelvis_cover() + b.thigh_tubes() + b.shin_tubes()),
    ]


def shoe_parts(style, side, k=1.0):
    f = side + "Foot"
    s = lambda v: round(v * k, 3)
    if style == 1:
        return [box(f, s(0.1), s(0.08), s(0.2), (0, -0.02 * k, 0.04 * k)), box(f, s(0.102), s(0.02), s(0.205), (0, -0.055 * k, 0.04 * k))]
    if style == 2:
        return [box(f, s(0.1), s(0.08), s(0.2), (0, -0.02 * k, 0.04 * k)),
                cylinder(side + "Shin", s(0.068), s(0.26), (0, -0.3 * k, 0))]
    if style == 3:
        return [ball(f, (0.1 * k, 0.06 * k, 0.2 * k), (0, -0.03 * k, 0.04 * k)), ball(f, 0.035 * k, (0, 0.0, 0.1 * k))]
    if style == 4:
        return [box(f, s(0.09), s(0.05), s(0.18), (0, -0.01 * k, 0.05 * k)), cylinder(f, s(0.015), s(0.07), (0, -0.04 * k, -0.04 * k))]
    return [ball(f, (0.1 * k, 0.08 * k, 0.16 * k), (0, -0.02 * k, 0.03 * k))]


def shoe_items(t, b):
    if t == "girl":
        return [(f"Shoes_{n}", None, (shoe_parts(n, "Left"), shoe_parts(n, "Right"))) for n in range(1, 5)]
    if t == "boy":
        return [(f"Shoes_{n}", None, shoe_parts(s, "Left") + shoe_parts(s, "Right")) for n, s in enumerate((1, 2, 5, 3), 1)]
    return [(f"Shoes_{n}", None, shoe_parts(s, "Left", 0.6) + shoe_parts(s, "Right", 0.6)) for n, s in ((1, 5), (2, 1), (3, 3))]


# ---- body variants ---------------------------------------------------------------------------

VARIANTS = {
    "_FullBody": ("FullBody", ["pelvis", "belly", "chest", "neck", "shoulders", "upperarms", "forearms", "hands",
                               "thighs", "shins", "feet"]),
    "_DressBody": ("DressBody", ["neck", "upperarms", "forearms", "hands", "thighs", "shins", "feet"]),
    "_HoodieLongLegs": ("HoodieLongLegs", ["neck", "hands", "thighs", "shins", "feet"]),
    "_HoodieShortLegs": ("HoodieShortLegs", ["neck", "hands", "shins", "feet"]),
    "_TShirtLong": ("TShirtLong", ["neck", "shoulders", "upperarms", "forearms", "hands", "thighs", "shins", "feet"]),
    "_TShirtShort": ("TShirtShort", ["neck", "shoulders", "upperarms", "forearms", "hands", "shins", "feet"]),
}
BABY_BODIES = {
    "UpperBody": ["belly", "chest", "neck", "shoulders", "upperarms", "forearms"],
    "LowerBody": ["pelvis", "thighs", "shins"],
}

CONNECTED = {"Hair": [], "Shirt": ["Dress"], "Dress": ["Shirt", "Pent"], "Pent": ["Dress"], "Shoes": []}

# The outfit each character wears when a level starts: item numbers per category.
START = {
    "girl": {"Hair": 1, "Shirt": 1, "Dress": 0, "Pent": 1, "Shoes": 1},
    "boy": {"Hair": 1, "Shirt": 1, "Dress": 0, "Pent": 1, "Shoes": 1},
    "baby": {"Hair": 1, "Shirt": 1, "Dress": 0, "Pent": 6, "Shoes": 0},
}
SLOTS = {"girl": (1, 2), "boy": (3, 4), "baby": (5, 6)}
SLOT_OUTFITS = {
    # (items, colours) per slot: Hair, Shirt, Dress, Pent, Shoes
    "girl": [([2, 1, 0, 1, 1], ["#6B3E26FF", "#FFFFFFFF", WHITE, "#F25C8AFF", "#FFFFFFFF"]),
             ([5, 0, 3, 0, 3], ["#F2D16BFF", WHITE, "#FFA8D0FF", WHITE, "#F25C8AFF"])],
    "boy": [([1, 1, 0, 1, 1], ["#2A2326FF", "#4FA3E8FF", WHITE, "#3A3F5CFF", "#FFFFFFFF"]),
            ([3, 2, 0, 8, 2], ["#6B3E26FF", "#7ED67AFF", WHITE, "#3A3F5CFF", "#6B3E26FF"])],
    "baby": [([1, 1, 0, 6, 0], ["#F2D16BFF", "#9ED8FFFF", WHITE, "#FFFFFFFF", WHITE]),
             ([3, 0, 1, 0, 1], ["#6B3E26FF", WHITE, "#FFA8D0FF", WHITE, "#FFFFFFFF"])],
}
CATEGORIES = ["Hair", "Shirt", "Dress", "Pent", "Shoes"]

# Bounds of the body parts' scales when a gate enhances them (see BodyManager).
PART_BOUNDS = {
    "_Spine": ("Spine", 0.8, 1.6), "_Neck": ("Neck", 0.8, 2.5), "_Head": ("Head", 0.6, 1.8),
    "_Left_Shoulder": ("LeftShoulder", 2.4, 3.2), "_Right_Shoulder": ("RightShoulder", 2.4, 3.2),
    "_Left_Arm": ("LeftArm", 0.5, 1.8), "_Right_Arm": ("RightArm", 0.5, 1.8),
    "_Left_Leg": ("LeftLeg", 0.5, 1.8), "_Right_Leg": ("RightLeg", 0.5, 1.8),
}


# ---- writing -------------------------------------------------------------------------------------

def ref(p):
    return {"ref": p}


def particles(name, pos, colour_from, colour_to, **kw):
    ps = {"type": "ParticleSystem", "playOnAwake": True, "startColor": colour_from, "endColor": colour_to}
    ps.update(kw)
    return {"name": name, "active": False, "position": pos, "components": [ps]}


class Writer:
    def __init__(self, t):
        self.t = t
        self.rig = RIGS[t]
        self.body = BODIES[t]
        self.lib = f"characters/{t}/wardrobe"
        self.meshes = []
        self.bone_refs = [ref(path_of(self.rig, bone)) for bone in BONES]

    def mesh(self, name, parts):
        self.meshes.append({"name": name, "parts": parts})
        return f"doll:{self.lib}/{name}"

    def skinned(self, name, mesh, material, active, extra=None, setter_colour=None, getter=True, self_path=None):
        comps = [{"type": "SkinnedMeshRenderer", "materials": [material], "sharedMesh": mesh,
                  "bones": self.bone_refs, "rootBone": ref("Hips")}]
        if getter:
            comps += [{"type": "SkinnedMeshGetter", "Bones": self.bone_refs, "RootBone": ref("Hips")},
                      {"type": "SkinnedMeshSetter"}]
        if setter_colour is not None:
            comps.append({"type": "SetColor", "_renderer": ref(self_path), "color": setter_colour})
        if extra:
            comps += extra
        obj = {"name": name, "components": comps}
        if not active:
            obj["active"] = False
        return obj

    # -- the rig tree, with what hangs on the bones --
    def rig_tree(self, attachments):
        nodes = {}
        for bone in self.rig:
            nodes[bone] = {"name": bone, "position": list(self.rig[bone][1]), "children": []}
        for bone, (parent, _) in self.rig.items():
            if parent:
                nodes[parent]["children"].append(nodes[bone])
        for bone, objs in attachments.items():
            nodes[bone]["children"] += objs
        for n in nodes.values():
            if not n["children"]:
                del n["children"]
            if not any(n["position"]):
                del n["position"]
        return nodes["Hips"]

    def face(self):
        b = self.body
        h = b.head_r / 0.17
        eye = lambda sx: {"name": ("Left" if sx < 0 else "Right") + "Eye", "position": [sx * 0.06 * h, 0.02 * h, 0.15 * h],
                          "scale": [0.05 * h, 0.06 * h, 0.03 * h],
                          "components": [{"type": "MeshFilter", "mesh": SPHERE},
                                         {"type": "MeshRenderer", "materials": ["material:Eye?color=#2B2B3AFF"]}]}
        cheek = lambda sx: {"name": ("Left" if sx < 0 else "Right") + "Cheek",
                            "position": [sx * 0.095 * h, -0.035 * h, 0.13 * h], "scale": [0.05 * h, 0.03 * h, 0.02 * h],
                            "components": [{"type": "MeshFilter", "mesh": SPHERE},
                                           {"type": "MeshRenderer", "materials": ["material:Blush?color=#FF9FB4FF"]}]}
        tears = lambda side, sx: particles(f"Tears_{side}", [sx * 0.07 * h, 0.0, 0.15 * h], "#7FC8FFFF", "#7FC8FF00",
                                           duration=1.0, looping=True, startLifetime=0.8, startSpeed=0.6, startSize=0.05,
                                           gravityModifier=0.6, rateOverTime=12, shape="Point")
        return {"name": "Face", "position": [0, 0.14 * h, 0],
                "components": [{"type": "MeshFilter", "mesh": f"mesh:sphere?radius={b.head_r}&segments=24&rings=16"},
                               {"type": "MeshRenderer", "materials": [SKIN_MAT]},
                               {"type": "SetColor", "_renderer": ref(self.head_path() + "/Face"), "color": WHITE,
                                "changeTexture": True, "texture": f"texture:solid?color={SKIN[self.t]}"}],
                "children": [eye(-1), eye(1), cheek(-1), cheek(1),
                             {"name": "Mouth", "position": [0, -0.065 * h, 0.158 * h], "scale": [0.05 * h, 0.018 * h, 0.02 * h],
                              "components": [{"type": "MeshFilter", "mesh": SPHERE},
                                             {"type": "MeshRenderer", "materials": ["material:Lips?color=#E0607EFF"]}]},
                             tears("Left", -1), tears("Right", 1)]}

    def head_path(self):
        return path_of(self.rig, "Head")

    def build(self):
        t, b = self.t, self.body
        catalogue = {"Hair": hair_items(t, b), "Shirt": top_items(t, b), "Dress": dress_items(t, b),
                     "Pent": bottom_items(t, b), "Shoes": shoe_items(t, b)}
        wardrobe = []
        records = {c: [] for c in CATEGORIES}
        worn = {}
        holders = {}
        for ci, cat in enumerate(CATEGORIES):
            group = {"name": cat, "children": []}
            for idx, (name, item_type, parts) in enumerate(catalogue[cat], start=1):
                path = f"Wardrobe/{cat}/{name}"
                active = START[t][cat] == idx
                col = HAIR_COLOURS[(idx - 1) % len(HAIR_COLOURS)] if cat == "Hair" else colour(idx * 3 + ci)
                mat = HAIR_MAT if cat == "Hair" else CLOTH
                info = {"ItemCategory": cat, "ItemIndex": idx, "ColorToApply": col}
                if item_type:
                    info["ItemType"] = item_type
                rec = {"Info": info, "Item": ref(path), "ConnectedItems": CONNECTED[cat], "ColorSetter": ref(path)}
                if isinstance(parts, tuple):
                    left = self.mesh(name + "_L", parts[0])
                    right = self.mesh(name + "_R", parts[1])
                    obj = {"name": name, "components": [
                        {"type": "SetColor", "_renderer": ref(path + "/Left"), "renderer_2": ref(path + "/Right"), "color": col}],
                        "children": [self.skinned("Left", left, mat, True), self.skinned("Right", right, mat, True)]}
                    if not active:
                        obj["active"] = False
                    rec.update({"renderer": ref(path + "/Left"), "MeshSetter": ref(path + "/Left"),
                                "renderer_2": ref(path + "/Right"), "MeshSetter_2": ref(path + "/Right")})
                    holders[name] = {"type": "MeshDataHolder", "mesh": left, "mesh_2": right, "Mats": [mat]}
                else:
                    mesh = self.mesh(name, parts)
                    obj = self.skinned(name, mesh, mat, active, setter_colour=col, self_path=path)
                    rec.update({"renderer": ref(path), "MeshSetter": ref(path)})
                    holders[name] = {"type": "MeshDataHolder", "mesh": mesh, "Mats": [mat]}
                group["children"].append(obj)
                records[cat].append(rec)
                if active:
                    worn[cat] = rec
            wardrobe.append(group)

        # Bodies.
        bodies = {"name": "Body", "children": []}
        variant_refs = {}
        skin_setter = lambda p: {"type": "SetColor", "_renderer": ref(p), "color": WHITE, "changeTexture": True,
                                 "texture": f"texture:solid?color={SKIN[t]}"}
        if b.baby:
            for field, pieces in BABY_BODIES.items():
                p = f"Body/{field}"
                mesh = self.mesh("Body_" + field, b.skins(*pieces))
                shown = (field == "UpperBody" and not START[t]["Shirt"]) or (field == "LowerBody" and START[t]["Pent"] in (0, 6))
                bodies["children"].append(self.skinned(field, mesh, SKIN_MAT, shown, extra=[skin_setter(p)], getter=False))
                variant_refs[field] = ref(p)
            always = self.mesh("Body_HandsAndFeet", b.skins("hands", "feet"))
            bodies["children"].append(self.skinned("HandsAndFeet", always, f"material:BabySkin?color={SKIN[t]}", True, getter=False))
        else:
            start_variant = "_TShirtLong" if t == "girl" else "_TShirtShort"
            for field, (name, pieces) in VARIANTS.items():
                p = f"Body/{name}"
                mesh = self.mesh("Body_" + name, b.skins(*pieces))
                bodies["children"].append(self.skinned(name, mesh, SKIN_MAT, field == start_variant, extra=[skin_setter(p)], getter=False))
                variant_refs[field] = ref(p)

        # Effects and extras hanging on bones.
        h = b.head_r / 0.17
        head_fx = [
            particles("HeadFire", [0, 0.33 * h, 0], "#FFB030FF", "#FF300000", duration=1.0, looping=True, startLifetime=0.6,
                      startSpeed=1.2, startSize=0.22 * h, rateOverTime=40, shape="Cone", shapeAngle=12, shapeRadius=0.08 * h,
                      gravityModifier=-0.3, endSize=0.3),
            particles("ExtinguisherSmoke", [0, 0.3 * h, 0], "#E6E6E6FF", "#B0B0B000", duration=1.5, looping=False,
                      startLifetime=1.2, startSpeed=0.8, startSize=0.3 * h, rateOverTime=0, burstCount=25, shape="Sphere",
                      shapeRadius=0.15 * h, endSize=2.0),
            self.face(),
        ]
        paper = self.mesh("ToiletPaper", [torus("Chest", round(b.torso * 1.2, 3), 0.03, (0, 0.05 * b.k, 0)),
                                          torus("Spine", round(b.torso * 1.15, 3), 0.03, (0, 0.02 * b.k, 0)),
                                          torus("Hips", round(b.torso * 1.2, 3), 0.03, (0, -0.02 * b.k, 0))] +
                          both(lambda s, sx: [torus(s + "Leg", round(b.leg_r + 0.03, 3), 0.025, (0, -0.2 * b.k, 0)),
                                              torus(s + "Arm", round(b.limb + 0.03, 3), 0.02, (0, -0.1 * b.k, 0))]) +
                          [torus("Head", round(b.head_r * 1.02, 3), 0.03, (0, 0.16 * h, 0), (12, 0, 0))])
        jewels = [
            ("Necklace", [torus("Chest", 0.09 * b.k, 0.012, (0, 0.17 * b.k, 0.02), (-15, 0, 0)), ball("Chest", 0.04 * b.k, (0, 0.12 * b.k, 0.15 * b.k))],
             "material:Gold?color=#FFD24AFF"),
            ("Tiara", [torus("Head", 0.11 * h, 0.015, (0, 0.3 * h, 0.02), (-20, 0, 0)), ball("Head", 0.05 * h, (0, 0.36 * h, 0.1 * h))],
             "material:Silver?color=#E8E8F5FF"),
            ("Earrings", both(lambda s, sx: [ball("Head", 0.035 * h, (sx * 0.17 * h, 0.08 * h, 0.0)),
                                             ball("Head", 0.03 * h, (sx * 0.17 * h, 0.03 * h, 0.0))]),
             "material:Pearl?color=#FFF4F8FF"),
            ("Bracelets", both(lambda s, sx: [torus(s + "Forearm", round(b.limb * 0.88 + 0.02, 3), 0.012, (0, -0.2 * b.k, 0))]),
             "material:Rose?color=#FF7FB5FF"),
        ]
        jewel_objs = [self.skinned(n, self.mesh("Jewel_" + n, ps), m, False, getter=False) for n, ps, m in jewels]

        attachments = {"Head": head_fx}
        root_children = [
            self.rig_tree(attachments),
            bodies,
            {"name": "Wardrobe", "children": wardrobe},
            self.skinned("ToiletPaper", paper, "material:Paper?color=#FAFAF5FF", False, getter=False),
            {"name": "Jewelery", "components": [{"type": "JeweleryManager",
                                                  "AllJewelery": [ref("Jewelery/" + n) for n, _, _ in jewels],
                                                  "PoofFx": ref("Jewelery/PoofFx")}],
             "children": jewel_objs + [particles("PoofFx", [0, 1.3 * b.k, 0], "#FFFFFFFF", "#FFE0F000", duration=0.6,
                                                 looping=False, startLifetime=0.6, startSpeed=2.0, startSize=0.25,
                                                 rateOverTime=0, burstCount=30, shape="Sphere", shapeRadius=0.3)]},
            {"name": "Effects", "children": [
                particles("StinkyCloudsFX", [0, 1.0 * b.k, 0], "#8FD14FC0", "#6B8F3A00", duration=2.0, looping=True,
                          startLifetime=1.5, startSpeed=0.4, startSize=0.35, rateOverTime=8, shape="Sphere", shapeRadius=0.4),
                particles("StarFillFX", [0, 2.0 * b.k, 0], "#FFE14DFF", "#FFB00000", duration=0.8, looping=False,
                          startLifetime=0.8, startSpeed=3.0, startSize=0.2, rateOverTime=0, burstCount=30, shape="Sphere",
                          shapeRadius=0.2),
                particles("CloudBurstFX", [0, 1.0 * b.k, 0], "#FFFFFFFF", "#FFFFFF00", duration=0.8, looping=False,
                          startLifetime=0.9, startSpeed=2.5, startSize=0.5, rateOverTime=0, burstCount=25, shape="Sphere",
                          shapeRadius=0.4, endSize=1.5),
            ]},
        ]

        # Pickups whose meshes dress a character with no top or no bottom.
        defaults = {"name": "Defaults", "children": []}
        for field, cat in (("DefaultShirt", "Shirt"), ("DefaultSkirt", "Pent")):
            name = catalogue[cat][0][0]
            p = f"Defaults/{field}"
            defaults["children"].append({"name": field, "active": False, "components": [
                {"type": "MeshFilter", "mesh": f"doll:{self.lib}/{name}"},
                {"type": "MeshRenderer", "materials": [CLOTH]},
                {"type": "Pickable", "WearableItemInfo": records[cat][0]["Info"], "MF": ref(p), "MR": ref(p)}]})
        root_children.append(defaults)

        parts_fields = {}
        for field, (bone, lo, hi) in PART_BOUNDS.items():
            parts_fields[field] = {"Part": ref(path_of(self.rig, bone)), "MinValue": lo, "MaxValue": hi}

        player_type = t.capitalize()
        outfit = {"type": "WearableManagerImproved", "Player": player_type}
        for cat in CATEGORIES:
            outfit["All_" + cat] = records[cat]
        for cat in CATEGORIES:
            outfit["Worn_" + cat] = worn.get(cat, {})  # {}: nothing worn
        outfit["IsBaby"] = b.baby
        if b.baby:
            outfit["UpperBody"] = variant_refs["UpperBody"]
            outfit["LowerBody"] = variant_refs["LowerBody"]
            # The baby is never tinted; its upper body stands for its skin in the comparison.
            outfit["_CurrentActiveBody"] = variant_refs["UpperBody"]
        else:
            outfit["_CurrentActiveBody"] = variant_refs["_TShirtLong" if t == "girl" else "_TShirtShort"]
        outfit["_Face"] = ref(self.head_path() + "/Face")
        if not b.baby:
            for field in VARIANTS:
                outfit[field] = variant_refs[field]
        outfit["Slot_1"] = f"characters/{t}/Slot_1"
        outfit["Slot_2"] = f"characters/{t}/Slot_2"
        outfit["DefaultShirt"] = ref("Defaults/DefaultShirt")
        outfit["DefaultSkirt"] = ref("Defaults/DefaultSkirt")

        body = {"type": "BodyManager", "CharacterType": player_type}
        body.update(parts_fields)
        body.update({"wearableManager": ref("."), "DefaultFaceColor": WHITE,
                     "HeadFire": ref(self.head_path() + "/HeadFire"),
                     "ExtinguisherSmoke": ref(self.head_path() + "/ExtinguisherSmoke"),
                     "ToiletPaper": ref("ToiletPaper"), "Anim": ref(".")})

        template = {
            "//": f"The {t}'s model: written by build_characters.py in this folder; edit that and run it again.",
            "name": player_type,
            "components": [
                {"type": "Animator", "Controller": "animation/doll/doll_controller"},
                body,
                {"type": "WearableManager", "ImprovedManager": ref(".")},
                outfit,
            ],
            "children": root_children,
        }
        library = {"//": "Written by build_characters.py; every mesh is skinned to `bones` in this order.",
                   "type": "DollMeshLibrary",
                   "bones": [{"name": n, "position": model_pos(self.rig, n)} for n in BONES],
                   "meshes": self.meshes}
        return template, library, holders


def dump(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(encode(doc))
        f.write("\n")


def main():
    for t in ("girl", "boy", "baby"):
        template, library, holders = Writer(t).build()
        dump(os.path.join(HERE, f"{t}.json"), template)
        dump(os.path.join(HERE, t, "wardrobe.json"), library)
        for n, (items, colours) in zip(SLOTS[t], SLOT_OUTFITS[t]):
            slot_file = "Slot_1" if n == SLOTS[t][0] else "Slot_2"
            dump(os.path.join(HERE, t, f"{slot_file}.json"),
                 {"type": "SavingData", "Slot": n, "ItemCategory": CATEGORIES, "ItemIndex": items,
                  "ColorToApply": colours, "IsOnFire": False, "HasToiletRoll": False})
        for name, holder in holders.items():
            dump(os.path.join(HERE, t, "holders", f"{name}.json"), holder)


if __name__ == "__main__":
    main()
