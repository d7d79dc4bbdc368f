# The screens' and popups' pictures (Atlas/UI/*.svg) and the UI atlas.
import os, sys, math
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svg import *
ROOT = sys.argv[1] + "/Atlas/UI/"
names = []
def out(name, w, h, body, comment=""):
    write(ROOT + name + ".svg", svg(w, h, body, comment))
    names.append(name)
def sticker(d, fill="#FFFFFF", ow=26, fw=12):
    # a stroke shape drawn as a thick brown outline with a coloured core, like the lettering
    return p(d, "none", OUT, ow) + p(d, "none", fill, fw)
def pill(w, h, face, edge, shade, hi, name, extra=""):
    b = r(8, 22, w - 16, h - 30, (h - 30) / 2, shade, None)
    b += r(8, 8, w - 16, h - 30, (h - 30) / 2, face, edge, 9)
    b += p(f"M{h/2} 36 H{w - h/2}", "none", hi, 14)
    out(name, w, h, b + extra)
# ---- buttons ----
pill(560, 210, "#6CCB8B", "#2F6E48", "#3E8E5E", "#A8E8BD", "ButtonStart")
pill(440, 170, "#6CCB8B", "#2F6E48", "#3E8E5E", "#A8E8BD", "ButtonGreen")
pill(440, 170, "#FF8FA3", "#A8425A", "#D9667E", "#FFC7D2", "ButtonPink")
pill(440, 170, "#FFD25E", "#9A6A1C", "#E0A93A", "#FFEAA8", "ButtonYellow")
# the revive button: green, with a film clapper at its left for "watch a video"
clap = (r(40, 52, 96, 70, 12, "#FFFFFF", OUT, 8) + p("M40 52 L136 52 L130 30 L44 30 Z", "#3D2C4E", OUT, 8) +
        p("M62 30 L74 52 M90 30 L102 52 M118 30 L128 48", "none", "#FFFFFF", 7) + p("M78 72 L102 87 L78 102 Z", "#FF5A5F", None))
pill(520, 170, "#6CCB8B", "#2F6E48", "#3E8E5E", "#A8E8BD", "ButtonRevive", clap)
out("ButtonRound", 180, 190, c(90, 100, 80, "#E0C9A8", None) + c(90, 88, 80, "#FFF8EC", OUT, 9) + p("M44 60 C56 40 76 32 96 32", "none", "#FFFFFF", 12))
# ---- icons: white with a brown outline, 120 x 120 ----
def gear():
    d = ""
    for i in range(8):
        a = math.radians(i * 45)
        d += f"M{60 + 30 * math.cos(a):.1f} {60 + 30 * math.sin(a):.1f} L{60 + 46 * math.cos(a):.1f} {60 + 46 * math.sin(a):.1f} "
    return p(d, "none", OUT, 40) + c(60, 60, 36, OUT, None) + p(d, "none", "#FFFFFF", 18) + c(60, 60, 28, "#FFFFFF", None) + c(60, 60, 13, OUT, None) + c(60, 60, 6, "#FFFFFF", None)
out("IconOption", 120, 120, gear())
out("IconPause", 120, 120, sticker("M42 26 V94 M78 26 V94", ow=40, fw=22))
out("IconClose", 120, 120, sticker("M30 30 L90 90 M90 30 L30 90", ow=38, fw=20))
out("IconShare", 120, 120, sticker("M60 78 V18 M36 40 L60 16 L84 40", ow=30, fw=14) + sticker("M30 60 V100 H90 V60", ow=30, fw=14))
out("IconReplay", 120, 120, sticker("M92 62 C92 82 78 98 58 98 C38 98 24 82 24 62 C24 42 38 28 58 28 H74", ow=30, fw=14) +
    p("M70 8 L96 28 L70 48 Z", "#FFFFFF", OUT, 9))
out("IconHome", 120, 120, p("M14 60 L60 18 L106 60", "none", OUT, 30) + p("M28 54 V100 H92 V54 L60 26 Z", "#FFFFFF", OUT, 9) +
    r(50, 70, 20, 30, 6, "#FF8FA3", OUT, 7) + p("M14 60 L60 18 L106 60", "none", "#FF8FA3", 14))
# the collection: a cat's face in a picture frame with a little star
out("IconCollection", 120, 120, r(10, 14, 100, 96, 18, "#FFFFFF", OUT, 9) +
    p("M30 62 L34 30 L52 46 Z M90 62 L86 30 L68 46 Z", "#F6A04D", OUT, 6) + e(60, 68, 32, 26, "#F6A04D", OUT, 7) +
    p("M44 66 Q50 60 56 66 M64 66 Q70 60 76 66", "none", "#3D2C4E", 5) + p("M56 76 H64 L60 80 Z", "#FF8FA3", None) +
    p("M96 8 L101 20 L114 21 L104 29 L107 42 L96 35 L85 42 L88 29 L78 21 L91 20 Z", "#FFD25E", OUT, 5))
