# The human's atlas manifest, template (Animate/Hand/Human.prefab), controller and clips, from a
# two-bone arm rig posed by its wrist. Usage: python3 tools/art/human_anim.py content/Assets/AddressableAssets
import sys, json, math, os
A = sys.argv[1]  # content/Assets/AddressableAssets
ATLAS = "Assets/AddressableAssets/Atlas/HumanAtlas.spriteatlas"
ANIM = "Assets/AddressableAssets/Animation/Human/"
def dump(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps(obj, indent=1) + "\n")

# ---------------- atlas ----------------
# the arm pieces' pivots, where human_art.py puts their joints
def piece_pivot(length, width):
    w = length + width + 28
    return (w - 14 - width / 2) / w
pieces = {"Arm_Upper": (0, 0, piece_pivot(150, 60)), "Arm_Fore": (0, 0, piece_pivot(140, 56)), "Arm_Sleeve": (0, 0, 150 / 170)}
sprites = []
for n in ["Style1", "Style2", "Style3", "Release", "ReleasePro", "SuperShow", "SuperShowPro", "End", "EndPro"]:
    sprites.append({"name": "Body_" + n, "source": "Human/Body_" + n + ".svg", "pivot": [0.4286, 0.1812]})
for n in ["Calm", "Blink", "Cross", "Surprise", "Pout", "Fume", "Grin", "Glare", "Relief", "Happy"]:
    sprites.append({"name": "Face_" + n, "source": "Human/Face_" + n + ".svg"})
sprites.append({"name": "Eye_Glow", "source": "Human/Eye_Glow.svg"})
for n in ["Arm_Upper", "Arm_Fore", "Arm_Sleeve"]:
    sprites.append({"name": n, "source": "Human/" + n + ".svg", "pivot": [round(pieces[n][2], 4), 0.5]})
sprites += [{"name": "Hand_Open", "source": "Human/Hand_Open.svg", "pivot": [0.9263, 0.5067]},
            {"name": "Hand_Slap", "source": "Human/Hand_Slap.svg", "pivot": [0.93, 0.5]},
            {"name": "Hand_Super", "source": "Human/Hand_Super.svg", "pivot": [0.9462, 0.5]},
            {"name": "Fx_Soap", "source": "Human/Fx_Soap.svg"},
            {"name": "Fx_Line", "source": "Human/Fx_Line.svg"},
            {"name": "Fx_Alert", "source": "Human/Fx_Alert.svg", "pivot": [0.5, 0.27]},
            {"name": "Star_Blue", "source": "Human/Star_Blue.svg"},
            {"name": "Star_Red", "source": "Human/Star_Red.svg"},
            {"name": "Fx_Shower1", "source": "Human/Fx_Shower1.svg", "pivot": [0.9375, 0.9385]},
            {"name": "Fx_Shower2", "source": "Human/Fx_Shower2.svg", "pivot": [0.9375, 0.9385]}]
with open(A + "/Atlas/HumanAtlas.spriteatlas", "w") as f:
    f.write('{\n  "padding": 2,\n  "sprites": [\n' + ",\n".join("    " + json.dumps(s) for s in sprites) + "\n  ]\n}\n")

# ---------------- the arm rig ----------------
S = (1.65, 8.3)          # shoulder, from the tub's base line
L1, L2 = 1.5, 1.4        # upper arm, forearm
BODY = (3.2, 0.0)
FACE = (-0.3, 10.22)     # under Body
def ang(v): return math.degrees(math.atan2(v[1], v[0]))
def ik(w, hand_dir, prev=None):
    dx, dy = w[0] - S[0], w[1] - S[1]
    d = math.hypot(dx, dy)
    assert d < L1 + L2 - 0.01, (w, d)
    a = math.acos((L1 * L1 + d * d - L2 * L2) / (2 * L1 * d))
    base = math.atan2(dy, dx)
    t = base + a  # elbow on the counter-clockwise side of shoulder->wrist
    e = (S[0] + L1 * math.cos(t), S[1] + L1 * math.sin(t))
    A_ = ang((e[0] - S[0], e[1] - S[1])) - 180
    B_ = ang((w[0] - e[0], w[1] - e[1])) - 180 - A_
    C_ = hand_dir - 180 - A_ - B_
    def norm(x):
        while x > 180: x -= 360
        while x < -180: x += 360
        return x
    return [round(norm(A_), 2), round(norm(B_), 2), round(norm(C_), 2)]
