#!/usr/bin/env python3
# Writes the screens' scenes (content/Scenes) and the popup templates (Prefab/UI) from one
# layout, in reference pixels of 1080x1920. Run it after changing a layout here; the JSON files
# it writes are what the game reads.
import json, os
from layout_kit import *  # noqa: F401,F403 (the helpers both scripts share)
def write(rel, obj):
    p=os.path.join(ROOT, rel); os.makedirs(os.path.dirname(p), exist_ok=True)
    open(p,'w').write(json.dumps(obj, ensure_ascii=False, indent=1)+"\n")

PU='Assets/AddressableAssets/Prefab/UI/'
# ---- start animation: a wave of bubbles sweeping over the screen
bubbles=[]
import math
for i,(x,y,s) in enumerate([(-380,-600,260),(-120,-200,340),(220,-700,220),(360,100,300),(-300,420,240),(60,640,320),(300,-260,200),(-60,980,260),(380,760,220),(-420,-980,300)]):
    bubbles.append(node(f"Bubble{i}", (x,y), rect((s,s)), [image("Light", color="FFFFFFCC", raycast=False)]))
write(PU+'PopupStartAnimation.prefab', popup("PopupStartAnimation", {"startAnime":{"node":"","type":"Animator"}}, extra=[animator("StartAnimation.controller")], children=[
    node("Wash", (0,0), stretch(), [image(None, color="8FD3F4CC", raycast=False)]),
    node("Bubbles", (0,0), stretch(), None, bubbles)]))
# ---- tutorial
def page(name, pic, key, active):
    return node(name, (0,40), rect((820,760)), None, [
        node("Picture", (0,110), rect((600,520)), [image(pic, raycast=False)]),
        label("Caption", key, 46, rect((800,200)), "5A3A2E", pos=(0,-270))], active=active)
write(PU+'PopupTutorial.prefab', popup("PopupTutorial", {"close":{"node":"Panel/Close","type":"Button"},"type1":"Panel/Type1","type2":"Panel/Type2"}, [
    dim(),
    node("Panel", (0,0), rect((900,1100)), [image("Panel")], [
        node("Title", (0,470), rect((700,160)), [image("PanelTitle", raycast=False)], [label("Label","Tutorial_Title",58,rect((640,120)),pos=(0,6))]),
        page("Type1", "Tutorial1", "Tutorial_Page1", True),
        page("Type2", "Tutorial2", "Tutorial_Page2", False),
        textbutton("Close", "Panel/Close", "ButtonGreen", "Tutorial_Close", (0,-420), (440,170))])]))
# ---- pause
write(PU+'PopupPause.prefab', popup("PopupPause", {"close":{"node":"Panel/Resume","type":"Button"},"backMain":{"node":"Panel/Home","type":"Button"},"tryAgain":{"node":"Panel/TryAgain","type":"Button"}}, [
    dim(),
    node("Panel", (0,0), rect((820,900)), [image("Panel")], [
        node("Title", (0,370), rect((700,160)), [image("PanelTitle", raycast=False)], [label("Label","Pause_Title",58,rect((640,120)),pos=(0,6))]),
        textbutton("Resume", "Panel/Resume", "ButtonGreen", "Pause_Resume", (0,140), (520,170), icon=None),
        textbutton("TryAgain", "Panel/TryAgain", "ButtonYellow", "Pause_TryAgain", (0,-60), (520,170), icon="IconReplay"),
        textbutton("Home", "Panel/Home", "ButtonPink", "Pause_Home", (0,-260), (520,170), icon="IconHome")])]))
# ---- quit
write(PU+'PopupQuit.prefab', popup("PopupQuit", {"QuitGroup":"QuitGroup","ButtonQuit":{"node":"QuitGroup/Quit","type":"Button"},"ButtonClose":{"node":"QuitGroup/Stay","type":"Button"}}, [
    dim(),
    node("QuitGroup", (0,0), rect((820,620)), [image("PanelSmall")], [
        label("Title","Quit_Title",64,rect((740,110)),"5A3A2E",pos=(0,210)),
        label("Message","Quit_Message",42,rect((760,150)),"7A5A4E",pos=(0,70)),
        textbutton("Stay", "QuitGroup/Stay", "ButtonGreen", "Quit_No", (-190,-170), (340,150), tsize=54),
        textbutton("Quit", "QuitGroup/Quit", "ButtonPink", "Quit_Yes", (190,-170), (340,150), tsize=54)])], full=False))
