# The human character's pictures (Atlas/Human/*.svg): body poses, faces, the arm in pieces, hands,
# effects and stars. Usage: python3 tools/art/human_art.py content/Assets/AddressableAssets
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svg import *
ROOT = sys.argv[1] + "/Atlas/Human/"
SKIN, SKIN_SH = "#FFD9B8", "#F2BC94"
HAIR, HAIR_HI = "#6B4226", "#8A5A3A"
SHIRT, SHIRT_ST, SHIRT_SH = "#B49CEB", "#CDBDF3", "#9D84D8"
PANTS = "#5C6FA8"
EYE = "#3D2C4E"
BLUSH = "#FF8FA3"
BAND = "#FF5A5F"
BLUE = "#5FB8FF"

# ---------------- body poses: 480 x 1220, the tub's base line 1220 px down ----------------
W, H = 560, 1490  # the tub's base line is 1220 px down; arms and legs drawn whole for wide screens
def torso_x(y):
    # left and right edge of the torso at svg height y (below the shoulders)
    l = 62 - (y - 470) * 0.02
    rr = 424 + (y - 470) * 0.02
    return l, rr
def torso():
    s = ""
    s += p("M60 480 C58 415 92 382 150 368 L205 350 C225 372 250 372 268 350 L330 368 C390 382 424 415 424 480 L440 1225 L44 1225 Z", SHIRT)
    for y in range(500, 900, 90):
        l, rr = torso_x(y)
        s += f'  <rect x="{l+6:.0f}" y="{y}" width="{rr-l-12:.0f}" height="30" fill="{SHIRT_ST}"/>\n'
    s += p("M60 480 C58 415 92 382 150 368 L205 350 C225 372 250 372 268 350 L330 368 C390 382 424 415 424 480 L440 1225 L44 1225 Z")
    # trousers from the waist down
    # trousers down to the floor the table stands on, and shoes
    s += p("M52 880 H432 L446 1440 H254 L242 1100 L230 1440 H38 Z", PANTS)
    s += p("M30 1470 C30 1436 60 1426 110 1426 H226 C236 1426 240 1436 238 1450 L236 1478 H30 Z", "#7A4A2E")
    s += p("M258 1470 C256 1436 286 1426 336 1426 H446 C460 1426 466 1440 462 1456 L460 1478 H258 Z", "#7A4A2E")
    s += p("M60 1446 H120 M290 1446 H350", "none", "#A66A44", 8)
    s += r(48, 862, 388, 40, 14, "#4A5A8E")
    s += r(210, 866, 64, 32, 8, "#FFD25E", sw=6)
    # collar
    s += p("M190 352 C196 392 222 410 237 398 C252 410 280 392 286 352 C270 372 250 380 237 378 C222 380 204 372 190 352 Z", "#FFFFFF", sw=7)
    # pocket
    s += p("M300 560 H370 V620 C370 640 300 640 300 620 Z", SHIRT_SH, sw=7)
    return s
def neck():
    return p("M206 290 H268 V362 C250 378 224 378 206 362 Z", SKIN, sw=8) + p("M210 340 C230 352 246 352 264 340", "none", SKIN_SH, 8)
def head(hair="plain"):
    s = ""
    s += c(366, 202, 30, SKIN)
    s += p("M360 192 C372 196 374 210 364 214", "none", SKIN_SH, 7)
    s += e(235, 185, 136, 126, SKIN)
    if hair == "spiky":
        s += p("M96 196 C80 150 92 112 116 90 L104 40 L160 62 L182 14 L222 48 L262 6 L286 54 L332 24 L336 78 L382 74 C392 110 392 150 380 184 C362 150 338 130 302 122 C270 150 210 160 150 150 C128 166 110 182 96 196 Z", HAIR)
    else:
        s += p("M98 196 C86 96 164 44 248 46 C334 48 390 104 380 184 C362 150 338 130 302 122 C270 150 210 160 150 150 C128 166 110 182 98 196 Z", HAIR)
        s += p("M236 50 C226 20 254 2 282 16 C264 22 256 34 260 52 Z", HAIR)
    s += p("M150 96 C180 74 220 66 256 70", "none", HAIR_HI, 10)
    return s
def band():
    # a red headband tied at the back, its tails flying
    s = p("M104 150 C170 118 300 112 378 140 L382 176 C300 148 170 152 100 190 Z", BAND, sw=8)
    s += p("M378 150 C410 130 440 120 470 130 C450 146 430 156 404 160 Z", BAND, sw=7)
    s += p("M380 166 C410 176 436 196 452 224 C426 222 404 204 386 184 Z", BAND, sw=7)
    return s
