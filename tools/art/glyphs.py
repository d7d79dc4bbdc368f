# Our own rounded stroke lettering for the localised pictures (Latin, kana and the hanzi we need).
# Each glyph is in a 100 x 100 box (y down), with its advance.
G = {
 # latin capitals
 "S": (80, "M68 24 C62 12 48 8 36 10 C20 13 14 28 24 39 C34 50 60 50 70 62 C80 76 70 92 50 92 C38 92 28 88 20 78"),
 "T": (84, "M12 12 H72 M42 12 V90"),
 "A": (92, "M10 90 L46 10 L82 90 M24 62 H68"),
 "R": (84, "M18 90 V12 H46 C64 12 72 22 72 34 C72 48 62 56 46 56 H18 M44 56 L72 90"),
 "E": (76, "M66 12 H18 V90 H66 M18 50 H58"),
 "V": (90, "M10 12 L45 90 L80 12"),
 "I": (40, "M20 12 V90"),
 "!": (40, "M20 12 V60 M20 86 V87"),
 "?": (70, "M14 28 C16 14 28 8 38 8 C52 8 60 18 60 28 C60 40 50 44 42 50 C36 54 36 60 36 64 M36 86 V87"),
 # latin small letters
 "u": (80, "M16 42 V70 C16 84 24 92 38 92 C52 92 62 84 64 70 M64 42 V90"),
 "d": (82, "M64 8 V90 M64 66 C64 50 54 42 40 42 C24 42 16 54 16 67 C16 80 24 92 40 92 C54 92 64 82 64 66"),
 "s": (70, "M58 50 C52 42 44 40 36 40 C24 40 18 48 20 56 C22 64 34 66 44 68 C56 70 62 76 60 84 C58 92 46 94 36 92 C28 91 22 88 18 82"),
 "y": (78, "M12 42 L38 86 M64 42 L34 108 C30 116 22 118 14 114"),
 # kana
 "ス": (100, "M22 18 H76 C68 42 50 66 16 88 M52 58 C64 68 74 78 84 90"),
 "タ": (100, "M42 8 C36 24 26 36 12 46 M38 24 H80 C72 54 52 78 22 94 M36 48 C50 54 62 62 70 72"),
 "ー": (100, "M12 52 H88"),
 "ト": (80, "M32 10 V92 M32 42 C48 48 62 56 72 64"),
 "ふ": (100, "M40 14 C52 18 58 22 62 28 M52 38 C62 54 60 72 48 84 C42 88 36 86 32 80 M22 56 C18 64 14 70 10 76 M72 54 C80 62 86 70 90 78"),
 "っ": (74, "M14 60 C32 52 52 52 58 62 C64 76 52 88 32 90"),
 "か": (100, "M14 36 H56 C66 36 70 42 68 56 C66 72 60 82 50 88 M38 12 C36 46 28 72 12 90 M76 26 C84 38 88 50 90 60"),
 "つ": (100, "M10 42 C38 30 72 28 84 44 C92 60 80 80 48 88"),
 "あ": (100, "M20 28 H72 M42 10 C42 42 46 70 58 90 M66 40 C56 64 40 82 26 82 C14 82 14 68 22 60 C36 48 60 44 74 50 C88 58 86 78 68 86"),
 "わ": (100, "M30 8 V92 M12 32 H36 C30 46 22 58 12 70 M30 60 C44 40 60 34 72 38 C88 44 90 68 74 80 C68 84 62 86 54 88"),
 "ネ": (100, "M48 6 V20 M16 26 H78 C64 46 40 64 12 78 M48 50 V94 M58 58 C68 62 78 70 86 78"),
 "コ": (100, "M18 20 H80 V84 H18"),
 # hanzi
 "泡": (100, "M14 14 L24 22 M10 40 L22 48 M12 90 L26 66 M54 8 C50 20 44 28 38 34 M48 24 H86 V62 C86 68 82 70 76 70 M52 40 H72 V56 H52 V82 C52 88 56 90 64 90 H88 V82"),
 "猫": (100, "M12 14 C20 20 26 26 30 32 M32 12 C30 50 22 74 8 90 M28 46 C22 56 16 62 10 66 M40 22 H94 M56 10 V32 M78 10 V32 M46 42 H88 V90 H46 Z M46 66 H88 M67 42 V90"),
 "开": (100, "M16 20 H84 M10 50 H90 M38 20 C38 60 30 78 16 92 M64 20 V92"),
 "始": (100, "M22 8 C20 30 16 44 10 56 L38 92 M32 38 C30 62 22 80 6 92 M6 40 H44 M68 8 C64 20 58 30 52 36 L88 32 M80 22 C84 28 88 34 90 38 M56 52 H86 V88 H56 Z"),
 "复": (100, "M30 6 C26 16 20 22 14 28 M26 16 H78 M32 28 H72 V54 H32 Z M32 41 H72 M42 58 C38 66 32 70 26 74 M40 64 H74 C64 80 48 90 26 96 M46 72 C58 84 72 90 90 94"),
 "活": (100, "M14 14 L24 22 M10 40 L22 48 M12 90 L26 66 M50 16 C64 14 78 10 88 6 M42 36 H96 M68 16 V56 M50 58 H88 V92 H50 Z"),
 "加": (100, "M10 30 H46 C46 58 40 78 26 92 M30 8 C30 48 24 72 8 90 M60 30 H92 V86 H60 Z"),
 "油": (100, "M14 14 L24 22 M10 40 L22 48 M12 90 L26 66 M48 34 H92 V90 H48 Z M48 62 H92 M70 10 V90"),
 "！": (50, "M25 12 V60 M25 86 V87"),
 " ": (40, ""),
}
def word(text, size, fill, outline="#5B3A29", hi=None, x0=0, y0=0, track=4, ow=30, fw=16, slant=0):
    """Paths of `text` at glyph height `size` px, starting at (x0, y0); returns (svg, width)."""
    s, x = "", x0
    k = size / 100.0
    parts = []
    for ch in text:
        adv, d = G[ch]
        if d:
            parts.append((x, d))
        x += (adv + track) * k
    for layer, colour, w in (("o", outline, ow), ("f", fill, fw)):
        for gx, d in parts:
            s += (f'  <path d="{d}" transform="translate({gx:.1f} {y0}) scale({k:.4f})" fill="none" stroke="{colour}" '
                  f'stroke-width="{w}" stroke-linecap="round" stroke-linejoin="round"/>\n')
    if hi:
        for gx, d in parts:
            s += (f'  <path d="{d}" transform="translate({gx - 2.5 * k:.1f} {y0 - 3 * k:.1f}) scale({k:.4f})" fill="none" stroke="{hi}" '
                  f'stroke-width="4" stroke-linecap="round" stroke-linejoin="round" opacity="0.7"/>\n')
    return s, x - x0 - track * k
def width(text, size, track=4):
    k = size / 100.0
    return sum((G[ch][0] + track) * k for ch in text) - track * k
