#!/usr/bin/env bash
# MetadataTest.sh BUILD_DIR SOURCE_DIR: the store entry the build made validates, and agrees with
# the project (version, launcher, icon, screenshot); the launcher validates.
set -euo pipefail
build_dir=$1
source_dir=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }

command -v appstreamcli >/dev/null || skip "appstreamcli is not installed (scripts/setup-deps.sh --test installs appstream)"
command -v desktop-file-validate >/dev/null || skip "desktop-file-validate is not installed (desktop-file-utils)"

entries=("$build_dir"/metainfo/*.metainfo.xml)
[[ ${#entries[@]} -eq 1 && -f ${entries[0]} ]] || fail "expected one store entry in $build_dir/metainfo/"
entry=${entries[0]}
appstreamcli validate --no-net "$entry" || fail "appstreamcli refuses $entry"
desktop-file-validate "$source_dir/desktop/tolbex.desktop" || fail "the launcher does not validate"

field() { python3 - "$entry" "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
for node in root.findall(sys.argv[2]):
    print(node.text.strip() if node.text and node.text.strip() else " ".join(f"{k}={v}" for k, v in sorted(node.attrib.items())))
PY
}

id=$(field id)
[[ $(basename "$entry") == "$id.metainfo.xml" ]] || fail "the entry's file is not named after its id $id"
version=$(sed -n 's/^project(Tolbex VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
field 'releases/release' | grep -q "version=$version" || fail "no release $version in the entry"
launcher=$(field 'launchable[@type="desktop-id"]')
[[ -f $source_dir/desktop/$launcher ]] || fail "the entry launches '$launcher', which the project does not install"
icon=$(sed -n 's/^Icon=//p' "$source_dir/desktop/$launcher")
[[ $(field 'icon[@type="stock"]') == "$icon" ]] || fail "the entry's icon is not the launcher's ($icon)"
[[ -n $(field summary) && -n $(field 'description/p') ]] || fail "no summary or description"
[[ $(field project_license) == LicenseRef-proprietary ]] || fail "the licence is not the program's"

# The screenshot is the one kept in the project, at the size the entry states.
shot=$(field 'screenshots/screenshot/image')
picture=$source_dir/packaging/screenshots/$(basename "$shot")
[[ -f $picture ]] || fail "the screenshot $shot is not kept in packaging/screenshots/"
read -r width height < <(python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print(*struct.unpack(">II", data[16:24]))' "$picture")
attributes=$(python3 - "$entry" <<'PY'
import sys, xml.etree.ElementTree as ET
image = ET.parse(sys.argv[1]).getroot().find("screenshots/screenshot/image")
print(image.get("width"), image.get("height"))
PY
)
[[ $attributes == "$width $height" ]] || fail "the entry says the screenshot is $attributes, the picture is $width $height"
echo "store entry $id validates and matches the project"
