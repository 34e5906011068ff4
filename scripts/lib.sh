# Shared by the scripts: package installation and the build.
# shellcheck shell=bash
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${PEXORA_BUILD_DIR:-$ROOT/build}"

# Debian packages needed to build and test.
BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libqt6svg6 libqscintilla2-qt6-dev libgl1-mesa-dev
  libgtest-dev libbenchmark-dev
  qt6-webengine-dev
  breeze-icon-theme fonts-dejavu-core
  python3 python3-html5lib
  xvfb xauth dbus-x11 dbus-bin at-spi2-core python3-pyatspi
  libgif-dev qt6-image-formats-plugins imagemagick
  gifsicle python3-pil hyperfine
  libhunspell-dev hunspell hunspell-en-us hunspell-de-de
  default-jdk-headless
  dpkg-dev desktop-file-utils appstream shared-mime-info man-db groff-base
  libssh-dev openssh-server openssh-client lftp libcurl4-openssl-dev libssl-dev python3-pyftpdlib apache2
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the given Debian packages that are not installed yet.
ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# npm (for the Nu Html Checker the tests compare with): the machine's own
# Node.js may bring it (NodeSource's nodejs does, and conflicts with Debian's
# npm package); Debian's package only where there is none.
ensure_npm() {
  command -v npm >/dev/null 2>&1 || ensure_packages npm
}

build() {
  ensure_packages "${BUILD_PACKAGES[@]}"
  ensure_npm
  # Configure every time (a second or two): subsystem folders are found by
  # globbing, so a new folder needs a fresh configure.
  if [ -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" >/dev/null
  else
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$BUILD_DIR" -j"$(nproc)"
}
