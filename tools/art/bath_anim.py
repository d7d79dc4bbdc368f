# The tub's and the cat light's controllers and clips.
import sys, json, os
A = sys.argv[1]
def dump(path, obj):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(json.dumps(obj, indent=1) + "\n")
def keys(*kv): return [{"time": t, "value": v} for t, v in kv]
T = "Assets/AddressableAssets/Animation/Tub/"
# the tub: still; a splash squashes it on its base line and wobbles it back; a press gives it a little rock
dump(A + "/Animation/Tub/Tub_Idle.anim", {"length": 1, "loop": True, "tracks": [
    {"path": "", "property": "localScale", "keys": keys((0, [1, 1]))}]})
dump(A + "/Animation/Tub/Tub_Show.anim", {"length": 0.6, "loop": False, "tracks": [
    {"path": "", "property": "localScale", "keys": keys((0, [1, 1]), (0.06, [1.06, 0.88]), (0.16, [0.96, 1.06]), (0.28, [1.03, 0.97]), (0.42, [0.99, 1.01]), (0.6, [1, 1]))}]})
dump(A + "/Animation/Tub/Tub_Tap.anim", {"length": 0.4, "loop": False, "tracks": [
    {"path": "", "property": "localRotation", "keys": keys((0, 0.0), (0.07, 2.5), (0.16, -2.0), (0.26, 1.0), (0.4, 0.0))}]})
dump(A + "/Animation/Tub/Tub.controller", {"parameters": [], "layers": [
    {"name": "Splash", "weight": 1, "defaultState": "Idle", "states": [
        {"name": "Idle", "clip": T + "Tub_Idle.anim"},
        {"name": "Show", "clip": T + "Tub_Show.anim", "transitions": [{"to": "Idle", "exitTime": 1}]}]},
    {"name": "Press", "weight": 0, "defaultState": "Tap", "states": [
        {"name": "Tap", "clip": T + "Tub_Tap.anim"}]}]})
L = "Assets/AddressableAssets/Animation/CatLight/"
# the light behind the cat: pale at rest; a loss flashes it red and lets it fade back
dump(A + "/Animation/CatLight/CatLight_Idle.anim", {"length": 1, "loop": True, "tracks": [
    {"path": "", "property": "color", "keys": keys((0, "FFFFFFFF"))}]})
dump(A + "/Animation/CatLight/CatLight_show.anim", {"length": 0.9, "loop": False, "tracks": [
    {"path": "", "property": "color", "keys": keys((0, "FF2628FF"), (0.12, "FF6A6CFF"), (0.24, "FF2628FF"), (0.45, "FF2628FF"), (0.9, "FFFFFFFF"))}]})
dump(A + "/Animation/CatLight/CatLight.controller", {"parameters": [], "layers": [
    {"name": "Light", "weight": 1, "defaultState": "Idle", "states": [
        {"name": "Idle", "clip": L + "CatLight_Idle.anim"},
        {"name": "show", "clip": L + "CatLight_show.anim", "transitions": [{"to": "Idle", "exitTime": 1}]}]}]})
