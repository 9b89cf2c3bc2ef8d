#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# Sourced by run.sh and test.sh.
PRINCESS_PACKAGES=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
                   libpugixml-dev libsqlite3-dev
                   libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libpng-dev
                   fonts-dejavu-core fonts-noto-cjk xvfb xauth clang-format
                   python3 librsvg2-bin)

princess_install_deps() {
  local missing=()
  local p
  for p in "${PRINCESS_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || true
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Install them with:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
}

princess_jobs() { nproc 2>/dev/null || echo 2; }