out("IconAd", 120, 120, r(14, 38, 92, 66, 12, "#FFFFFF", OUT, 8) + p("M14 38 L106 38 L100 16 L20 16 Z", "#3D2C4E", OUT, 8) +
    p("M38 16 L50 38 M64 16 L76 38 M88 16 L98 34", "none", "#FFFFFF", 7) + p("M50 54 L76 71 L50 88 Z", "#FF5A5F", None))
# ---- panels ----
def panel(w, h, name, fill="#FFF8EC"):
    b = r(8, 20, w - 16, h - 28, 56, OUT, None, extra=' opacity="0.25"') + r(8, 8, w - 16, h - 28, 56, fill, OUT, 10)
    b += r(30, 30, w - 60, h - 72, 40, "none", "#F3E3C8", 6)
    # little soap bubbles resting on the frame's corners
    b += c(40, 40, 24, "#FFFFFF", "#A9D8EC", 6) + c(72, 24, 13, "#FFFFFF", "#A9D8EC", 5) + c(w - 42, h - 52, 22, "#FFFFFF", "#A9D8EC", 6)
    out(name, w, h, b)
panel(900, 1100, "Panel")
panel(820, 620, "PanelSmall")
out("PanelTitle", 700, 160, p("M40 40 H660 L620 90 L660 140 H40 L80 90 Z", "#D9667E", OUT, 9) +
    r(90, 14, 520, 120, 40, "#FF8FA3", OUT, 9) + p("M130 40 H570", "none", "#FFC7D2", 12))
out("Tile", 300, 340, r(8, 18, 284, 314, 40, "#E0C9A8", None) + r(8, 8, 284, 314, 40, "#FFFFFF", OUT, 9) + r(30, 30, 240, 240, 30, "#E3F3FA", None))
# ---- the blood bar ----
out("BarTrack", 700, 70, r(6, 6, 688, 58, 29, "#F3E3C8", OUT, 8) + p("M40 22 H660", "none", "#FFF8EC", 8))
out("BarFill", 700, 70, r(6, 6, 688, 58, 29, "#FF8FA3", OUT, 8) + p("M40 22 H660", "none", "#FFC7D2", 10))
# ---- switches of the options popup ----
def note(x, y, col):
    return (p(f"M{x+6} {y+36} V{y} L{x+38} {y-8} V{y+28}", "none", col, 9) + e(x, y + 38, 11, 9, col, None) + e(x + 32, y + 30, 11, 9, col, None))
def speaker(x, y, col, waves=True):
    b = p(f"M{x} {y+12} H{x+14} L{x+34} {y-6} V{y+46} L{x+14} {y+28} H{x} Z", col, None)
    if waves:
        b += p(f"M{x+44} {y+6} C{x+52} {y+14} {x+52} {y+26} {x+44} {y+34} M{x+54} {y-4} C{x+68} {y+10} {x+68} {y+30} {x+54} {y+44}", "none", col, 7)
    return b
def switch(name, on, icon):
    w, h = 240, 130
    face, edge = ("#6CCB8B", "#2F6E48") if on else ("#CFC7BD", "#7A6A5C")
    b = r(8, 18, w - 16, h - 26, (h - 26) / 2, OUT, None, extra=' opacity="0.2"') + r(8, 8, w - 16, h - 26, (h - 26) / 2, face, edge, 9)
    kx = w - 60 if on else 60
    b += c(kx, 60, 42, "#FFFFFF", edge, 8)
    ix = 38 if on else 138
    if icon == "music":
        b += note(ix + 4, 42, "#FFFFFF")
    else:
        b += speaker(ix - 8, 46, "#FFFFFF", on)
    if not on:
        b += p(f"M{ix-12} 40 L{ix+52} 92", "none", "#FF5A5F", 9)
    out(name, w, h, b)
switch("Switch_MusicOn", True, "music"); switch("Switch_MusicOff", False, "music")
switch("Switch_SoundOn", True, "sound"); switch("Switch_SoundOff", False, "sound")
# ---- stars of the rate popup ----
STAR = "M80 10 L98 56 L148 58 L108 88 L122 138 L80 110 L38 138 L52 88 L12 58 L62 56 Z"
out("Star_On", 160, 150, p(STAR, "#FFD25E", OUT, 9) + p("M62 62 L74 40", "none", "#FFF1C2", 10))
out("Star_Off", 160, 150, p(STAR, "#E6DED2", "#A89888", 9))
# ---- the loading mark: a ring of bubbles, the turning widget spins it ----
lm = ""
for i in range(8):
    a = math.radians(-90 + i * 45)
    rr = 22 - i * 2
    lm += c(round(100 + 70 * math.cos(a), 1), round(100 + 70 * math.sin(a), 1), rr, "#FFFFFF", "#A9D8EC", 6, extra=f' opacity="{1 - i * 0.09:.2f}"')