IDLE = ((0.25, 7.6), 200)
def pose(w, d): return ik(w, d)
P = {
    "idle": pose(*IDLE), "idle_up": pose((0.25, 7.68), 203),
    "up": pose((1.0, 10.0), 100), "up2": pose((1.08, 10.15), 106),
    "upmad": pose((1.15, 10.2), 96), "upmad2": pose((1.22, 10.3), 104),
    "down": pose((0.62, 6.05), 182), "down2": pose((0.6, 5.95), 180),
    "sup": pose((1.5, 10.6), 95), "sup2": pose((1.56, 10.7), 101), "sup3": pose((1.44, 10.55), 90),
    "sdown": pose((0.75, 5.95), 185), "sdown2": pose((0.72, 5.85), 182),
}
ARM, FORE, HAND = "LeftArm", "LeftArm/Forearm", "LeftArm/Forearm/Hand"
GROUP, HLEFT, HSLEEVE = HAND + "/HandGroup", HAND + "/HandGroup/HandLeft", HAND + "/HandSleeve"
B1, B2, LINE, HIT = GROUP + "/Bubble1", GROUP + "/Bubble2", HAND + "/EffectLine", HAND + "/HitBox"
SLEEVE, GLOW = "LeftArm/Sleeve", "Body/Face/EyeGlow"
SHOWER = HAND + "/Shower"
ALERT = "LeftArm/Forearm/Hand/Alert"

class Clip:
    def __init__(self, length, loop):
        self.length, self.loop, self.tracks = length, loop, {}
    def key(self, path, prop, t, v, atlas=False):
        k = (path, prop)
        if k not in self.tracks:
            self.tracks[k] = {"path": path, "property": prop, "keys": []}
            if atlas: self.tracks[k]["atlas"] = ATLAS
        keys = self.tracks[k]["keys"]
        keys[:] = [kk for kk in keys if kk["time"] != round(t, 3)]
        keys.append({"time": round(t, 3), "value": v})
    def arm(self, t, name):
        a, b, c = P[name]
        self.key(ARM, "localRotation", t, a)
        self.key(FORE, "localRotation", t, b)
        self.key(HAND, "localRotation", t, c)
    def save(self, name):
        for tr in self.tracks.values():
            tr["keys"].sort(key=lambda k: k["time"])
        dump(A + "/Animation/Human/" + name + ".anim",
             {"length": self.length, "loop": self.loop, "tracks": list(self.tracks.values())})

def hand_clip(length, loop, arm_keys, hit=None, slap=None, lines=None, soap=None, big=None, glow=None,
              hand_scale=None, sleeve=None, alert=None):
    c = Clip(length, loop)
    c.key(ALERT, "alpha", 0, 0.0)
    c.key(ALERT, "localScale", 0, [0.6, 0.6])
    # beyond the fingertips: further out for the big soapy hand
    c.key(ALERT, "localPosition", 0, [-2.55, 0] if big else [-1.45, 0])
    if alert:
        t0, t1, t2 = alert  # appears, fully there, gone
        c.key(ALERT, "alpha", t0, 0.0); c.key(ALERT, "alpha", t0 + 0.05, 1.0); c.key(ALERT, "alpha", t2 - 0.03, 1.0); c.key(ALERT, "alpha", t2, 0.0)
        c.key(ALERT, "localScale", t0, [0.6, 0.6]); c.key(ALERT, "localScale", t1, [1.1, 1.1]); c.key(ALERT, "localScale", t2, [1.0, 1.0])
    for t, n in arm_keys: c.arm(t, n)
    # the striking box is on only while the hand is down
    c.key(HIT, "active", 0, False)
    if hit:
        c.key(HIT, "active", hit[0], True)
        c.key(HIT, "active", hit[1], False)
    c.key(HLEFT, "sprite", 0, "Hand_Open", True)
    if slap:
        c.key(HLEFT, "sprite", slap[0], "Hand_Slap", True)
        c.key(HLEFT, "sprite", slap[1], "Hand_Open", True)
    c.key(GROUP, "active", 0, not (big and big[0] == 0))
    c.key(HSLEEVE, "active", 0, bool(big and big[0] == 0))
    if big:
        if big[0] > 0:
            c.key(GROUP, "active", big[0], False)
            c.key(HSLEEVE, "active", big[0], True)
        if big[1] is not None:
            c.key(GROUP, "active", big[1], True)
            c.key(HSLEEVE, "active", big[1], False)
    c.key(LINE, "alpha", 0, 0.0)
    if lines:
        t0, t1, t2, t3 = lines
        c.key(LINE, "alpha", t0, 0.0); c.key(LINE, "alpha", t1, 1.0); c.key(LINE, "alpha", t2, 1.0); c.key(LINE, "alpha", t3, 0.0)
    for path, delay in ((B1, 0), (B2, 0.04)):
        c.key(path, "alpha", 0, 0.0)
        c.key(path, "localScale", 0, [0.5, 0.5])
        if soap:
            t0, t1, t2, smax = soap
            c.key(path, "alpha", t0 + delay, 0.0); c.key(path, "alpha", t0 + delay + 0.03, 1.0)
            c.key(path, "alpha", t1, 1.0); c.key(path, "alpha", t2, 0.0)
            c.key(path, "localScale", t0 + delay, [0.5, 0.5]); c.key(path, "localScale", t1, [smax, smax])
            c.key(path, "localScale", t2, [smax * 1.1, smax * 1.1])
    c.key(GLOW, "alpha", 0, 0.0)
    for t, v in (glow or []): c.key(GLOW, "alpha", t, v)
    c.key(HAND, "localScale", 0, [1, 1])
    for t, v in (hand_scale or []): c.key(HAND, "localScale", t, [v, v])
    c.key(SLEEVE, "localScale", 0, [1, 1])
    for t, v in (sleeve or []): c.key(SLEEVE, "localScale", t, [v, v])
    return c

