#!/usr/bin/env python3
# Writes the templates of the collection (with its tile), the cat detail, the options and the
# rate prompt, in reference pixels of 1080x1920. Run it after changing a layout here; the JSON
# files it writes are what the game reads.
import json, os
from layout_kit import *  # noqa: F401,F403 (the helpers both scripts share)
def write(rel, obj):
    p=os.path.join(ROOT, rel); os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p,'w') as out: out.write(json.dumps(obj, ensure_ascii=False, indent=1)+"\n")

PU='Assets/AddressableAssets/Prefab/UI/'
PE='Assets/AddressableAssets/Prefab/Element/'
def sprite_ref(name, atlas=UI): return {"atlas":{"asset":atlas},"name":name}
def tap(path): return button(path)

# ---- options: two switches with their labels, rate us, close
def switch_row(name, key, pos):
    return node(name, pos, rect((700,150)), None, [
        label("Label", key, 56, rect((380,120), (0.5,0.5)), "5A3A2E", "MiddleLeft", pos=(-150,0)),
        node("Switch", (200,0), rect((240,130)), [image("Switch_MusicOn" if name=="Music" else "Switch_SoundOn"), tap("Panel/"+name+"/Switch")])])
write(PU+'PopupOption.prefab', popup("PopupOption", {
        "popupGroup":"Panel",
        "BGM":{"node":"Panel/Music/Switch","type":"Image"}, "BGMButton":{"node":"Panel/Music/Switch","type":"Button"},
        "Sound":{"node":"Panel/Sound/Switch","type":"Image"}, "SoundButton":{"node":"Panel/Sound/Switch","type":"Button"},
        "SpriteBGM":[sprite_ref("Switch_MusicOn"), sprite_ref("Switch_MusicOff")],
        "SpriteSound":[sprite_ref("Switch_SoundOn"), sprite_ref("Switch_SoundOff")],
        "ButtonRateUs":{"node":"Panel/RateUs","type":"Button"}, "ButtonClose":{"node":"Panel/Close","type":"Button"}}, [
    dim(),
    node("Panel", (0,0), rect((860,1000)), [image("Panel")], [
        node("Title", (0,430), rect((700,160)), [image("PanelTitle", raycast=False)], [label("Label","Option_Title",64,rect((640,120)),pos=(0,6))]),
        switch_row("Music", "Option_Music", (0,210)),
        switch_row("Sound", "Option_Sound", (0,40)),
        textbutton("RateUs", "Panel/RateUs", "ButtonYellow", "Option_RateUs", (0,-160), (520,170), tsize=54),
        textbutton("Close", "Panel/Close", "ButtonPink", "Option_Close", (0,-350), (440,150), tsize=54)])], full=False))

# ---- rate: the star row (its own animated template), a line of text, later / rate now
write(PU+'PopupRate.prefab', popup("PopupRate", {
        "RectTransScaleGroup":"Group", "rate":{"node":"Group/Rate","type":"Button"}, "close":{"node":"Group/Later","type":"Button"},
        "star":{"node":"Group/RateStars","type":"Animator"}}, [
    dim(),
    node("Group", (0,0), rect((900,900)), [image("Panel")], [
        label("Title","Rate_Title",64,rect((800,120)),"5A3A2E",pos=(0,330)),
        {"template":{"asset":"Assets/AddressableAssets/Animate/UI/RateStars.prefab"},"name":"RateStars","position":[0,150],"scale":[0.95,0.95,1]},
        label("Message","Rate_Message",40,rect((800,170)),"7A5A4E",pos=(0,-50)),
        textbutton("Later", "Group/Later", "ButtonPink", "Rate_No", (-200,-280), (360,150), tsize=52),
        textbutton("Rate", "Group/Rate", "ButtonGreen", "Rate_Yes", (200,-280), (360,150), tsize=52)])], full=False))

