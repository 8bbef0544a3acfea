#!/usr/bin/env bash
# contracts/ lies below the engine: its code includes the public headers of its own folders
# (framvex/<folder>/X.h) but never an engine header (framvex/X.h), which the compiler would
# let through because both sit in engine/public/.
set -euo pipefail
root=${1:?"usage: ContractsFloorTest.sh SOURCE_DIR"}
found=$(grep -rnE '#\s*include\s+"framvex/[^/"]+\.h"' "$root/contracts" | grep -v '"framvex/FramvexExport.h"' || true)
if [[ -n $found ]]; then
  echo "contracts/ includes engine headers:" >&2
  echo "$found" >&2
  exit 1
fi
echo "contracts/ includes no engine header"
