# Small helpers for writing the game's flat SVG art (paths, shapes, groups; no text, clips or filters).
OUT = "#5B3A29"   # outline brown of the bath art
def svg(w, h, body, comment=""):
    c = f"  <!-- {comment} -->\n" if comment else ""
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{c}{body}</svg>\n'
def p(d, fill="none", stroke=OUT, sw=9, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round"' if stroke else ""
    return f'  <path d="{d}" fill="{fill}"{s}{extra}/>\n'
def e(cx, cy, rx, ry, fill, stroke=OUT, sw=9, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'  <ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}"{s}{extra}/>\n'
def c(cx, cy, r, fill, stroke=OUT, sw=9, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'  <circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"{s}{extra}/>\n'
def r(x, y, w, h, rx, fill, stroke=OUT, sw=9, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}"{s}{extra}/>\n'
def g(body, transform="", opacity=None):
    t = f' transform="{transform}"' if transform else ""
    o = f' opacity="{opacity}"' if opacity is not None else ""
    return f'  <g{t}{o}>\n{body}  </g>\n'
def write(path, text):
    import os
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