out("LoadingMark", 200, 200, lm)
# ---- the new-cat marker and the result's light ----
burst = "M80 4 L94 40 L132 26 L118 62 L156 78 L118 94 L132 130 L94 116 L80 152 L66 116 L28 130 L42 94 L4 78 L42 62 L28 26 L66 40 Z"
out("NewTip", 160, 160, p(burst, "#FF5A5F", OUT, 8) + sticker("M80 44 V88", ow=26, fw=12) + sticker("M80 112 V113", ow=28, fw=14))
rays = ""
for i in range(12):
    a0, a1 = math.radians(i * 30 - 6), math.radians(i * 30 + 6)
    rays += f"M350 350 L{350 + 360 * math.cos(a0):.0f} {350 + 360 * math.sin(a0):.0f} L{350 + 360 * math.cos(a1):.0f} {350 + 360 * math.sin(a1):.0f} Z "
out("Light", 700, 700, '  <defs><radialGradient id="glow" cx="50%" cy="50%" r="50%"><stop offset="0%" stop-color="#FFF6C8"/>'
    '<stop offset="100%" stop-color="#FFF6C8" stop-opacity="0"/></radialGradient></defs>\n' +
    p(rays, "#FFF1B0", None, extra=' opacity="0.7"') + c(350, 350, 300, "url(#glow)", None))
out("White", 32, 32, r(0, 0, 32, 32, 8, "#FFFFFF", None))
import json
# ---- the tutorial's pictures: when to press ----
def mini_tub(x=300, y=400):
    b = p(f"M{x-220} {y-40} H{x+220} V{y} C{x+220} {y+70} {x+160} {y+100} {x+90} {y+100} H{x-90} C{x-160} {y+100} {x-220} {y+70} {x-220} {y} Z", "#F4FAFD", OUT, 9)
    b += r(x - 236, y - 56, 472, 34, 17, "#FFFFFF", OUT, 9)
    for bx, by, br in ((x - 180, y - 70, 30), (x - 130, y - 80, 24), (x + 150, y - 72, 28), (x + 196, y - 64, 20)):
        b += c(bx, by, br, "#FFFFFF", "#A9D8EC", 6)
    return b
def mini_cat(x=300, y=340, tilt=0, eyes="calm"):
    b = p(f"M{x-78} {y-40} L{x-70} {y-110} L{x-20} {y-72} Z M{x+78} {y-40} L{x+70} {y-110} L{x+20} {y-72} Z", "#F6A04D", OUT, 8)
    b += e(x, y - 10, 96, 80, "#F6A04D", OUT, 8) + e(x, y + 18, 50, 32, "#FFE3C2", None)
    if eyes == "calm":
        b += p(f"M{x-50} {y-20} Q{x-36} {y-34} {x-22} {y-20} M{x+22} {y-20} Q{x+36} {y-34} {x+50} {y-20}", "none", "#3D2C4E", 8)
    else:
        b += p(f"M{x-52} {y-34} L{x-24} {y-20} L{x-52} {y-8} M{x+52} {y-34} L{x+24} {y-20} L{x+52} {y-8}", "none", "#3D2C4E", 8)
    b += p(f"M{x-10} {y+2} H{x+10} L{x} {y+12} Z", "#FF8FA3", OUT, 4)
    return g(b, f"rotate({tilt} {x} {y + 60})") if tilt else b
def mini_hand(x, y, rot, slap=False):
    # the arm comes in from the upper right; (x, y) is the wrist
    b = p(f"M{x} {y} L{x+150} {y-40}", "none", OUT, 62) + p(f"M{x} {y} L{x+150} {y-40}", "none", "#FFD9B8", 44)
    b += p(f"M{x+110} {y-30} L{x+190} {y-52}", "none", OUT, 78) + p(f"M{x+110} {y-30} L{x+190} {y-52}", "none", "#B49CEB", 60)
    hand = (f"M{x} {y-26} C{x-30} {y-34} {x-60} {y-36} {x-80} {y-30} C{x-100} {y-26} {x-100} {y-8} {x-86} {y-4} "
            f"C{x-100} {y+6} {x-96} {y+24} {x-80} {y+22} C{x-60} {y+30} {x-30} {y+28} {x} {y+24} Z")
    b += p(hand, "#FFD9B8", OUT, 8)
    return g(b, f"rotate({rot} {x} {y})")
