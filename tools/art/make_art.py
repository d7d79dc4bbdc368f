# Redraws every picture and animation that these scripts own, in order:
#   python3 tools/art/make_art.py            (from the repository's root)
# The popup animations read the bubbles' places from the start popup's template, so that
# template has to exist first.
import os, subprocess, sys
here = os.path.dirname(os.path.abspath(__file__))
assets = os.path.join(here, "..", "..", "content", "Assets", "AddressableAssets")
for script in ["human_art.py", "human_anim.py", "bath_anim.py", "localized_art.py", "ui_art.py", "popup_anim.py"]:
    subprocess.run([sys.executable, os.path.join(here, script), assets], check=True)