# ---- loading
write(PU+'PopupLoading.prefab', popup("PopupLoading", {"RawImageBlock":{"node":"Block","type":"RawImage"},"ImageLoading":{"node":"Mark","type":"Image"}}, [
    node("Block", (0,0), stretch(), [{"type":"RawImage","fields":{"color":"00000080"}}]),
    node("Mark", (0,0), rect((200,200)), [image("LoadingMark", raycast=False)])]))
# ---- revive
write(PU+'PopupRevive.prefab', popup("PopupRevive", {"no":{"node":"Panel/No","type":"Button"},"revive":{"node":"Panel/Revive","type":"Button"},
        "reviveAnime":{"node":"","type":"Animator"},"text":{"node":"Panel/Title","type":"Image"}}, extra=[animator("Revive.controller")], children=[
    dim(),
    node("Panel", (0,0), rect((900,1000)), [image("Panel")], [
        node("Title", (0,370), rect((640,180)), [image("ReviveText_en", atlas=LOC, raycast=False)]),
        node("Glow", (0,120), rect((420,420)), [image("Light", color="FFFFFFAA", raycast=False)]),
        node("Cat", (0,120), rect((300,300)), [image("Cat01", atlas=RES, raycast=False, preserve=True)]),
        label("Message","Revive_Message",44,rect((800,150)),"5A3A2E",pos=(0,-140)),
        node("Revive", (0,-310), rect((520,170)), [image("ButtonRevive"), button("Panel/Revive")], [
            label("Label","Revive_Watch",60,rect((330,140)),"FFFFFF",pos=(75,4))]),
        node("No", (0,-445), rect((400,90)), [image(None, color="FFFFFF00"), button("Panel/No")], [label("Label","Revive_NoThanks",44,rect((400,80)),"9A7A6E")])])]))
# ---- reward
write(PU+'PopupReward.prefab', popup("PopupReward", {"close":{"node":"Panel/Buttons/Close","type":"Button"},"share":{"node":"Panel/Buttons/Share","type":"Button"},
        "playagain":{"node":"Panel/Buttons/PlayAgain","type":"Button"},"Logo":{"node":"Logo","type":"Image"},
        "scoreText":{"node":"Panel/Score","type":"Text"},"cat":{"node":"Panel/Cat","type":"Image"},
        "catName":{"node":"Panel/CatName","type":"Text"},"catInfo":{"node":"Panel/CatInfo","type":"Text"},"newTip":"Panel/NewTip",
        "lightAnime":{"node":"Panel/Light","type":"Animator"}}, children=[
    dim(),
    node("Logo", (0,-230), rect((640,336),(0.5,1)), [image("UI_Logo_en", atlas=LOC, raycast=False, preserve=True)], active=False),
    node("Panel", (0,-40), rect((900,1100)), [image("Panel")], [
        node("Title", (0,470), rect((700,160)), [image("PanelTitle", raycast=False)], [label("Label","Result_Title",58,rect((640,120)),pos=(0,6))]),
        label("ScoreLabel","Result_Score",46,rect((400,70)),"9A7A6E",pos=(0,345)),
        node("Score", (0,265), rect((600,130)), [text("0", 100, "E8734A", font=TMFONT)]),
        node("Light", (0,40), rect((440,440)), [image("Light", color="FFF3B0FF", raycast=False), animator("RewardLight.controller")]),
        node("Cat", (0,40), rect((330,330)), [image("Cat01", atlas=RES, raycast=False, preserve=True)]),
        node("NewTip", (250,150), rect((160,160)), [image("NewTip", raycast=False)], [label("Label","Result_NewCat",30,rect((230,50)),"E8734A",pos=(0,-105))], active=False),
        node("CatName", (0,-170), rect((760,80)), [text("", 58, "5A3A2E")]),
        node("CatInfo", (0,-265), rect((780,120)), [text("", 40, "7A5A4E")]),
        node("Buttons", (0,-420), rect((800,190)), None, [
            iconbutton("Share", "Panel/Buttons/Share", "IconShare", (-300,0)),
            textbutton("PlayAgain", "Panel/Buttons/PlayAgain", "ButtonGreen", "Result_PlayAgain", (0,0), (380,170), tsize=54),
            iconbutton("Close", "Panel/Buttons/Close", "IconHome", (300,0))])])]))