def finger(x, y, ok):
    # a finger pressing, with a ring where it touches
    b = c(x, y, 46, "none", "#FFFFFF", 10, extra=' opacity="0.9"') + c(x, y, 70, "none", "#FFFFFF", 6, extra=' opacity="0.5"')
    b += p(f"M{x} {y} C{x-4} {y+30} {x-2} {y+60} {x+6} {y+84} L{x+50} {y+120} C{x+80} {y+126} {x+96} {y+100} {x+92} {y+74} "
           f"C{x+90} {y+54} {x+70} {y+44} {x+30} {y+40} L{x+22} {y+2} C{x+18} {y-12} {x+2} {y-12} {x} {y} Z", "#FFD9B8", OUT, 8)
    if ok:
        b += c(x + 96, y - 40, 36, "#6CCB8B", "#2F6E48", 8) + p(f"M{x+78} {y-40} L{x+92} {y-26} L{x+116} {y-54}", "none", "#FFFFFF", 10)
    else:
        b += c(x + 96, y - 40, 36, "#FF8FA3", "#A8425A", 8) + p(f"M{x+82} {y-54} L{x+110} {y-26} M{x+110} {y-54} L{x+82} {y-26}", "none", "#FFFFFF", 10)
    return b
bg = r(6, 6, 588, 508, 40, "#DFF3FB", OUT, 8) + r(6, 380, 588, 134, 0, "#BDE6F6", None) + r(6, 6, 588, 508, 40, "none", OUT, 8)
# 1: the hand winds up high: press now
t1 = bg + g(mini_cat(300, 300) + mini_tub() + mini_hand(390, 96, -40), "translate(90 40) scale(0.82)")
t1 += p("M330 70 L340 40 M360 80 L380 56 M300 80 L284 54", "none", "#FF5A5F", 9)  # a flash: it is coming
t1 += finger(80, 360, True)
out("Tutorial1", 600, 520, t1, "press while the hand winds up")
# 2: the hand just hovers: do not press
t2 = bg + g(mini_cat(300, 300) + mini_tub() + mini_hand(400, 150, 10), "translate(90 40) scale(0.82)")
t2 += finger(80, 360, False)
out("Tutorial2", 600, 520, t2, "no press while the hand rests")
# 3: the cat struggles out of the way and the hand splashes the foam
t3 = bg + mini_cat(190, 300, -22, "struggle") + mini_tub() + mini_hand(470, 330, 0, True)
t3 += p("M400 230 C420 220 440 222 460 230 M400 260 C424 252 444 254 464 262", "none", "#FFFFFF", 8)
t3 += p("M80 220 L50 210 M76 260 L42 266 M98 180 L76 156", "none", "#FFFFFF", 9)
for sx, sy in ((370, 330), (330, 280), (420, 290)):
    t3 += p(f"M{sx} {sy-22} L{sx+6} {sy-6} L{sx+22} {sy} L{sx+6} {sy+6} L{sx} {sy+22} L{sx-6} {sy+6} L{sx-22} {sy} L{sx-6} {sy-6} Z", "#FFD25E", OUT, 5)
out("Tutorial3", 600, 520, t3, "the cat struggles away: the strike misses it")
with open(sys.argv[1] + "/Atlas/UIAtlas.spriteatlas", "w") as f:
    f.write('{\n  "padding": 2,\n  "sprites": [\n' + ",\n".join(
        f'    {{"name": "{n}", "source": "UI/{n}.svg"}}' for n in names) + "\n  ]\n}\n")
# a big glossy soap bubble for the start transition
out("BubbleBig", 300, 300, '  <defs><radialGradient id="soap" cx="40%" cy="35%" r="65%"><stop offset="0%" stop-color="#FFFFFF" stop-opacity="0.2"/>'
    '<stop offset="70%" stop-color="#D8F0FB" stop-opacity="0.55"/><stop offset="100%" stop-color="#A9D8EC" stop-opacity="0.95"/></radialGradient></defs>\n' +
    c(150, 150, 140, "url(#soap)", "#A9D8EC", 8) + p("M70 110 C80 80 104 62 132 56", "none", "#FFFFFF", 16) + c(214, 206, 14, "#FFFFFF", None, extra=' opacity="0.8"'))
with open(sys.argv[1] + "/Atlas/UIAtlas.spriteatlas", "w") as f:
    f.write('{\n  "padding": 2,\n  "sprites": [\n' + ",\n".join(
        f'    {{"name": "{n}", "source": "UI/{n}.svg"}}' for n in names) + "\n  ]\n}\n")