# ---- layer 1: the hand ----
hand_clip(1.6, True, [(0, "idle"), (0.8, "idle_up"), (1.6, "idle")]).save("HitIdle")
hand_clip(1.0, True, [(0, "idle"), (0.5, "idle_up"), (1.0, "idle")]).save("HitSuperIdle")
hand_clip(1.0, True, [(0, "idle"), (0.5, "idle_up"), (1.0, "idle")], glow=[(0, 0.6), (0.5, 0.9), (1.0, 0.6)]).save("HitSuperIdleWithEye")
# a normal strike: up and back (0.45 s), down (0.07 s), on the cat (0.18 s), back
hand_clip(0.95, False, [(0, "idle"), (0.3, "up"), (0.38, "up2"), (0.45, "up"), (0.52, "down"), (0.61, "down2"), (0.7, "down"), (0.95, "idle")],
          hit=(0.5, 0.68), slap=(0.46, 0.74), lines=(0.44, 0.47, 0.53, 0.62), soap=(0.5, 0.64, 0.82, 1.1), alert=(0.24, 0.34, 0.46)).save("Hit")
# the blue angry strike: quicker, higher
hand_clip(0.78, False, [(0, "idle"), (0.24, "upmad"), (0.31, "upmad2"), (0.38, "upmad"), (0.44, "down"), (0.52, "down2"), (0.58, "down"), (0.78, "idle")],
          hit=(0.42, 0.58), slap=(0.39, 0.62), lines=(0.37, 0.4, 0.45, 0.52), soap=(0.42, 0.55, 0.7, 1.15), alert=(0.18, 0.28, 0.39)).save("Hit_15")
# the red angry strike: the quickest (its attacks come every 0.5 s or more)
hand_clip(0.56, False, [(0, "idle"), (0.2, "upmad"), (0.27, "upmad2"), (0.34, "upmad"), (0.39, "down"), (0.45, "down2"), (0.5, "down"), (0.56, "idle")],
          hit=(0.355, 0.5), slap=(0.34, 0.54), lines=(0.32, 0.35, 0.4, 0.46), soap=(0.37, 0.47, 0.56, 1.15), alert=(0.14, 0.24, 0.34)).save("Hit_2")
# the super wind-up: the big soapy hand raised high, trembling until the strike
def trembling(start, end, a, b, c_):
    keys, t, i = [], start, 0
    while t <= end + 1e-6:
        keys.append((round(t, 3), (a, b, c_)[i % 3]))
        t += 0.1; i += 1
    return keys
show = [(0, "idle"), (0.45, "sup")] + trembling(0.55, 2.0, "sup2", "sup3", "sup")
hand_clip(2.0, False, show, big=(0.2, None), hand_scale=[(0.2, 1.0), (0.45, 1.3)], sleeve=[(0.45, 1.2)], alert=(0.3, 0.5, 2.0)).save("HitSuperShow")
hand_clip(2.0, False, show, big=(0.2, None), hand_scale=[(0.2, 1.0), (0.45, 1.3)], sleeve=[(0.45, 1.2)], alert=(0.3, 0.5, 2.0),
          glow=[(0.1, 0.0), (0.4, 1.0), (0.6, 0.7), (0.8, 1.0), (1.0, 0.7), (1.2, 1.0), (1.4, 0.7), (1.6, 1.0), (2.0, 1.0)]).save("HitSuperShowWithEye")
