# The popups' controllers and clips (Animation/UI) and the rate stars' template (Animate/UI).
import sys, json, os
A = sys.argv[1]
U = "Assets/AddressableAssets/Animation/UI/"
UIATLAS = "Assets/AddressableAssets/Atlas/UIAtlas.spriteatlas"
def dump(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps(obj, indent=1) + "\n")
def tr(path, prop, *kv, atlas=None):
    t = {"path": path, "property": prop, "keys": [{"time": round(k, 3), "value": v} for k, v in kv]}
    if atlas: t["atlas"] = atlas
    return t
def ctrl(states, default):
    return {"parameters": [], "layers": [{"name": "Base", "weight": 1, "defaultState": default, "states": states}]}
# ---- the start transition: soap bubbles rise over the screen, hold, and pop ----
start = json.load(open(A + "/Prefab/UI/PopupStartAnimation.prefab"))
bubbles = [(ch["name"], ch.get("position", [0, 0])) for ch in start["children"][1]["children"]]
idle, show = [tr("Wash", "alpha", (0, 0.0))], [tr("Wash", "alpha", (0, 0.0), (0.55, 0.0), (0.9, 0.85), (1.9, 0.85), (2.4, 0.0))]
for i, (name, pos) in enumerate(bubbles):
    path = "Bubbles/" + name
    x, y = pos[0], pos[1]
    t0 = 0.03 * i
    idle += [tr(path, "localScale", (0, [0, 0])), tr(path, "sprite", (0, "BubbleBig"), atlas=UIATLAS)]
    show += [tr(path, "sprite", (0, "BubbleBig"), atlas=UIATLAS),
             tr(path, "localPosition", (0, [x, y - 1500]), (0.75 + t0, [x, y]), (1.7 + t0 / 2, [x, y + 60])),
             tr(path, "localScale", (0, [0.5, 0.5]), (0.75 + t0, [1.75, 1.75]), (1.2, [1.9, 1.85]), (1.5, [1.85, 1.9]),
                (1.75 + t0 / 2, [1.9, 1.9]), (1.95 + t0 / 2, [2.3, 2.3])),
             tr(path, "alpha", (0, 0.9), (1.75 + t0 / 2, 0.9), (1.95 + t0 / 2, 0.0))]
dump(A + "/Animation/UI/StartShow_Idle.anim", {"length": 1, "loop": True, "tracks": idle})
dump(A + "/Animation/UI/StartShow.anim", {"length": 2.5, "loop": False, "tracks": show})
dump(A + "/Animation/UI/StartAnimation.controller", ctrl([
    {"name": "Idle", "clip": U + "StartShow_Idle.anim"},
    {"name": "StartShow", "clip": U + "StartShow.anim"}], "Idle"))
# ---- the revive offer: the panel pops, the title drops in, the cat perks up, the button calls ----
show = [
    tr("Panel", "localScale", (0, [0, 0]), (0.22, [1.08, 1.08]), (0.36, [0.97, 0.97]), (0.45, [1, 1])),
    tr("Panel/Title", "localScale", (0, [0, 0]), (0.15, [0, 0]), (0.38, [1.25, 1.25]), (0.5, [0.95, 0.95]), (0.6, [1, 1])),
    tr("Panel/Glow", "localRotation", (0, 0.0), (2.6, 60.0)),
    tr("Panel/Glow", "localScale", (0, [0.6, 0.6]), (0.5, [1, 1]), (1.8, [1, 1]), (2.0, [1.2, 1.2]), (2.6, [1, 1])),
    tr("Panel/Cat", "localScale", (0, [1, 1]), (1.8, [1, 1]), (1.88, [1.12, 0.88]), (2.0, [0.9, 1.14]), (2.14, [1.04, 0.97]), (2.26, [1, 1])),
    tr("Panel/Cat", "localRotation", (0, 0.0), (0.6, -4.0), (1.2, 4.0), (1.8, 0.0)),
    tr("Panel/Revive", "localScale", (0, [0, 0]), (0.4, [0, 0]), (0.58, [1.15, 1.15]), (0.7, [1, 1]), (2.5, [1, 1]), (2.58, [1.1, 1.1]), (2.66, [1, 1])),
    tr("Panel/No", "localScale", (0, [0, 0]), (0.55, [0, 0]), (0.75, [1, 1])),
]
loop = [
    tr("Panel", "localScale", (0, [1, 1])), tr("Panel/Title", "localScale", (0, [1, 1])),
    tr("Panel/Glow", "localRotation", (0, 60.0), (6, 420.0)), tr("Panel/Glow", "localScale", (0, [1, 1]), (1.5, [1.08, 1.08]), (3, [1, 1]), (4.5, [1.08, 1.08]), (6, [1, 1])),
    tr("Panel/Cat", "localScale", (0, [1, 1])), tr("Panel/Cat", "localRotation", (0, 0.0)),
    tr("Panel/Revive", "localScale", (0, [1, 1]), (0.5, [1.06, 1.06]), (1.0, [1, 1]), (6, [1, 1])),
    tr("Panel/No", "localScale", (0, [1, 1])),
]
dump(A + "/Animation/UI/Revive_Show.anim", {"length": 2.6, "loop": False, "tracks": show})
dump(A + "/Animation/UI/Revive_Idle.anim", {"length": 6, "loop": True, "tracks": loop})
dump(A + "/Animation/UI/Revive.controller", ctrl([
    {"name": "Idle", "clip": U + "Revive_Idle.anim"},
    {"name": "Show", "clip": U + "Revive_Show.anim", "transitions": [{"to": "Idle", "exitTime": 1}]}], "Idle"))