def right_arm(pose):
    # the far arm: on the hip, wiping the brow, a fist raised, or holding the shower
    s = ""
    if pose == "hip":
        s += p("M392 410 C440 440 470 520 474 600 C478 660 450 720 410 770", "none", OUT, 78)
        s += p("M392 410 C440 440 470 520 474 600 C478 660 450 720 410 770", "none", SKIN, 60)
        s += p("M372 392 C430 392 466 430 476 500 L410 520 C404 470 392 440 372 430 Z", SHIRT)
        s += e(404, 780, 40, 34, SKIN)
    elif pose == "rolled":
        s += p("M392 410 C440 440 470 520 474 600 C478 660 450 720 410 770", "none", OUT, 78)
        s += p("M392 410 C440 440 470 520 474 600 C478 660 450 720 410 770", "none", SKIN, 60)
        s += p("M372 392 C430 392 466 430 476 500 L410 520 C404 470 392 440 372 430 Z", SHIRT)
        s += p("M410 520 C430 540 460 540 476 520", "none", SHIRT_ST, 20)
        s += e(404, 780, 40, 34, SKIN)
    elif pose == "brow":
        s += p("M392 420 C450 440 472 380 440 300 C420 250 380 200 352 168", "none", OUT, 78)
        s += p("M392 420 C450 440 472 380 440 300 C420 250 380 200 352 168", "none", SKIN, 60)
        s += p("M372 392 C430 392 470 430 470 480 L404 500 C404 460 392 440 372 430 Z", SHIRT)
        s += e(346, 160, 44, 34, SKIN, extra=' transform="rotate(-30 346 160)"')
    elif pose == "fist":
        s += p("M392 420 C434 384 448 310 432 236 C426 200 414 160 404 128", "none", OUT, 78)
        s += p("M392 420 C434 384 448 310 432 236 C426 200 414 160 404 128", "none", SKIN, 60)
        s += p("M372 392 C430 392 470 430 470 480 L404 500 C404 460 392 440 372 430 Z", SHIRT)
        s += r(362, 48, 84, 84, 30, SKIN)
        s += p("M374 74 H432 M374 100 H432", "none", SKIN_SH, 7)
    elif pose == "shower":
        s += p("M392 420 C440 400 452 330 444 260 C440 230 436 200 432 170", "none", OUT, 78)
        s += p("M392 420 C440 400 452 330 444 260 C440 230 436 200 432 170", "none", SKIN, 60)
        s += p("M372 392 C430 392 470 430 470 480 L404 500 C404 460 392 440 372 430 Z", SHIRT)
        # the shower head in the raised hand, its hose falling away to the right
        s += p("M446 170 C470 240 480 320 480 420", "none", OUT, 26)
        s += p("M446 170 C470 240 480 320 480 420", "none", "#C9D6DF", 12)
        s += p("M430 60 L460 160", "none", OUT, 40)
        s += p("M430 60 L460 160", "none", "#C9D6DF", 24)
        s += p("M372 40 C380 10 450 0 466 30 L444 84 C420 90 386 76 372 40 Z", "#C9D6DF", sw=8)
        s += e(430, 170, 40, 34, SKIN)
    return s
def aura(color, kind):
    if kind == "glow":
        return e(240, 420, 236, 400, color, None, extra=' opacity="0.35"') + e(240, 420, 190, 330, color, None, extra=' opacity="0.35"')
    # flames licking up round the body
    d = "M20 900 C10 700 40 560 90 470 C80 400 100 330 140 300 C140 360 160 380 180 340 C190 250 240 170 300 120 C290 200 320 260 360 250 C380 220 380 180 370 150 C430 220 470 320 460 430 C476 520 480 700 470 900 Z"
    return p(d, color, None, extra=' opacity="0.45"') + p(d, "none", color, 10, extra=' opacity="0.6"')
def sweat():
    return p("M90 130 C72 160 70 184 88 190 C106 194 112 172 90 130 Z", "#BFE6F5", sw=6)
def steam():
    return (p("M60 60 C40 40 60 20 44 0", "none", "#FFFFFF", 14, extra=' opacity="0.9"') +
            p("M410 40 C430 20 410 0 426 -10", "none", "#FFFFFF", 14, extra=' opacity="0.9"'))

def body(arm, hair="plain", extra_back="", extra_front="", headband=False):
    s = extra_back + torso() + neck() + head(hair)
    if headband:
        s += band()
    s += right_arm(arm) + extra_front
    return svg(W, H, s, "the human from behind the tub; the tub's base line is 1220 px down")