# the super strike: down in 0.07 s, on the cat 0.18 s, a big splash
sup = [(0, "sup"), (0.07, "sdown"), (0.2, "sdown2"), (0.36, "sdown"), (0.7, "idle")]
# the blue one is released 0.4 s after it comes down, so it is back up by then
hand_clip(0.6, False, [(0, "sup"), (0.07, "sdown"), (0.18, "sdown2"), (0.26, "sdown"), (0.42, "idle")], hit=(0.05, 0.23), big=(0, 0.3),
          lines=(0, 0.01, 0.08, 0.18), soap=(0.06, 0.28, 0.55, 1.7), hand_scale=[(0.0, 1.3), (0.26, 1.3), (0.34, 1.0)],
          sleeve=[(0, 1.2), (0.34, 1.0)]).save("HitSuper")
hand_clip(0.9, False, sup + [(0.9, "idle")], hit=(0.05, 0.23), big=(0, 0.42), lines=(0, 0.01, 0.08, 0.18), soap=(0.06, 0.34, 0.6, 1.9),
          hand_scale=[(0.0, 1.3), (0.36, 1.3), (0.45, 1.0)], sleeve=[(0, 1.2), (0.45, 1.0)],
          glow=[(0, 1.0), (0.5, 1.0), (0.9, 0.0)]).save("HitSuperWithEye")

# ---- layer 0: the body ----
def body_clip(length, loop, sprite, face, breathe=0.006, star=None, shake=0.0, sway=0.0, blink=None, shower=False):
    c = Clip(length, loop)
    c.key("Body", "sprite", 0, sprite, True)
    c.key("Body/Face", "sprite", 0, face, True)
    if blink:
        c.key("Body/Face", "sprite", blink[0], "Face_Blink", True)
        c.key("Body/Face", "sprite", blink[1], face, True)
    half = length / 2
    c.key("Body", "localScale", 0, [1, 1]); c.key("Body", "localScale", half, [1, 1 + breathe]); c.key("Body", "localScale", length, [1, 1])
    if shake:
        n = 6
        for i in range(n + 1):
            c.key("Body", "localPosition", length * i / n, [BODY[0] + (shake if i % 2 else -shake) * (0 if i in (0, n) else 1), BODY[1]])
    else:
        c.key("Body", "localPosition", 0, [BODY[0], BODY[1]])
    c.key("Body", "localRotation", 0, 0.0)
    c.key(SHOWER, "active", 0, bool(shower))
    if shower:
        t = 0.0
        while t < length - 1e-6:
            c.key(SHOWER, "sprite", t, "Fx_Shower1", True)
            c.key(SHOWER, "sprite", t + 0.12, "Fx_Shower2", True)
            t += 0.24
    if sway:
        c.key("Body", "localRotation", half / 2, sway); c.key("Body", "localRotation", half * 1.5, -sway); c.key("Body", "localRotation", length, 0.0)
    if star:
        q = length / 4
        c.key(star, "localScale", 0, [0.9, 0.9]); c.key(star, "localScale", q, [1.25, 1.25]); c.key(star, "localScale", 2 * q, [0.9, 0.9])
        c.key(star, "localScale", 3 * q, [1.25, 1.25]); c.key(star, "localScale", length, [0.9, 0.9])
        c.key(star, "localRotation", 0, -12.0); c.key(star, "localRotation", half, 12.0); c.key(star, "localRotation", length, -12.0)
    return c
body_clip(2.0, True, "Body_Style1", "Face_Calm", blink=(1.7, 1.82)).save("Style1Idle")
body_clip(1.4, True, "Body_Style2", "Face_Cross", breathe=0.01).save("Style2Idle")
body_clip(1.0, True, "Body_Style3", "Face_Fume", breathe=0.012, shake=0.03).save("Style3Idle")
body_clip(1.2, False, "Body_Release", "Face_Relief", breathe=-0.015).save("StyleRelease")
body_clip(1.2, False, "Body_ReleasePro", "Face_Relief", breathe=-0.015).save("StyleReleasePro")
body_clip(0.8, True, "Body_SuperShow", "Face_Grin", breathe=0.015, star="Body/BlueStar").save("SuperShow")
body_clip(0.6, True, "Body_SuperShowPro", "Face_Glare", breathe=0.015, star="Body/RedStar", shake=0.04).save("SuperShowPro")
body_clip(1.68, True, "Body_End", "Face_Happy", sway=1.2, shower=True).save("End")
body_clip(1.68, True, "Body_End", "Face_Happy", sway=1.2, star="Body/BlueStar", shower=True).save("EndSuper")
body_clip(1.68, True, "Body_EndPro", "Face_Happy", sway=1.2, star="Body/RedStar", shower=True).save("EndSuperPro")