# ---- the result's light: turning rays that breathe ----
dump(A + "/Animation/UI/RewardLight_Show.anim", {"length": 12, "loop": True, "tracks": [
    tr("", "localRotation", (0, 0.0), (12, 360.0)),
    tr("", "localScale", (0, [0.2, 0.2]), (0.35, [1.1, 1.1]), (0.6, [1, 1]), (3.3, [1.08, 1.08]), (6.0, [1, 1]), (9, [1.08, 1.08]), (12, [1, 1]))]})
dump(A + "/Animation/UI/RewardLight_Idle.anim", {"length": 1, "loop": True, "tracks": [tr("", "localRotation", (0, 0.0)), tr("", "localScale", (0, [1, 1]))]})
dump(A + "/Animation/UI/RewardLight.controller", ctrl([
    {"name": "Idle", "clip": U + "RewardLight_Idle.anim"},
    {"name": "Show", "clip": U + "RewardLight_Show.anim"}], "Idle"))
# ---- the rate popup's stars: five fill in one after another, then twinkle ----
idle, rate = [], []
for i in range(5):
    path = f"Star{i + 1}/On"
    t0 = 0.25 + 0.16 * i
    idle.append(tr(path, "localScale", (0, [0, 0])))
    rate.append(tr(path, "localScale", (0, [0, 0]), (t0, [0, 0]), (t0 + 0.12, [1.35, 1.35]), (t0 + 0.22, [0.95, 0.95]), (t0 + 0.3, [1, 1]),
                   (1.6 + 0.1 * i, [1, 1]), (1.7 + 0.1 * i, [1.15, 1.15]), (1.8 + 0.1 * i, [1, 1])))
    rate.append(tr(path, "localRotation", (0, -30.0), (t0, -30.0), (t0 + 0.22, 0.0)))
dump(A + "/Animation/UI/RateStar_Idle.anim", {"length": 1, "loop": True, "tracks": idle})
dump(A + "/Animation/UI/RateStar.anim", {"length": 2.6, "loop": True, "tracks": rate})
dump(A + "/Animation/UI/RateStar.controller", ctrl([
    {"name": "Idle", "clip": U + "RateStar_Idle.anim"},
    {"name": "RateStar", "clip": U + "RateStar.anim"}], "Idle"))
# the stars as a template to drop into the rate popup (its root carries the animator)
def rect(w, h):
    return {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "size": [w, h]}
def img(name):
    return {"type": "Image", "fields": {"sprite": {"atlas": {"asset": UIATLAS}, "name": name}, "raycastTarget": False}}
stars = {"name": "RateStars", "rect": rect(860, 180),
         "components": [{"type": "Animator", "fields": {"controller": {"asset": U + "RateStar.controller"}}}],
         "children": [{"name": f"Star{i + 1}", "position": [-340 + 170 * i, 0], "rect": rect(150, 140), "components": [img("Star_Off")],
                       "children": [{"name": "On", "scale": [0, 0], "rect": rect(150, 140), "components": [img("Star_On")]}]} for i in range(5)]}
dump(A + "/Animate/UI/RateStars.prefab", stars)