write(ROOT + "Body_Style1.svg", body("hip"))
write(ROOT + "Body_Style2.svg", body("rolled", extra_front=sweat()))
write(ROOT + "Body_Style3.svg", body("rolled", hair="spiky", headband=True))
write(ROOT + "Body_Release.svg", body("brow"))
write(ROOT + "Body_ReleasePro.svg", body("brow", headband=True))
write(ROOT + "Body_SuperShow.svg", body("fist", extra_back=aura(BLUE, "glow")))
write(ROOT + "Body_SuperShowPro.svg", body("fist", hair="spiky", headband=True, extra_back=aura("#FF6B5E", "flame")))
write(ROOT + "Body_End.svg", body("hip"))
write(ROOT + "Body_EndPro.svg", body("hip", headband=True))

# ---------------- faces: 280 x 200, drawn over the head ----------------
FW, FH = 280, 200
def eyes_dot(dy=0, big=False):
    rr = 17 if big else 14
    return (e(92, 92 + dy, rr, rr + 4, EYE, None) + e(188, 92 + dy, rr, rr + 4, EYE, None) +
            c(97, 84 + dy, 5, "#FFFFFF", None) + c(193, 84 + dy, 5, "#FFFFFF", None))
def cheeks(op=0.7):
    return e(56, 130, 24, 13, BLUSH, None, extra=f' opacity="{op}"') + e(224, 130, 24, 13, BLUSH, None, extra=f' opacity="{op}"')
def face(body_, comment):
    write_face = svg(FW, FH, body_, comment)
    return write_face
faces = {
    # calm, a soft smile
    "Face_Calm": eyes_dot() + cheeks() + p("M118 142 C130 156 152 156 164 142", "none", EYE, 9) +
                 p("M70 56 C82 48 100 48 112 54 M168 54 C180 48 198 48 210 56", "none", HAIR, 9),
    # the blink of the calm face
    "Face_Blink": p("M76 94 C84 102 100 102 108 94 M172 94 C180 102 196 102 204 94", "none", EYE, 9) + cheeks() +
                  p("M118 142 C130 156 152 156 164 142", "none", EYE, 9) +
                  p("M70 56 C82 48 100 48 112 54 M168 54 C180 48 198 48 210 56", "none", HAIR, 9),
    # cross: brows down, a tight frown
    "Face_Cross": eyes_dot(4) + p("M66 62 L114 80 M214 62 L166 80", "none", HAIR, 12) +
                  p("M116 156 C128 144 152 144 164 156", "none", EYE, 9) + cheeks(0.4),
    # missed: wide eyes, a round mouth
    "Face_Surprise": c(92, 92, 22, "#FFFFFF", EYE, 7) + c(188, 92, 22, "#FFFFFF", EYE, 7) + c(92, 94, 9, EYE, None) + c(188, 94, 9, EYE, None) +
                     p("M68 46 C80 34 100 34 112 42 M168 42 C180 34 200 34 212 46", "none", HAIR, 9) +
                     e(140, 150, 16, 20, "#B5475A", EYE, 7),
    # sulking: puffed cheeks, a squiggle mouth, a sweat drop
    "Face_Pout": p("M76 96 L108 90 M172 90 L204 96", "none", EYE, 10) + e(46, 132, 30, 22, BLUSH, None, extra=' opacity="0.8"') +
                 e(234, 132, 30, 22, BLUSH, None, extra=' opacity="0.8"') +
                 p("M116 150 C124 140 132 160 140 150 C148 140 156 160 164 150", "none", EYE, 8) +
                 p("M248 30 C232 56 232 76 248 80 C264 76 264 56 248 30 Z", "#BFE6F5", OUT, 6) +
                 p("M66 60 L112 74 M214 60 L168 74", "none", HAIR, 11),
    # fuming: a shout, an angry mark
    "Face_Fume": p("M70 84 L112 100 M70 100 L112 84", "none", EYE, 0) + p("M76 84 L108 100 M172 100 L204 84", "none", EYE, 11) +
                 p("M62 58 L116 82 M218 58 L164 82", "none", HAIR, 13) +
                 p("M110 138 C112 176 168 176 170 138 Z", "#B5475A", EYE, 8) + p("M120 140 H160", "none", "#FFFFFF", 8) +
                 p("M236 16 L246 40 M258 12 L250 38 M228 40 L252 44 M244 52 L262 30", "none", "#FF5A5F", 7) + cheeks(0.9),
    # winding up: a determined grin, sparkling eyes
    "Face_Grin": eyes_dot(big=True) + c(100, 82, 6, "#FFFFFF", None) + p("M64 60 L114 72 M216 60 L166 72", "none", HAIR, 12) +
                 p("M106 136 C118 168 162 168 174 136 Z", "#FFFFFF", EYE, 8) + p("M112 146 H168", "none", EYE, 5) + cheeks(),
    # the red wind-up: narrow glaring eyes
    "Face_Glare": p("M70 92 C84 80 100 80 112 96 Z M168 96 C180 80 196 80 210 92 Z", EYE, EYE, 8) +
                  p("M60 56 L118 86 M220 56 L162 86", "none", HAIR, 14) +
                  p("M108 144 C120 134 160 134 172 144 C160 160 120 160 108 144 Z", "#FFFFFF", EYE, 8) + cheeks(0.9),
    # released: eyes shut happily, an open smile
    "Face_Relief": p("M74 98 C82 82 102 82 110 98 M170 98 C178 82 198 82 206 98", "none", EYE, 9) + cheeks(0.85) +
                   p("M112 134 C120 166 160 166 168 134 Z", "#B5475A", EYE, 8) +
                   p("M70 56 C82 48 100 48 112 54 M168 54 C180 48 198 48 210 56", "none", HAIR, 9),
    # the end: all smiles
    "Face_Happy": p("M74 98 C82 82 102 82 110 98 M170 98 C178 82 198 82 206 98", "none", EYE, 9) + cheeks(1.0) +
                  p("M104 132 C112 176 168 176 176 132 Z", "#B5475A", EYE, 8) + p("M126 160 C134 150 146 150 154 160", "none", BLUSH, 8) +
                  p("M70 50 C82 40 100 40 112 48 M168 48 C180 40 198 40 210 50", "none", HAIR, 9),
}
for name, b in faces.items():
    write(ROOT + name + ".svg", svg(FW, FH, b))