# ---- layer 2: the expression ----
def face_clip(length, loop, face, blink=None, shake=False):
    c = Clip(length, loop)
    c.key("Body/Face", "sprite", 0, face, True)
    if blink:
        c.key("Body/Face", "sprite", blink[0], "Face_Blink", True)
        c.key("Body/Face", "sprite", blink[1], face, True)
    c.key("Body/Face", "localPosition", 0, list(FACE))
    if shake:
        for i, dx in enumerate([0.06, -0.06, 0.05, -0.04, 0.02, 0]):
            c.key("Body/Face", "localPosition", 0.06 * (i + 1), [round(FACE[0] + dx, 3), FACE[1] + (0.04 if i == 0 else 0)])
    return c
face_clip(2.4, True, "Face_Calm", blink=(2.2, 2.32)).save("Emoji_Idle1")
face_clip(1.8, True, "Face_Cross", blink=(1.62, 1.72)).save("Emoji_Idle2")
face_clip(0.9, False, "Face_Surprise", shake=True).save("EmojiHit_Style1")
face_clip(0.9, False, "Face_Pout", shake=True).save("EmojiHit_Style2")
face_clip(0.9, False, "Face_Fume", shake=True).save("EmojiHit_Style3")

# ---------------- the controller ----------------
def st(name, trans=None):
    s = {"name": name, "clip": ANIM + name + ".anim"}
    if trans: s["transitions"] = trans
    return s
def when(to, param, exit_time=None):
    t = {"to": to, "conditions": [{"parameter": param, "value": True}]}
    if exit_time is not None: t["exitTime"] = exit_time
    return t
def at_end(to): return {"to": to, "exitTime": 1}
body_states = [
    st("Style1Idle", [when("End", "IsEnd"), when("StyleRelease", "IsRelease")]),
    st("Style2Idle", [when("EndSuper", "IsEnd"), when("StyleRelease", "IsRelease")]),
    st("Style3Idle", [when("EndSuperPro", "IsEnd"), when("StyleRelease", "IsRelease")]),
    st("StyleRelease", [when("End", "IsEnd")]),
    st("StyleReleasePro", [when("End", "IsEnd")]),
    st("SuperShow", [when("EndSuper", "IsEnd"), when("StyleRelease", "IsRelease")]),
    st("SuperShowPro", [when("EndSuperPro", "IsEnd"), when("StyleRelease", "IsRelease")]),
    st("End"), st("EndSuper"), st("EndSuperPro"),
]
hand_states = [
    st("HitIdle"), st("HitSuperIdle"), st("HitSuperIdleWithEye"),
    st("Hit", [at_end("HitIdle")]), st("Hit_15", [at_end("HitIdle")]), st("Hit_2", [at_end("HitIdle")]),
    # the super strike comes only after the wind-up has shown for at least 0.45 s
    st("HitSuperShow", [when("HitSuper", "IsSuperHit", 0.225)]),
    st("HitSuperShowWithEye", [when("HitSuperWithEye", "IsSuperHit", 0.225)]),
    st("HitSuper", [at_end("HitIdle")]), st("HitSuperWithEye", [at_end("HitIdle")]),
]
face_states = [
    st("Emoji_Idle1"), st("Emoji_Idle2"),
    st("EmojiHit_Style1", [at_end("Emoji_Idle1")]), st("EmojiHit_Style2", [at_end("Emoji_Idle2")]),
    st("EmojiHit_Style3", [at_end("Emoji_Idle2")]),
]
ctrl = {
    "parameters": [{"name": n, "type": "bool", "default": False} for n in ["IsEnd", "IsRelease", "IsSuperShow", "IsSuperShowPro", "IsSuperHit"]],
    "layers": [
        {"name": "Body", "weight": 1, "defaultState": "Style1Idle", "states": body_states,
         "anyState": [{"to": "SuperShow", "conditions": [{"parameter": "IsSuperShow", "value": True}, {"parameter": "IsEnd", "value": False}]},
                      {"to": "SuperShowPro", "conditions": [{"parameter": "IsSuperShowPro", "value": True}, {"parameter": "IsEnd", "value": False}]}]},
        {"name": "Hand", "weight": 1, "defaultState": "HitIdle", "states": hand_states},
        {"name": "Face", "weight": 1, "defaultState": "Emoji_Idle1", "states": face_states},
    ],
}
dump(A + "/Animation/Human/Human.controller", ctrl)

