# Sourced by the side-by-side scripts here, as `. common.sh` with the
# script's arguments [BUILD_DIR] [RUNS]: sets BUILD (absolute), RUNS (default
# DEFAULT_RUNS), CONVERT (ImageMagick's own, as a wrapper of the same name may
# come first in PATH) and WORK, a scratch folder removed at exit, which
# becomes the current folder.
set -e
BUILD=$(realpath "${1:-build}")
RUNS=${2:-${DEFAULT_RUNS:-5}}
CONVERT=${CONVERT:-/usr/bin/convert}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
