#!/usr/bin/env bash
# scripts/install into a temporary prefix, then the installed game started from another folder
# with a temporary home and XDG data folder: it must find its content, boot to the main screen
# without errors and keep its data under $XDG_DATA_HOME/sudsy.
set -euo pipefail
src="$1"
build="$2"
id=io.github.sudsy.Sudsy
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix with space"
fail() { echo "FAIL: $*"; exit 1; }

"$src/scripts/install" --prefix "$prefix" --build "$build" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "scripts/install failed"; }

for f in bin/sudsy share/sudsy/content/catalog.json share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg; do
  [[ -f "$prefix/$f" ]] || fail "$f is not installed"
done
[[ -x "$prefix/bin/sudsy" ]] || fail "bin/sudsy is not executable"
[[ ! -e "$prefix/share/sudsy/content/.stamp" ]] || fail "the build's stamp file was installed"
# Each PNG is the size its folder says (width and height from the PNG header).
for size in 16 24 32 48 64 128 256 512; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [[ -f "$png" ]] || fail "the ${size} px icon is not installed"
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [[ "$w" == "$size" && "$h" == "$size" ]] || fail "the ${size} px icon is ${w}x${h}"
done
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "the installed .desktop file is not valid"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null || fail "the installed metadata is not valid"

# Run from an unrelated folder, with nothing pointing at the build tree.
mkdir -p "$tmp/elsewhere" "$tmp/home" "$tmp/xdg"
cd "$tmp/elsewhere"
summary="$(env -u SUDSY_CONTENT HOME="$tmp/home" XDG_DATA_HOME="$tmp/xdg" \
           "$prefix/bin/sudsy" --headless --seconds 5 2>"$tmp/stderr.log")" ||
  { cat "$tmp/stderr.log"; fail "the installed game did not exit 0"; }
echo "$summary"
grep -q '"stage":"MainUI"' <<<"$summary" || { cat "$tmp/stderr.log"; fail "the installed game did not reach the main screen"; }
grep -q '"errors":0,' <<<"$summary" || { cat "$tmp/stderr.log"; fail "the installed game logged errors"; }
[[ -d "$tmp/xdg/sudsy" ]] && [[ -n "$(ls -A "$tmp/xdg/sudsy")" ]] || fail "nothing was kept in \$XDG_DATA_HOME/sudsy"
[[ -z "$(ls -A "$tmp/elsewhere")" ]] || fail "the game wrote into the folder it was started from: $(ls -A "$tmp/elsewhere")"
[[ ! -e "$tmp/home/.local/share/sudsy" ]] || fail "the game used ~/.local/share although XDG_DATA_HOME was set"

# The README's removal, run as written after scripts/install into ~/.local of a temporary home and
# one run of the game, leaves nothing of the game behind but the player's data.
home="$tmp/user"
mkdir -p "$home"
HOME="$home" "$src/scripts/install" --build "$build" >"$tmp/install-home.log" 2>&1 ||
  { cat "$tmp/install-home.log"; fail "scripts/install into ~/.local failed"; }
[[ -x "$home/.local/bin/sudsy" ]] || fail "scripts/install did not install into ~/.local"
(cd "$tmp/elsewhere" && env -u SUDSY_CONTENT -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$home" \
   "$home/.local/bin/sudsy" --headless --seconds 1 --data-dir "$home/.local/share/sudsy" >/dev/null 2>&1) ||
  fail "the game installed into ~/.local did not run"
[[ -d "$home/.cache/sudsy" ]] || fail "the run kept no drawn art in ~/.cache/sudsy"
removal="$(awk '/To remove it/ { want = 1 } want && /^```$/ { if (open) exit; open = 1; next } open' "$src/README.md")"
[[ -n "$removal" ]] || fail "the README has no removal commands"
(cd "$tmp/elsewhere" && env -u XDG_CACHE_HOME HOME="$home" bash -euo pipefail -c "$removal") ||
  fail "the README's removal failed"
[[ ! -e "$home/.local/share/sudsy/content" ]] || fail "the README's removal left the content"
left="$(find "$home" -type f ! -path "$home/.local/share/sudsy/*" ! -name mimeinfo.cache)"
[[ -z "$left" ]] || fail "the README's removal left: $left"
[[ -f "$home/.local/share/sudsy/prefs.sqlite3" ]] || fail "the README's removal took the player's data"
echo "install: ok"