# ---------------- the template ----------------
def spr(name, order, color=None):
    f = {"sprite": {"atlas": {"asset": "Assets/AddressableAssets/Atlas/HumanAtlas.spriteatlas"}, "name": name}, "sortingOrder": order}
    if color: f["color"] = color
    return {"type": "SpriteRenderer", "fields": f}
idle = P["idle"]
tree = {
    "name": "Human",
    "components": [
        {"type": "Animator", "fields": {"controller": {"asset": ANIM + "Human.controller"}}},
        {"type": "Human", "fields": {
            "leftHand": HAND, "leftSleeve": SLEEVE, "leftArm": ARM, "leftForearm": FORE,
            "bubbleEffect_1": {"node": B1, "type": "SpriteRenderer"},
            "bubbleEffect_2": {"node": B2, "type": "SpriteRenderer"},
            "EffectLine": {"node": LINE, "type": "SpriteRenderer"},
            "hand_Left_Sleeve": HSLEEVE, "hand_Left": HLEFT, "hand_LeftGroup": GROUP,
            "blueStar": "Body/BlueStar", "redStar": "Body/RedStar",
            "leftHandInitPos": [-L2, 0, 0], "leftSleeveInitPos": [0, 0, 0],
            "leftArmInitPos": [S[0], S[1], 0], "leftForearmInitPos": [-L1, 0, 0]}},
    ],
    "children": [
        {"name": "Body", "position": list(BODY), "components": [spr("Body_Style1", 0)], "children": [
            {"name": "Face", "position": list(FACE), "components": [spr("Face_Calm", 1)], "children": [
                {"name": "EyeGlow", "components": [spr("Eye_Glow", 2, "FFFFFF00")]}]},
            {"name": "BlueStar", "active": False, "position": [0.75, 12.0], "components": [spr("Star_Blue", 1)]},
            {"name": "RedStar", "active": False, "position": [0.75, 12.0], "components": [spr("Star_Red", 1)]},
        ]},
        {"name": "LeftArm", "position": list(S), "rotation": idle[0], "components": [spr("Arm_Upper", 11)], "children": [
            {"name": "Sleeve", "components": [spr("Arm_Sleeve", 11)]},
            {"name": "Forearm", "position": [-L1, 0], "rotation": idle[1], "components": [spr("Arm_Fore", 11)], "children": [
                {"name": "Hand", "position": [-L2, 0], "rotation": idle[2], "children": [
                    {"name": "HandGroup", "children": [
                        {"name": "HandLeft", "components": [spr("Hand_Open", 11)]},
                        {"name": "Bubble1", "position": [-1.0, -0.35], "scale": [0.5, 0.5], "components": [spr("Fx_Soap", 12, "FFFFFF00")]},
                        {"name": "Bubble2", "position": [-0.2, -0.45], "rotation": 30, "scale": [0.5, 0.5], "components": [spr("Fx_Soap", 12, "FFFFFF00")]},
                    ]},
                    {"name": "HandSleeve", "active": False, "components": [spr("Hand_Super", 11)]},
                    # held at the end, its water falling straight down onto the cat
                    {"name": "Shower", "active": False, "position": [-0.25, 0.1], "scale": [1.2, 1.2], "rotation": round(-(idle[0] + idle[1] + idle[2]), 2),
                     "components": [spr("Fx_Shower1", 12)]},
                    {"name": "Alert", "position": [-1.45, 0.0], "rotation": 90, "components": [spr("Fx_Alert", 12, "FFFFFF00")]},
                    {"name": "EffectLine", "position": [-0.6, 0.9], "rotation": 0, "components": [spr("Fx_Line", 12, "FFFFFF00")]},
                    {"name": "HitBox", "active": False, "position": [-0.6, 0],
                     "components": [{"type": "BoxCollider2D", "fields": {"isTrigger": True, "size": [1.1, 0.75]}}]},
                ]},
            ]},
        ]},
    ],
}
dump(A + "/Animate/Hand/Human.prefab", tree)