# the glowing eyes of the red super strike, laid over any face
write(ROOT + "Eye_Glow.svg", svg(FW, FH,
      e(92, 92, 40, 34, "#FF5A5F", None, extra=' opacity="0.45"') + e(188, 92, 40, 34, "#FF5A5F", None, extra=' opacity="0.45"') +
      e(92, 92, 20, 18, "#FFE3A0", None) + e(188, 92, 20, 18, "#FFE3A0", None) +
      p("M40 92 H0 M240 92 H280", "none", "#FF5A5F", 8, extra=' opacity="0.8"')))

# ---------------- the left arm, each piece pointing left from its pivot at the right end ----------------
def arm_piece(length, width, fill, name, cuff=None):
    pad = 14
    w, h = length + width + pad * 2, width + pad * 2
    x1, x0, cy = w - pad - width / 2, pad + width / 2, h / 2
    b = p(f"M{x1} {cy} L{x0} {cy}", "none", OUT, width + 18) + p(f"M{x1} {cy} L{x0} {cy}", "none", fill, width)
    b += p(f"M{x1 - 10} {cy + width * 0.28} L{x0 + 10} {cy + width * 0.28}", "none", SKIN_SH if fill == SKIN else SHIRT_SH, 8)
    if cuff:
        b += cuff(x0, x1, cy, width)
    write(ROOT + name + ".svg", svg(int(w), int(h), b))
    return w, h, (w - pad - width / 2) / w
pieces = {}
pieces["Arm_Upper"] = arm_piece(150, 60, SKIN, "Arm_Upper")
pieces["Arm_Fore"] = arm_piece(140, 56, SKIN, "Arm_Fore")
# the short puffed sleeve over the shoulder
write(ROOT + "Arm_Sleeve.svg", svg(170, 130,
      p("M150 30 C170 60 170 80 150 104 L70 112 C40 110 28 86 30 64 C32 40 44 22 70 20 Z", SHIRT, sw=9) +
      p("M56 30 C44 50 44 82 56 102", "none", SHIRT_ST, 16) + p("M70 20 C40 22 30 44 30 64 C28 86 40 110 70 112", "none", OUT, 9)))
pieces["Arm_Sleeve"] = (170, 130, 150 / 170)
# hands: the wrist at the right edge's middle, fingers pointing left
write(ROOT + "Hand_Open.svg", svg(190, 150,
      p("M176 60 C150 50 130 40 100 38 C80 24 52 26 40 40 C22 44 14 60 24 70 C12 80 14 98 30 102 C26 116 40 126 56 120 C74 128 100 124 118 112 C140 108 160 100 176 92 Z", SKIN) +
      p("M40 40 C60 46 80 50 96 50 M24 70 C50 70 74 72 92 74 M30 102 C52 98 72 96 92 94", "none", SKIN_SH, 7) +
      p("M118 112 C110 130 100 142 88 146", "none", OUT, 0)))
