#!/usr/bin/env bash
# The .desktop file and the AppStream metadata pass the validators desktops and software
# centres use, and name the same application, binary and icon.
set -euo pipefail
src="$1"
id=io.github.sudsy.Sudsy
desktop="$src/packaging/$id.desktop"
meta="$src/packaging/$id.metainfo.xml"
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$meta"
grep -qx "Exec=sudsy" "$desktop" || { echo "the .desktop file does not start 'sudsy'"; exit 1; }
grep -qx "Icon=$id" "$desktop" || { echo "the .desktop file's icon is not $id"; exit 1; }
grep -q "<id>$id</id>" "$meta" || { echo "the metadata's id is not $id"; exit 1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" || { echo "the metadata does not launch $id.desktop"; exit 1; }
echo "metadata: both valid"
