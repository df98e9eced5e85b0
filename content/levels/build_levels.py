#!/usr/bin/env python3
"""Writes the authored levels 4 to 20 from the compact tables below.

    python3 content/levels/build_levels.py

Levels 1 to 3 are written by hand (the first lessons: a dress, a rival, the surf board) and are
left as they are. Each table entry names the character, the play type, the rival, the reference
look, the pickups by lane and distance, the track pieces, the cash and the rival's path; this
script turns it into content/levels/level_N.json and checks it against the character catalogues
(item numbers inside the catalogue, a pickup for every reference item, nothing the reference
needs lying in the middle lane).

Lanes: the track is 6 wide around x = 0 and a runner keeps within 2.5 of the centre. Pieces that
belong to one side stand at x = -1.5 or 1.5; their volumes are kept clear of the middle, so a
runner who never steers takes only what is laid out for it there (the decoys).
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from content_json import encode  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)
CATEGORIES = ["Hair", "Shirt", "Dress", "Pent", "Shoes"]
TEMPLATE_OF = {"Hair": "track/pickup_hair", "Shirt": "track/pickup_shirt", "Dress": "track/pickup_dress",
               "Pent": "track/pickup_pent", "Shoes": "track/pickup_shoes"}
TRACK_COLOUR = {"Env_1": "#F7E4EEFF", "Env_2": "#EEE6F7FF", "Surfing": "#D8F0FAFF"}
WHITE = "#FFFFFFFF"
LEFT, MID, RIGHT = -1.5, 0.0, 1.5
SIDE_WIDTH = 2.0  # volume width of one-sided pieces: from 0.5 to 2.5 off the centre
# The rival runs along the very edge, outside every one-sided piece and lane pickup; only gates
# (which span the whole half) and the pickups laid out for it reach it there.
EDGE = 2.9


def catalogues():
    """Item type and count of every catalogue, read from the character models."""
    out = {}
    for t in ("girl", "boy", "baby"):
        with open(os.path.join(CONTENT, "characters", t + ".json")) as f:
            model = json.load(f)
        outfit = next(c for c in model["components"] if c["type"] == "WearableManagerImproved")
        out[t.capitalize()] = {cat: [r["Info"].get("ItemType", "Hoodie") for r in outfit["All_" + cat]]
                               for cat in CATEGORIES}
    return out


CATALOGUE = catalogues()


def ref(p):
    return {"ref": p}


def pos(x, z, y=0):
    return [x, y, z]


# ---- track pieces -----------------------------------------------------------------------------

def side_volume(height, depth, y=None):
    return {"BoxCollider.size": [SIDE_WIDTH, height, depth], "BoxCollider.center": [0, y if y is not None else height / 2, 0]}


def body_gates(name, z, part, bad_side, value=1.6):
    """A body-part pair: the enhancer on `bad_side` spoils the look, the regulator keeps it."""
    enh, reg = ("Left", "Right") if bad_side < 0 else ("Right", "Left")
    return {"template": "track/gate_pair", "name": name, "position": pos(0, z), "set": {
        f"{enh}/Gate": {"_GateType": "Enhancer", "IsGateGood": False, "BodyPart": part, "_Value": value},
        f"{reg}/Gate": {"_GateType": "Regulator", "IsGateGood": True, "BodyPart": part, "_Value": 1.0}}}


def colour_gates(name, z, good_side, good_colour, bad_colour=WHITE):
    """Two skin gates: the one on `good_side` gives the reference skin, the other another skin
    (white unless said)."""
    good, bad = ("Left", "Right") if good_side < 0 else ("Right", "Left")
    bad_gate = {"_GateType": "Regulator", "IsGateGood": False, "BodyColor": WHITE} if bad_colour == WHITE else \
        {"_GateType": "Enhancer", "IsGateGood": False, "BodyColor": bad_colour}
    return {"template": "track/color_gate_pair", "name": name, "position": pos(0, z), "set": {
        f"{good}/Gate": {"_GateType": "Enhancer", "IsGateGood": True, "BodyColor": good_colour},
        f"{bad}/Gate": bad_gate}}


def pools(name, z, left_colour, right_colour):
    return {"template": "track/paint_pool_pair", "name": name, "position": pos(0, z), "set": {
        "Left/PaintPool.PoolColor": left_colour, "Right/PaintPool.PoolColor": right_colour,
        "Left/BoxCollider.size": [SIDE_WIDTH, 1, 3], "Right/BoxCollider.size": [SIDE_WIDTH, 1, 3]}}


def one_side(template, name, x, z, height, depth, extra=None, y=None):
    s = side_volume(height, depth, y)
    s.update(extra or {})
    return {"template": template, "name": name, "position": pos(x, z), "set": s}


def spray(name, x, z, colour, ignore=False):
    return one_side("track/spray_can", name, x, z, 2.5, 1.2, {"SprayCan": {"SprayColor": colour, "IgnoreColor": ignore}})


def jump(name, x, z, tutorial=False):
    return one_side("track/jump_patch", name, x, z, 1, 1.5, {"JumpPatch.ShowTutorial": tutorial})


def slide(name, x, z, tutorial=False):
    return one_side("track/slide_patch", name, x, z, 1, 1.5, {"JumpPatch.ShowTutorial": tutorial})


def hurdle(name, x, z):
    return one_side("track/hurdle_stumble", name, x, z, 1.2, 1)


def shower(name, x, z):
    return one_side("runner/washing_patch", name, x, z, 3, 1)


def extinguisher(name, x, z):
    return one_side("track/fire_extinguisher", name, x, z, 2.5, 1)


def ramp(name, x, z, rewarded):
    return one_side("track/doll_fix_ramp_rewarded" if rewarded else "track/doll_fix_ramp", name, x, z, 2.5, 3)


def fashion(name, x, z):
    return one_side("track/fashion_house", name, x, z, 3, 2)


def knock(name, x, z):
    return {"template": "track/knock_over", "name": name, "position": pos(x, z)}


def cash_row(name, z, count=5, gap=2.0, x=0.0, motion="WaveMotion", limit=2.0, speed=1.6, value=20):
    """Cash pickups in a line along the track; a motion sweeps them from side to side, each one
    starting a little after the one before, so the row travels like a wave."""
    coins = [{"template": "track/cash", "name": f"Cash_{i}", "position": pos(x, z + i * gap)} for i in range(count)]
    if value != 20:
        for c in coins:
            c["set"] = {"CashPick.value": value}
    row = {"name": name, "children": coins}
    if motion:
        row["components"] = [{"type": motion, "Items": [ref(f"TrackPieces/{name}/Cash_{i}") for i in range(count)],
                              "XLimit": limit, "Speed": speed}]
    return row


# ---- the level ----------------------------------------------------------------------------------

class Lvl:
    def __init__(self, n, player, play, target, passing, finish, rival=False, items=False, body=WHITE,
                 save=False, slot=1, house=None, ref_path=None):
        self.n, self.player, self.play, self.target, self.passing = n, player, play, target, passing
        self.finish, self.rival, self.items, self.body = finish, rival, items, body
        self.save, self.slot, self.house = save, slot, house
        self.ref_path = ref_path or f"references/reference_{player.lower()}"
        self.wear = []       # (category, index, colour, pickup name)
        self.collect = []    # item numbers (1-based) of an item level
        self.pickups = []
        self.pieces = []
        self.ai = []

    # A wearable pickup; `good` pickups carry a reference item (named in `wear`).
    def pick(self, name, cat, idx, colour, x, z):
        types = CATALOGUE[self.player][cat]
        assert 1 <= idx <= len(types), f"level {self.n}: {cat} {idx} is outside the {self.player}'s catalogue"
        self.pickups.append(("wear", name, cat, idx, colour, x, z))
        return self

    def item(self, name, number, colour, x, z):
        assert 1 <= number <= 12, f"level {self.n}: item {number} has no place in the cart"
        self.pickups.append(("item", name, number, colour, x, z))
        return self

    def ref_item(self, cat, idx, colour, pickup):
        self.wear.append((cat, idx, colour, pickup))
        return self

    def info(self, cat, idx, colour):
        return {"ItemCategory": cat, "ItemType": CATALOGUE[self.player][cat][idx - 1], "ItemIndex": idx,
                "ColorToApply": colour}

    def check(self):
        names = {p[1]: p for p in self.pickups}
        for cat, idx, colour, pickup in self.wear:
            assert pickup in names, f"level {self.n}: no pickup {pickup}"
            p = names[pickup]
            assert p[0] == "wear" and p[2] == cat and p[3] == idx, f"level {self.n}: {pickup} carries another item"
            assert abs(p[5]) > 0.5, f"level {self.n}: {pickup} lies in the middle lane"
        for number in self.collect:
            lanes = [p for p in self.pickups if p[0] == "item" and p[2] == number]
            assert lanes and all(abs(p[5]) > 0.5 for p in lanes), f"level {self.n}: item {number} is missing or in the middle"
        if self.rival:
            assert self.ai and self.ai[-1][1] > self.finish, f"level {self.n}: the rival's path ends before the finish"

    def pickup_json(self, p):
        if p[0] == "item":
            _, name, number, colour, x, z = p
            return {"template": "track/pickup_item", "name": name, "position": pos(x, z), "set": {"Pickable": {
                "ItemIndex": number, "IsItemGood": number in self.collect,
                "WearableItemInfo": {"ItemCategory": "Hair", "ItemType": "Hoodie", "ItemIndex": 1, "ColorToApply": colour}},
                "Look/SetColor.color": colour}}
        _, name, cat, idx, colour, x, z = p
        good = any(w[3] == name for w in self.wear)
        t = self.player.lower()
        s = {"Pickable": {"WearableItemInfo": self.info(cat, idx, colour),
                          "DataHolderPath": f"characters/{t}/holders/{cat}_{idx}", "IsItemGood": good}}
        if cat == "Shoes" and self.player != "Girl":
            s["Look_2/active"] = False  # boys' and babies' shoes are one mesh
        return {"template": TEMPLATE_OF[cat], "name": name, "position": pos(x, z), "set": s}

    def build(self):
        self.check()
        f = self.finish
        level = {
            "type": "Level", "LevelPlayerType": self.player, "LevelPlayType": self.play, "Ending": ref("Ending"),
            "HasAI": self.rival, "HasItems": self.items,
            "AINavPoints": [ref(f"AINavPoints/P{i}") for i in range(len(self.ai))],
            "PassingScore": self.passing, "ReferencePath": self.ref_path,
            "ItemToWear": [self.info(c, i, col) for c, i, col, _ in self.wear],
            "ItemToCollect": [n - 1 for n in self.collect],
            "Items": [ref("Pickups/" + w[3]) for w in self.wear],
            "ItemsToLoad": [], "BodyColor": self.body, "IsSaveData": self.save, "TargetText": self.target}
        ending_set = {"EndingManager.DollChecker": ref("DollChecker"), "EndingManager.IsItemLevel": self.items,
                      "EndingManager.SavingSlot": self.slot}
        children = [
            {"name": "Track", "position": pos(0, f / 2), "components": [
                {"type": "MeshFilter", "mesh": f"mesh:plane?width=6&depth={f}"},
                {"type": "MeshRenderer", "materials": [f"material:Track?color={TRACK_COLOUR[self.play]}"]}]},
            {"name": "Pickups", "children": [self.pickup_json(p) for p in self.pickups]},
            {"name": "TrackPieces", "children": self.pieces},
            {"template": "track/doll_checker", "name": "DollChecker", "position": pos(0, f - 5)},
            {"template": "track/finish_line", "name": "FinishLine", "position": pos(0, f)},
            {"template": "ending/ending", "name": "Ending", "position": pos(0, f + 4), "set": ending_set},
        ]
        if self.house is not None:
            # The dolls won before wait in the house beside the winning spot; the house opens as
            # the level starts.
            ending_set["EndingManager.DollHouse"] = ref("DollHouse")
            ending_set["EndingManager.CharacterIndex"] = self.house
            children.append({"template": "track/doll_house", "name": "DollHouse", "position": pos(7, f + 16),
                             "rotation": [0, -90, 0]})
        if self.ai:
            children.append({"name": "AINavPoints", "children": [
                {"name": f"P{i}", "position": pos(x, z)} for i, (x, z) in enumerate(self.ai)]})
        return {"//": f"Level {self.n}: written by build_levels.py in this folder; edit that and run it again.",
                "name": f"Level_{self.n}", "components": [level], "children": children}


# ---- the levels -----------------------------------------------------------------------------------
# Colours used by references and pickups.
PINK, RED, BLUE, NAVY, GOLD, PURPLE, MINT, WHITE_, BLACK, ORANGE, LILAC, TEAL = (
    "#FF7FB5FF", "#E0303AFF", "#4AA3E0FF", "#2E4A7AFF", "#F2C14EFF", "#8E5BD6FF", "#7EDCB5FF", WHITE,
    "#2A2326FF", "#FF8A4CFF", "#C9A6F2FF", "#3FC9C0FF")
TAN, BROWN, PEACH = "#E8B48FFF", "#A8714FFF", "#FFD2B8FF"


def levels():
    out = []

    # 4: toilet paper from the start; the fashion house dresses and unwraps her for an advert.
    L = Lvl(4, "Girl", "Env_2", "Red hoodie, blonde bunches and a navy skirt!", 70, 72)
    L.ref_item("Shirt", 2, RED, "RedHoodie").ref_item("Hair", 3, GOLD, "Bunches").ref_item("Pent", 3, NAVY, "NavySkirt")
    L.pick("RedHoodie", "Shirt", 2, RED, LEFT, 14).pick("GreenTee", "Shirt", 5, MINT, RIGHT, 14)
    L.pick("Bunches", "Hair", 3, GOLD, RIGHT, 30).pick("PinkBun", "Hair", 5, PINK, MID, 30)
    L.pick("NavySkirt", "Pent", 3, NAVY, LEFT, 46).pick("Shorts", "Pent", 4, MINT, MID, 46)
    L.pieces = [fashion("FashionHouse", RIGHT, 22), hurdle("Hurdle", LEFT, 38), shower("Shower", LEFT, 54),
                cash_row("CashRow", 58, count=4)]
    out.append(L)

    # 5: the first item level: three presents into the cart, one for each slot.
    L = Lvl(5, "Girl", "Env_1", "Collect the teddy, the gift and the star!", 66, 66, items=True)
    L.collect = [2, 6, 11]
    # Every row has an item in each lane, so any runner fills all three slots of the cart.
    L.item("Teddy", 2, PINK, LEFT, 14).item("Sock", 3, MINT, MID, 14).item("Hat", 4, BLUE, RIGHT, 14)
    L.item("Gift", 6, GOLD, RIGHT, 30).item("Cup", 7, BLUE, MID, 30).item("Mug", 8, RED, LEFT, 30)
    L.item("Star", 11, PURPLE, LEFT, 46).item("Ball", 10, ORANGE, MID, 46).item("Duck", 9, GOLD, RIGHT, 46)
    L.pieces = [hurdle("Hurdle", RIGHT, 22), cash_row("CashRow", 52, count=4), shower("Shower", RIGHT, 40)]
    out.append(L)

    # 6: fire on the head: the extinguisher puts it out; the spray can turns his hair blue.
    L = Lvl(6, "Boy", "Env_1", "Put out the fire and get blue hair!", 70, 78)
    L.ref_item("Hair", 2, BLUE, "Spiky").ref_item("Shirt", 3, WHITE_, "Polo").ref_item("Pent", 2, NAVY, "Jeans")
    L.pick("Spiky", "Hair", 2, BLACK, LEFT, 10).pick("Cap", "Hair", 5, GOLD, MID, 10)
    L.pick("Polo", "Shirt", 3, WHITE_, RIGHT, 34).pick("Vest", "Shirt", 6, RED, MID, 34)
    L.pick("Jeans", "Pent", 2, NAVY, LEFT, 52).pick("Kilt", "Pent", 6, PURPLE, MID, 52)
    # The spiky cut comes in black; the blue can gives it the reference colour.
    L.pieces = [extinguisher("FireExtinguisher", RIGHT, 18), spray("BlueSpray", LEFT, 26, BLUE),
                spray("PinkSpray", RIGHT, 26, PINK), body_gates("HeadGates", 42, "Head", RIGHT),
                cash_row("CashRow", 60, count=5), knock("KnockOver", RIGHT, 66)]
    out.append(L)

    # 7: the baby in toilet paper; the free ramp unwraps it and dresses it in the reference look.
    L = Lvl(7, "Baby", "Env_2", "Unwrap the baby and dress it in pink!", 70, 70)
    L.ref_item("Shirt", 3, PINK, "PinkTop").ref_item("Pent", 3, PINK, "PinkPants").ref_item("Shoes", 2, PINK, "Booties")
    L.pick("PinkTop", "Shirt", 3, PINK, RIGHT, 12).pick("BlueTop", "Shirt", 4, BLUE, MID, 12)
    L.pick("PinkPants", "Pent", 3, PINK, LEFT, 28).pick("GreenPants", "Pent", 4, MINT, MID, 28)
    L.pick("Booties", "Shoes", 2, PINK, RIGHT, 44).pick("RedShoes", "Shoes", 1, RED, MID, 44)
    L.pieces = [hurdle("Hurdle", LEFT, 20), shower("Shower", LEFT, 36), ramp("FixRamp", LEFT, 54, rewarded=False),
                cash_row("CashRow", 58, count=3, motion=None, x=RIGHT)]
    out.append(L)

    # 8: a rival, and skin gates: the reference has a tan.
    L = Lvl(8, "Girl", "Env_2", "Get a tan and beat the rival in gold!", 60, 80, rival=True, body=TAN)
    L.ref_item("Dress", 4, GOLD, "GoldDress").ref_item("Hair", 2, GOLD, "Ponytail").ref_item("Shoes", 3, BLUE, "BlueShoes")
    L.pick("GoldDress", "Dress", 4, GOLD, LEFT, 22).pick("WhiteDress", "Dress", 6, WHITE_, RIGHT, 22)
    L.pick("Ponytail", "Hair", 2, GOLD, RIGHT, 40).pick("Bob", "Hair", 4, ORANGE, LEFT, 40)
    L.pick("BlueShoes", "Shoes", 3, BLUE, LEFT, 60).pick("PinkShoes", "Shoes", 2, PINK, RIGHT, 60)
    L.pieces = [colour_gates("SkinGates", 10, LEFT, TAN), slide("Slide", RIGHT, 28, tutorial=True),
                cash_row("CashRow", 46, count=5, motion="MoveCash", speed=2.0), hurdle("Hurdle", LEFT, 52),
                shower("Shower", RIGHT, 68)]
    # The rival keeps to the left edge: it takes the tan and its own gold ponytail, and pink shoes.
    L.pick("RivalPonytail", "Hair", 2, GOLD, -EDGE, 40).pick("RivalShoes", "Shoes", 2, PINK, -EDGE, 60)
    L.ai = [(-EDGE, 0), (-EDGE, 82)]
    out.append(L)

    # 9: the boy surfs with fire on his head again; long board ride.
    L = Lvl(9, "Boy", "Surfing", "Surf, put out the fire, go green with pink hair!", 70, 150)
    L.ref_item("Shirt", 5, MINT, "Hoodie").ref_item("Pent", 8, MINT, "Trousers").ref_item("Hair", 3, PINK, "Quiff")
    L.pick("Hoodie", "Shirt", 5, LILAC, LEFT, 20).pick("Tee", "Shirt", 4, BLUE, MID, 20)
    L.pick("Trousers", "Pent", 8, LILAC, RIGHT, 50).pick("Shorts", "Pent", 5, TEAL, MID, 50)
    L.pick("Quiff", "Hair", 3, BLACK, LEFT, 80).pick("Mohawk", "Hair", 4, ORANGE, MID, 80)
    L.pieces = [extinguisher("FireExtinguisher", RIGHT, 36), pools("PaintPools", 72, MINT, PURPLE),
                spray("PinkSpray", LEFT, 104, PINK), spray("WhiteSpray", RIGHT, 104, WHITE_, ignore=True),
                cash_row("CashRow", 112, count=5, gap=3, speed=1.2), body_gates("LegGates", 132, "Legs", RIGHT)]
    out.append(L)

    # 10: the fashion house and a full-length dress; the won doll joins the doll house.
    L = Lvl(10, "Girl", "Env_1", "A long orange gown, lilac curls and purple heels!", 70, 84, save=True, slot=2,
            house=1)
    L.ref_item("Dress", 17, ORANGE, "Gown").ref_item("Hair", 6, LILAC, "Curls").ref_item("Shoes", 4, PURPLE, "Heels")
    L.pick("Gown", "Dress", 17, ORANGE, RIGHT, 14).pick("Mini", "Dress", 1, RED, MID, 14)
    L.pick("Curls", "Hair", 6, LILAC, LEFT, 36).pick("Buns", "Hair", 3, BLACK, MID, 36)
    L.pick("Heels", "Shoes", 4, PURPLE, RIGHT, 58).pick("Flats", "Shoes", 2, PINK, MID, 58)
    L.pieces = [body_gates("NeckGates", 24, "Neck", LEFT), hurdle("Hurdle", RIGHT, 30), shower("Shower", RIGHT, 44),
                body_gates("LegGates", 50, "Legs", RIGHT), fashion("FashionHouse", LEFT, 66), knock("KnockOver", LEFT, 74),
                cash_row("CashRow", 6, count=4)]
    out.append(L)

    # 11: a rival baby.
    L = Lvl(11, "Baby", "Env_1", "Beat the other baby to the sailor look!", 60, 72, rival=True)
    L.ref_item("Shirt", 4, BLUE, "SailorTop").ref_item("Pent", 2, WHITE_, "WhitePants").ref_item("Hair", 2, GOLD, "Curl")
    L.pick("SailorTop", "Shirt", 4, BLUE, LEFT, 12).pick("RedTop", "Shirt", 2, RED, RIGHT, 12)
    L.pick("WhitePants", "Pent", 2, WHITE_, RIGHT, 30).pick("Skirt", "Pent", 5, PINK, LEFT, 30)
    L.pick("Curl", "Hair", 2, GOLD, LEFT, 48).pick("Tuft", "Hair", 3, BLACK, RIGHT, 48)
    L.pieces = [jump("Jump", RIGHT, 16, tutorial=True), hurdle("Hurdle", LEFT, 38), shower("Shower", LEFT, 56),
                cash_row("CashRow", 60, count=4, motion="MoveCash")]
    L.pick("RivalTop", "Shirt", 4, BLUE, EDGE, 20).pick("RivalPants", "Pent", 5, PINK, EDGE, 36)
    L.ai = [(EDGE, 0), (EDGE, 74)]
    out.append(L)

    # 12: the second item level, with a jump over a hurdle.
    L = Lvl(12, "Girl", "Env_2", "Fill the cart: the crown, the bag and the flower!", 66, 70, items=True)
    L.collect = [4, 5, 12]
    L.item("Crown", 4, GOLD, RIGHT, 10).item("Comb", 1, PINK, MID, 10).item("Brush", 2, BLUE, LEFT, 10)
    L.item("Bag", 5, RED, LEFT, 36).item("Book", 8, BLUE, MID, 36).item("Lamp", 6, GOLD, RIGHT, 36)
    L.item("Flower", 12, PINK, RIGHT, 56).item("Kite", 9, MINT, MID, 56).item("Bell", 10, GOLD, LEFT, 56)
    # The jump carries the runner over the hurdle; the slide ends before the last row.
    L.pieces = [jump("Jump", LEFT, 16), hurdle("Hurdle", LEFT, 22), cash_row("CashRow", 24, count=5),
                slide("Slide", RIGHT, 42)]
    out.append(L)

    # 13: a boy rival with a dark skin tone to match and a jump.
    L = Lvl(13, "Boy", "Env_2", "Bronze skin, a red hoodie, beat the rival!", 60, 80, rival=True, body=BROWN)
    L.ref_item("Shirt", 2, RED, "RedHoodie").ref_item("Pent", 4, BLACK, "Cargo").ref_item("Shoes", 2, WHITE_, "Sneakers")
    L.pick("RedHoodie", "Shirt", 2, RED, RIGHT, 24).pick("BlueTee", "Shirt", 4, BLUE, LEFT, 24)
    L.pick("Cargo", "Pent", 4, BLACK, LEFT, 44).pick("Skirt", "Pent", 3, PINK, RIGHT, 44)
    L.pick("Sneakers", "Shoes", 2, WHITE_, RIGHT, 62).pick("Boots", "Shoes", 4, BLACK, LEFT, 62)
    L.pieces = [colour_gates("SkinGates", 10, RIGHT, BROWN, PEACH), jump("Jump", LEFT, 30, tutorial=True),
                body_gates("ArmGates", 52, "Arms", LEFT), cash_row("CashRow", 68, count=4, motion="MoveCash")]
    L.pick("RivalHoodie", "Shirt", 2, RED, EDGE, 34).pick("RivalSkirt", "Pent", 3, PINK, EDGE, 48)
    L.ai = [(EDGE, 0), (EDGE, 82)]
    out.append(L)

    # 14: surfing girl: paint pools and spray cans colour the look.
    L = Lvl(14, "Girl", "Surfing", "Surf through the teal paint and go pink-haired!", 70, 150, body=PEACH)
    L.ref_item("Dress", 8, TEAL, "Sundress").ref_item("Hair", 2, PINK, "Hair").ref_item("Shoes", 2, PINK, "Sandals")
    L.pick("Sundress", "Dress", 8, GOLD, LEFT, 26).pick("Frock", "Dress", 9, RED, MID, 26)
    L.pick("Hair", "Hair", 2, BLACK, RIGHT, 80).pick("Puff", "Hair", 6, LILAC, MID, 80)
    L.pick("Sandals", "Shoes", 2, PINK, LEFT, 110).pick("Clogs", "Shoes", 3, BLUE, MID, 110)
    L.pieces = [colour_gates("SkinGates", 12, RIGHT, PEACH, TAN), pools("PaintPools", 52, TEAL, PURPLE),
                spray("PinkSpray", RIGHT, 104, PINK), spray("GoldSpray", LEFT, 104, GOLD),
                cash_row("CashRow", 124, count=6, gap=3, speed=1.2)]
    out.append(L)

    # 15: the baby in the nappy, a spray can and a rewarded fix ramp.
    L = Lvl(15, "Baby", "Env_2", "Nappy, a yellow top and golden hair for baby!", 70, 72)
    L.ref_item("Shirt", 1, GOLD, "YellowTop").ref_item("Pent", 6, WHITE_, "Nappy").ref_item("Hair", 3, GOLD, "Fluff")
    L.pick("YellowTop", "Shirt", 1, GOLD, RIGHT, 12).pick("Hoodie", "Shirt", 2, RED, MID, 12)
    L.pick("Nappy", "Pent", 6, WHITE_, LEFT, 28).pick("Dungarees", "Pent", 1, TEAL, MID, 28)
    L.pick("Fluff", "Hair", 3, BLACK, RIGHT, 40).pick("Bow", "Hair", 2, PINK, MID, 40)
    L.pieces = [spray("GoldSpray", RIGHT, 48, GOLD), spray("PinkSpray", LEFT, 48, PINK),
                ramp("FixRamp", LEFT, 58, rewarded=True), cash_row("CashRow", 18, count=4)]
    out.append(L)

    # 16: a girl rival in the ball gown; jump and slide.
    L = Lvl(16, "Girl", "Env_1", "The white ball gown wins the night!", 60, 84, rival=True, body=PEACH)
    L.ref_item("Dress", 22, WHITE_, "BallGown").ref_item("Hair", 5, PINK, "HighBun").ref_item("Shoes", 2, WHITE_, "Slippers")
    L.pick("BallGown", "Dress", 22, WHITE_, LEFT, 26).pick("Party", "Dress", 13, ORANGE, RIGHT, 26)
    L.pick("HighBun", "Hair", 5, PINK, RIGHT, 44).pick("Plaits", "Hair", 3, GOLD, LEFT, 44)
    L.pick("Slippers", "Shoes", 2, WHITE_, LEFT, 64).pick("Boots", "Shoes", 3, BLUE, RIGHT, 64)
    L.pieces = [colour_gates("SkinGates", 10, LEFT, PEACH), jump("Jump", RIGHT, 16), slide("Slide", RIGHT, 32),
                body_gates("TorsoGates", 54, "Torso", RIGHT), fashion("FashionHouse", RIGHT, 72),
                cash_row("CashRow", 38, count=5, motion="MoveCash")]
    L.pick("RivalBun", "Hair", 5, PINK, -EDGE, 48).pick("RivalBoots", "Shoes", 3, BLUE, -EDGE, 66)
    L.ai = [(-EDGE, 0), (-EDGE, 86)]
    out.append(L)

    # 17: the boy's item level.
    L = Lvl(17, "Boy", "Env_1", "Load the cart: the car, the robot and the rocket!", 66, 70, items=True)
    L.collect = [3, 7, 10]
    L.item("Car", 3, RED, LEFT, 14).item("Drum", 2, GOLD, MID, 14).item("Bat", 1, BLUE, RIGHT, 14)
    L.item("Robot", 7, BLUE, RIGHT, 32).item("Train", 6, MINT, MID, 32).item("Plane", 5, RED, LEFT, 32)
    L.item("Rocket", 10, ORANGE, LEFT, 52).item("Yoyo", 12, PINK, MID, 52).item("Ship", 11, BLUE, RIGHT, 52)
    L.pieces = [hurdle("Hurdle", RIGHT, 22), knock("KnockOver", LEFT, 40), shower("Shower", RIGHT, 44),
                cash_row("CashRow", 58, count=4)]
    out.append(L)

    # 18: everything at once: skin, body, spray, paint, hurdles and a long pair of trousers.
    L = Lvl(18, "Girl", "Env_2", "Tanned, in a purple hoodie and long trousers!", 70, 96, body=TAN)
    L.ref_item("Shirt", 8, PURPLE, "Hoodie").ref_item("Pent", 8, PURPLE, "Trousers").ref_item("Hair", 4, BLUE, "Bob") \
        .ref_item("Shoes", 1, WHITE_, "Trainers")
    L.pick("Hoodie", "Shirt", 8, BLUE, LEFT, 18).pick("Crop", "Shirt", 3, PINK, MID, 18)
    L.pick("Trousers", "Pent", 8, BLUE, RIGHT, 34).pick("Mini", "Pent", 5, TEAL, MID, 34)
    L.pick("Bob", "Hair", 4, ORANGE, LEFT, 52).pick("Tails", "Hair", 2, GOLD, MID, 52)
    L.pick("Trainers", "Shoes", 1, WHITE_, RIGHT, 78).pick("Wedges", "Shoes", 3, BLUE, MID, 78)
    L.pieces = [colour_gates("SkinGates", 8, RIGHT, TAN, BROWN), body_gates("ShoulderGates", 26, "Shoulders", RIGHT),
                pools("PaintPools", 44, PINK, PURPLE), spray("BlueSpray", LEFT, 62, BLUE),
                spray("RedSpray", RIGHT, 62, RED), hurdle("Hurdle", LEFT, 70), shower("Shower", LEFT, 86),
                cash_row("CashRow", 12, count=3, motion=None, x=LEFT)]
    out.append(L)

    # 19: the baby surfs.
    L = Lvl(19, "Baby", "Surfing", "Baby surfs in a blue romper with golden curls!", 66, 140)
    L.ref_item("Dress", 3, BLUE, "Romper").ref_item("Hair", 1, GOLD, "Curl")
    L.pick("Romper", "Dress", 3, BLUE, LEFT, 30).pick("Frock", "Dress", 1, RED, MID, 30)
    L.pick("Curl", "Hair", 1, BLACK, RIGHT, 70).pick("Tuft", "Hair", 2, PINK, MID, 70)
    L.pieces = [spray("GoldSpray", RIGHT, 96, GOLD), spray("PinkSpray", LEFT, 96, PINK),
                cash_row("CashRow", 110, count=6, gap=3, speed=1.2)]
    out.append(L)

    # 20: the finale: a girl rival, the ball gown in pink, and the doll house.
    L = Lvl(20, "Girl", "Env_1", "The final show: pink gown, golden curls, win!", 60, 96, rival=True, save=True, slot=2,
            house=2)
    L.ref_item("Dress", 22, PINK, "PinkGown").ref_item("Hair", 6, GOLD, "Curls").ref_item("Shoes", 4, PINK, "Heels")
    L.pick("PinkGown", "Dress", 22, WHITE_, RIGHT, 20).pick("Shift", "Dress", 10, BLUE, LEFT, 20)
    L.pick("Curls", "Hair", 6, GOLD, LEFT, 40).pick("Bun", "Hair", 5, PINK, RIGHT, 40)
    L.pick("Heels", "Shoes", 4, PINK, RIGHT, 76).pick("Flats", "Shoes", 1, RED, LEFT, 76)
    L.pieces = [pools("PaintPools", 30, BLUE, PINK), body_gates("HeadGates", 50, "Head", LEFT),
                jump("Jump", RIGHT, 58), hurdle("Hurdle", RIGHT, 64), shower("Shower", LEFT, 84),
                cash_row("CashRow", 8, count=5, motion="MoveCash")]
    L.pick("RivalGown", "Dress", 22, WHITE_, EDGE, 24).pick("RivalCurls", "Hair", 6, GOLD, EDGE, 44)
    L.ai = [(EDGE, 0), (EDGE, 98)]
    out.append(L)
    return out


def main():
    for L in levels():
        with open(os.path.join(HERE, f"level_{L.n}.json"), "w") as f:
            f.write(encode(L.build()))
            f.write("\n")


if __name__ == "__main__":
    main()