write(ROOT + "Hand_Slap.svg", svg(200, 130,
      p("M186 44 C160 36 130 30 100 30 L36 32 C16 34 10 50 20 58 C8 64 10 80 24 82 C16 92 26 104 40 102 L110 104 C140 104 164 96 186 86 Z", SKIN) +
      p("M34 58 H96 M30 82 H96", "none", SKIN_SH, 7) +
      p("M112 30 C104 14 88 8 76 14 C84 22 92 28 96 32", SKIN, OUT, 8)))
write(ROOT + "Hand_Super.svg", svg(260, 200,
      e(120, 100, 112, 86, "#FFFFFF", OUT, 9) + c(60, 60, 30, "#FFFFFF", OUT, 7) + c(40, 120, 34, "#FFFFFF", OUT, 7) +
      c(100, 160, 28, "#FFFFFF", OUT, 7) + c(180, 40, 24, "#FFFFFF", OUT, 7) +
      p("M40 40 C60 30 80 30 96 40", "none", "#BFE6F5", 10) + p("M246 70 V130", "none", OUT, 26) + p("M246 70 V130", "none", SHIRT, 14) +
      c(150, 110, 18, "#BFE6F5", None, extra=' opacity="0.8"') + c(90, 96, 12, "#BFE6F5", None, extra=' opacity="0.8"')))
# effects of the hand
write(ROOT + "Fx_Soap.svg", svg(160, 120,
      c(50, 70, 36, "#FFFFFF", "#A9D8EC", 6) + c(104, 54, 30, "#FFFFFF", "#A9D8EC", 6) + c(124, 92, 22, "#FFFFFF", "#A9D8EC", 6) +
      c(40, 58, 8, "#E3F3FA", None) + c(96, 44, 7, "#E3F3FA", None)))
write(ROOT + "Fx_Line.svg", svg(160, 150,
      p("M30 10 V110 M80 0 V130 M130 10 V110", "none", "#FFFFFF", 14) + p("M30 10 V110 M80 0 V130 M130 10 V110", "none", "#A9D8EC", 5)))
def star(fill, light, name):
    d = "M80 10 L98 56 L148 58 L108 88 L122 138 L80 110 L38 138 L52 88 L12 58 L62 56 Z"
    write(ROOT + name + ".svg", svg(160, 150, p(d, fill, OUT, 9) + p("M62 62 L74 40", "none", light, 10) + c(118, 30, 8, light, None)))
star("#7CC8FF", "#E3F3FA", "Star_Blue")
star("#FF6B5E", "#FFE3CC", "Star_Red")

# the shower head the hand holds at the end, rinsing the cat; two frames of falling water
def shower(frame):
    b = p("M150 16 L116 28", "none", OUT, 26) + p("M150 16 L116 28", "none", "#C9D6DF", 12)
    b += p("M36 28 C52 14 100 14 122 30 L108 62 C86 72 54 66 40 52 Z", "#C9D6DF", OUT, 8)
    b += p("M46 54 C64 64 88 66 104 60", "none", "#A9B9C4", 8)
    for i, x in enumerate((54, 70, 86, 102)):
        off = (frame * 22 + i * 13) % 44
        for d in (f"M{x - 2} {78 + off} L{x - 6} {128 + off}", f"M{x - 8} {150 + off} L{x - 10} {190 + off}"):
            b += p(d, "none", "#4FA3C7", 16) + p(d, "none", "#FFFFFF", 7)
    b += c(50 - frame * 6, 236, 10, "#BFE6F5", "#7CC4E0", 4) + c(100 + frame * 6, 226, 8, "#BFE6F5", "#7CC4E0", 4)
    return svg(160, 260, b)
write(ROOT + "Fx_Shower1.svg", shower(0))
write(ROOT + "Fx_Shower2.svg", shower(1))
# the tension marks round the raised hand at the top of a wind-up: the strike is coming
import math as _m
def alert():
    b = ""
    for i in range(5):
        a = _m.radians(-90 + (i - 2) * 36)
        x0, y0 = 80 + 38 * _m.cos(a), 80 + 38 * _m.sin(a)
        x1, y1 = 80 + 70 * _m.cos(a), 80 + 70 * _m.sin(a)
        d = f"M{x0:.1f} {y0:.1f} L{x1:.1f} {y1:.1f}"
        b += p(d, "none", OUT, 20) + p(d, "none", "#FF5A5F", 10)
    return svg(160, 110, b)
write(ROOT + "Fx_Alert.svg", alert())