# ---- scenes
def canvas(order): return {"type":"Canvas","fields":{"sortingOrder":order}}
def scaler(): return {"type":"CanvasScaler","fields":{"uiScaleMode":"ScaleWithScreenSize","referenceResolution":[1080,1920],"matchWidthOrHeight":0}}
def slider(fill, value=0):
    return {"type":"Slider","fields":{"minValue":0,"maxValue":1,"value":value,"interactable":False,"fillRect":fill}}
def bar(name, pos, path, anchor=(0.5,0.5), size=(700,70), value=0):
    return node(name, pos, rect(size, anchor), [image("BarTrack", raycast=False), slider(path+"/Fill Area/Fill", value)], [
        node("Fill Area", (0,0), stretch(), None, [node("Fill", (0,0), rect((0,0),(0,0),(0,1)), [image("BarFill", raycast=False)])])])

startup={"roots":[
  node("SceneLoader", (0,0), None, [canvas(100), scaler(),
      {"type":"SceneLoaderAsync","fields":{"CanvasScaler":{"node":"SceneLoader","type":"CanvasScaler"},
        "logo_CH":"SceneLoader/Logo_CH","logo_JP":"SceneLoader/Logo_JP","logo_EN":"SceneLoader/Logo_EN",
        "progressBar":{"node":"SceneLoader/Progress","type":"Slider"},"stallText":{"node":"SceneLoader/Stall","type":"Text"},"stallSeconds":20}},
      {"type":"PreLoadSystem"}], [
    node("Background", (0,0), stretch(), [image(None, color="BFE9F7")]),
    node("Logo_EN", (0,250), rect((800,420)), [image("UI_Logo_en", atlas=LOC, raycast=False, preserve=True)]),
    node("Logo_CH", (0,250), rect((800,420)), [image("UI_Logo_ch", atlas=LOC, raycast=False, preserve=True)], active=False),
    node("Logo_JP", (0,250), rect((800,420)), [image("UI_Logo_jp", atlas=LOC, raycast=False, preserve=True)], active=False),
    bar("Progress", (0,-300), "SceneLoader/Progress"),
    node("Stall", (0,-520), rect((960,200)), [text("", 40, "B04040")], active=False)]),
  node("MusicSystem", (0,0), None, [{"type":"MusicSystem"}])]}
write('Scenes/Startup.scene', startup)

