# The pieces both layout scripts build their templates from: asset addresses and rect and widget
# helpers in reference pixels of 1080x1920.
import json, os
ROOT=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'content')
UI='Assets/AddressableAssets/Atlas/UIAtlas.spriteatlas'
LOC='Assets/AddressableAssets/Atlas/LocalizationAtlas.spriteatlas'
RES='Assets/AddressableAssets/Atlas/ResultSpriteAtlas.spriteatlas'
FONT='Assets/AddressableAssets/Font/mini-wakuwaku.ttf'
TMFONT='Assets/AddressableAssets/TMProFont/sjis_sp_setofont.asset'

def rect(size=(100,100), amin=(0.5,0.5), amax=None, pivot=(0.5,0.5)):
    return {"anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot), "size": list(size)}
def stretch(): return rect((0,0),(0,0),(1,1))
def node(name, pos=(0,0), r=None, comps=None, children=None, active=True, scale=None):
    n={"name":name}
    if not active: n["active"]=False
    if pos!=(0,0): n["position"]=list(pos)
    if scale: n["scale"]=list(scale)
    if r: n["rect"]=r
    if comps: n["components"]=comps
    if children: n["children"]=children
    return n
def image(sprite=None, atlas=UI, color=None, raycast=None, preserve=None):
    f={}
    if sprite: f["sprite"]={"atlas":{"asset":atlas},"name":sprite}
    if color: f["color"]=color
    if raycast is not None: f["raycastTarget"]=raycast
    if preserve: f["preserveAspect"]=True
    return {"type":"Image","fields":f}
def text(txt="", size=56, color="5A3A2E", align="MiddleCenter", font=FONT, wrap=True):
    f={"text":txt,"fontSize":size,"color":color,"alignment":align}
    if font: f["font"]={"asset":font}
    if not wrap: f["wrap"]=False
    return {"type":"Text","fields":f}
def loc(key): return {"type":"TextLocalization","fields":{"LocalizationID":key}}
def button(path):
    return {"type":"Button","fields":{"targetGraphic":{"node":path,"type":"Image"}}}
def label(name, key, size, r, color="FFFFFF", align="MiddleCenter", pos=(0,0)):
    return node(name, pos, r, [text("", size, color, align), loc(key)])
def textbutton(name, path, sprite, key, pos, size, tsize=60, color="FFFFFF", icon=None):
    ch=[]
    if icon:
        ch.append(node("Icon", (-size[0]/2+90,0), rect((110,110)), [image(icon, raycast=False)]))
        ch.append(label("Label", key, tsize, rect((size[0]-190, size[1]-30)), color, pos=(50,4)))
    else:
        ch.append(label("Label", key, tsize, rect((size[0]-40, size[1]-30)), color, pos=(0,4)))
    return node(name, pos, rect(size), [image(sprite), button(path)], ch)
def iconbutton(name, path, icon, pos, amin=(0.5,0.5), size=(180,190)):
    return node(name, pos, rect(size, amin), [image("ButtonRound"), button(path)],
                [node("Icon", (0,6), rect((110,110)), [image(icon, raycast=False)])])
def dim(alpha="00000099"):
    return node("Dim", (0,0), stretch(), [image(None, color=alpha)])
def animator(ctrl): return {"type":"Animator","fields":{"controller":{"asset":"Assets/AddressableAssets/Animation/UI/"+ctrl}}}
def popup(name, comp_fields, children, full=True, extra=None):
    f=dict(comp_fields)
    if not full: f["isFullScreen"]=False
    return {"name":name, "rect":stretch(), "components":[{"type":name,"fields":f}]+(extra or []), "children":children}