# ---- collection: a tall panel that follows the screen's height, the best score, the list
TILE=(420,476)
item=(popup("PopupItem", {
        "close":{"node":"Panel/Close","type":"Button"}, "maxScore":{"node":"Panel/Best/Score","type":"Text"},
        "thisTrans":"ViewFrame/ScrollView/Content", "scrollRect":{"node":"ViewFrame/ScrollView","type":"ScrollRect"},
        "columns":2, "cellSize":list(TILE), "spacing":[50,40], "padding":30}, [
    dim("000000AA"),
    # the panel starts 280 below the top, so its ribbon clears the banner ad on every shape (the
    # banner is a fixed share of the screen's width: tallest, in reference pixels, on tablets)
    node("Panel", (0,-105), rect((1060,-350),(0.5,0),(0.5,1)), [image("Panel")], [
        node("Title", (0,-40), rect((700,160),(0.5,1)), [image("PanelTitle", raycast=False)], [label("Label","Item_Title",64,rect((640,120)),pos=(0,6))]),
        node("Best", (0,-185), rect((900,90),(0.5,1)), None, [
            label("Label","Item_BestScore",50,rect((560,90)),"7A5A4E","MiddleRight",pos=(-170,0)),
            node("Score", (300,0), rect((300,90)), [text("0", 64, "E0703A", "MiddleLeft")])]),
        textbutton("Close", "Panel/Close", "ButtonPink", "Item_Close", (0,100), (440,150), tsize=54)]),
    # the room between the best score and the close button, whatever the screen's height; the
    # scroll view takes its size from the screen class's layout, kept inside this frame
    node("ViewFrame", (0,-132.5), rect((1000,-775),(0.5,0),(0.5,1)), None, [
    node("ScrollView", (0,0), rect((1000,1200)), [image(None, color="FFFFFF00"), {"type":"RectMask"},
        {"type":"ScrollRect","fields":{"content":"ViewFrame/ScrollView/Content","movementType":"Clamped","elasticity":0.1,"inertia":True,"decelerationRate":0.135,"scrollSensitivity":60}}], [
        node("Content", (0,0), rect((1000,1200),(0.5,1),pivot=(0.5,1)))])])]))
# the close button sits on the panel's bottom edge
for c in item["children"][1]["children"]:
    if c["name"]=="Close": c["rect"]["anchorMin"]=[0.5,0]; c["rect"]["anchorMax"]=[0.5,0]
write(PU+'PopupItem.prefab', item)

write(PE+'ElementItem.prefab', {"name":"ElementItem", "rect":rect(TILE),
    "components":[image("Tile"), button(""), {"type":"ElementItem","fields":{
        "openDetail":{"node":"","type":"Button"}, "cat":{"node":"Cat","type":"Image"}, "none":{"node":"None","type":"Image"},
        "catName":{"node":"Name","type":"Text"}, "catWay":{"node":"Way","type":"Text"}, "Unlock":"IconQuest"}}],
    # a held cat's picture sits higher to leave room for its name and how it was earned
    "children":[
        node("Cat", (0,62), rect((280,280)), [image(None, raycast=False, preserve=True)], active=False),
        node("Name", (0,-118), rect((370,62)), [text("", 46, "5A3A2E", wrap=False)], active=False),
        node("Way", (0,-178), rect((370,48)), [text("", 34, "9A7A6E", wrap=False)], active=False),
        node("None", (0,28), rect((336,336)), [image("IconQuest", atlas=RES, raycast=False, preserve=True)])]})

# ---- detail: the backdrop closes it; the panel pops open
write(PU+'PopupDetail.prefab', popup("PopupDetail", {
        "rawImage":{"node":"Backdrop","type":"RawImage"}, "rawImageButton":{"node":"Backdrop","type":"Button"}, "popupGroup":"Panel",
        "cat":{"node":"Panel/Cat","type":"Image"}, "catName":{"node":"Panel/Name","type":"Text"}, "catInfo":{"node":"Panel/Info","type":"Text"}}, [
    node("Backdrop", (0,0), stretch(), [{"type":"RawImage","fields":{"color":"000000AA"}}, {"type":"Button","fields":{}}]),
    node("Panel", (0,0), rect((900,1100)), [image("Panel")], [
        node("Cat", (0,190), rect((560,560)), [image(None, raycast=False, preserve=True)]),
        node("Name", (0,-150), rect((800,110)), [text("", 66, "5A3A2E")]),
        node("Info", (0,-320), rect((800,230)), [text("", 44, "7A5A4E")]),
        label("Hint","Detail_Close",40,rect((600,70)),"9A7A6E",pos=(0,-480))])], full=False))