game={"roots":[
  node("GameSystem", (0,0), None, [{"type":"GameSystem","fields":{
        "CameraMain":{"node":"GameSystem/Main Camera","type":"Camera"},
        "CanvasMain":{"node":"CanvasMain","type":"CanvasMain"},
        "CanvasPlay":{"node":"CanvasPlay","type":"CanvasPlay"},
        "thisObj":"GameSystem",
        "background":{"node":"GameSystem/Bath","type":"Background"},
        "tapArea":{"node":"GameSystem/TapArea","type":"TapArea"},
        "CATDELAYTIME":0.6}}], [
    node("Main Camera", (0,0,-10), None, [{"type":"Camera","fields":{"orthographicSize":9.6,"backgroundColor":"BFE9F7"}}]),
    {"template":{"asset":"Assets/AddressableAssets/Prefab/Game/Bath.prefab"},"name":"Bath"},
    node("TapArea", (0,-1), None, [{"type":"TapArea","fields":{"thisTrans":"GameSystem/TapArea"}},
                                    {"type":"BoxCollider2D","fields":{"size":[10.8,15],"isTrigger":False}}])]),
  node("CanvasMain", (0,0), None, [canvas(1), scaler(), {"type":"CanvasMain","fields":{
        "CanvasScalerThis":{"node":"CanvasMain","type":"CanvasScaler"},
        "canvasBottom":"CanvasMain/Bottom","canvasMiddle":"CanvasMain/Middle","canvasPlay":"CanvasMain/Play",
        "gamePlay":{"node":"CanvasMain/Middle/Start","type":"Button"},
        "logo":{"node":"CanvasMain/Middle/Logo","type":"Image"},
        "JP":"CanvasMain/Middle/JP","CH":"CanvasMain/Middle/CH","EN":"CanvasMain/Middle/EN",
        "Option":{"node":"CanvasMain/Bottom/Option","type":"Button"},
        "Item":{"node":"CanvasMain/Bottom/Item","type":"Button"},
        "pause":{"node":"CanvasMain/Play/Pause","type":"Button"}}}], [
    node("Middle", (0,0), stretch(), None, [
        node("Home", (0,0), stretch(), [image("Background_Home", atlas='Assets/AddressableAssets/Atlas/BackgroundAtlas.spriteatlas', raycast=False)]),
        node("Logo", (0,-330), rect((800,420),(0.5,1)), [image("UI_Logo_en", atlas=LOC, raycast=False, preserve=True)]),
        node("EN", (0,-570), rect((700,80),(0.5,1)), [text("Bath time!", 56, "7A4A3A")]),
        node("CH", (0,-570), rect((700,80),(0.5,1)), [text("洗澡吧！", 56, "7A4A3A", font='Assets/AddressableAssets/Font/FZHei.ttf')], active=False),
        node("JP", (0,-570), rect((700,80),(0.5,1)), [text("おふろタイム！", 56, "7A4A3A")], active=False),
        node("Start", (0,420), rect((560,210),(0.5,0)), [image("Start_en", atlas=LOC), button("CanvasMain/Middle/Start")])]),
    node("Bottom", (0,0), stretch(), None, [
        iconbutton("Option", "CanvasMain/Bottom/Option", "IconOption", (150,160), amin=(0,0)),
        iconbutton("Item", "CanvasMain/Bottom/Item", "IconCollection", (-150,160), amin=(1,0))]),
    node("Play", (0,0), stretch(), None, [
        iconbutton("Pause", "CanvasMain/Play/Pause", "IconPause", (-120,-140), amin=(1,1), size=(150,158))], active=False)]),
  node("CanvasPlay", (0,0), None, [{"type":"Canvas","enabled":False,"fields":{"sortingOrder":0}}, scaler(), {"type":"CanvasPlay","fields":{
        "canvas":{"node":"CanvasPlay","type":"Canvas"},
        "scoreText":{"node":"CanvasPlay/Score","type":"Text"},
        "catBar":{"node":"CanvasPlay/CatBar","type":"Slider"},
        "bloodText":{"node":"CanvasPlay/BloodLabel","type":"Text"}}}], [
    node("Backing", (0,-185), rect((760,270),(0.5,1)), [image(None, color="2F6F8FB3", raycast=False)]),
    label("ScoreLabel","Play_Score",44,rect((300,60),(0.5,1)),"FFFFFF",pos=(0,-90)),
    node("Score", (0,-170), rect((500,130),(0.5,1)), [text("0", 96, "FFFFFF", font=TMFONT)]),
    # inside the backing, just left of the bar
    label("BloodLabel","Play_Blood",40,rect((124,60),(0.5,1)),"FFFFFF",align="MiddleRight",pos=(-334,-270)),
    bar("CatBar", (20,-270), "CanvasPlay/CatBar", anchor=(0.5,1), size=(560,56))]),
  node("UI", (0,0), None, None, [
    node("UIStation", (0,0), None, [canvas(10), scaler(), {"type":"UIStation","fields":{"AppVertion":""}}]),
    node("Disable", (0,0), None, None, active=False)]),
  node("PoolSystem", (0,0), None, [{"type":"PoolSystem"}]),
  node("Debugger", (0,0), None, [{"type":"Debugger","fields":{"cancheat":False}}])]}
write('Scenes/Game.scene', game)
write('Scenes/BuildList.json', {"scenes":["Startup","Game"]})
