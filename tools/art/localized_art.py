# The localised pictures (Atlas/Localization/*.svg) and their atlas: start buttons, revive titles, logos.
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svg import *
from glyphs import word, width
ROOT = sys.argv[1] + "/Atlas/Localization/"
def centred(text, size, W, y, **kw):
    w = width(text, size, kw.get("track", 4))
    return word(text, size, x0=(W - w) / 2, y0=y, **kw)[0]
# the start button in each language: a big green pill with the word on it
def start(text, size, name):
    W, H = 560, 210
    b = r(8, 22, 544, 180, 90, "#3E8E5E", None)
    b += r(8, 8, 544, 180, 90, "#6CCB8B", "#2F6E48", 9)
    b += p("M80 44 H480", "none", "#A8E8BD", 16)
    b += centred(text, size, W, 98 - size / 2, fill="#FFFFFF", outline="#2F6E48", ow=28, fw=14)
    write(ROOT + name + ".svg", svg(W, H, b, "the start button"))
start("START", 96, "Start_en")
start("开始", 104, "Start_ch")
start("スタート", 96, "Start_jp")
# the revive title: a bubbly yellow word
def bubbles(W, H):
    return (c(36, 60, 22, "#FFFFFF", "#A9D8EC", 6) + c(70, 130, 14, "#FFFFFF", "#A9D8EC", 5) +
            c(W - 40, 50, 20, "#FFFFFF", "#A9D8EC", 6) + c(W - 70, 128, 12, "#FFFFFF", "#A9D8EC", 5))
def revive(text, size, name):
    W, H = 640, 180
    b = bubbles(W, H) + centred(text, size, W, (H - size) / 2, fill="#FFD25E", outline="#5B3A29", ow=32, fw=17)
    write(ROOT + name + ".svg", svg(W, H, b, "the revive popup's title"))
revive("REVIVE!", 110, "ReviveText_en")
# "keep going!": the same characters in both Chinese scripts
revive("加油！", 116, "ReviveText_ch")
revive("ふっかつ！", 110, "ReviveText_jp")
# the logo: the game's name with soap bubbles and a cat's ears on top
def logo(parts, size, name, W=800, H=420):
    total = sum(width(t, size) for t, _ in parts) + 20 * (len(parts) - 1)
    x, y = (W - total) / 2, 150
    b = ""
    import math
    cx0, cy0, rx, ry = W / 2, 245, W / 2 - 90, 95
    blobs = [(cx0 + rx * math.cos(math.radians(a)), cy0 + ry * math.sin(math.radians(a)), 62 if a % 60 else 70) for a in range(0, 360, 30)]
    # cat ears on top of a cloud of foam
    for sx in (-1, 1):
        b += p(f"M{cx0+sx*190} 150 L{cx0+sx*170} 8 L{cx0+sx*70} 110 Z", "#F6A04D", "#5B3A29", 10)
        b += p(f"M{cx0+sx*170} 112 L{cx0+sx*162} 48 L{cx0+sx*104} 106 Z", "#FF8FA3", None)
    for x_, y_, rr in blobs:
        b += c(round(x_), round(y_), rr, "#FFFFFF", "#A9D8EC", 14)
    b += e(cx0, cy0, rx, ry, "#FFFFFF", None)
    for x_, y_, rr in blobs:
        b += c(round(x_), round(y_), rr - 7, "#FFFFFF", None)
    for t, colour in parts:
        s, w = word(t, size, colour, "#5B3A29", "#FFFFFF", x0=x, y0=cy0 - size / 2 + 4, ow=34, fw=18)
        b += s
        x += w + 20
    for cx, cy, rr in ((60, 110, 30), (110, 50, 18), (W - 64, 100, 26), (W - 120, 40, 14), (W - 50, 330, 20), (70, 340, 16)):
        b += c(cx, cy, rr, "#FFFFFF", "#A9D8EC", 6) + c(cx - rr * 0.35, cy - rr * 0.35, rr * 0.25, "#E3F3FA", None)
    write(ROOT + name + ".svg", svg(W, H, b, "the game's logo"))
logo([("Sudsy", "#F6A04D")], 170, "UI_Logo_en")
logo([("泡泡", "#7CC8FF"), ("猫", "#F6A04D")], 170, "UI_Logo_ch")
logo([("あわあわ", "#7CC8FF"), ("ネコ", "#F6A04D")], 108, "UI_Logo_jp")
names = ["Start_en", "Start_ch", "Start_jp", "ReviveText_en", "ReviveText_ch", "ReviveText_jp", "UI_Logo_en", "UI_Logo_ch", "UI_Logo_jp"]
with open(sys.argv[1] + "/Atlas/LocalizationAtlas.spriteatlas", "w") as f:
    f.write('{\n  "padding": 2,\n  "sprites": [\n' + ",\n".join(
        f'    {{"name": "{n}", "source": "Localization/{n}.svg"}}' for n in names) + "\n  ]\n}\n")
