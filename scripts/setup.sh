# Shared set-up for run.sh and test.sh: install the Debian packages the build needs.
# Sourced, not run.

QUIVER_PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libbox2d-dev libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev
  fonts-dejavu-core
  libavcodec-dev libavformat-dev libswscale-dev libswresample-dev libavutil-dev
)
QUIVER_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev sqlite3 python3 libcpp-httplib-dev)
# ./test.sh --fuzz only: clang and its libFuzzer runtime.
QUIVER_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

quiver_missing_packages() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

quiver_ensure_packages() {
  local missing
  missing=$(quiver_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "quiver: installing $missing" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >/dev/null || true
    # shellcheck disable=SC2086
    apt-get install -y -q --no-install-recommends $missing >/dev/null
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    echo "quiver: installing $missing" >&2
    sudo -n apt-get update -q >/dev/null || true
    # shellcheck disable=SC2086
    sudo -n env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing >/dev/null
  else
    echo "quiver: missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    exit 1
  fi
}

# QUIVER_JOBS caps the parallel jobs (a shared machine).
quiver_jobs() { if [ -n "${QUIVER_JOBS:-}" ]; then echo "$QUIVER_JOBS"; else nproc 2>/dev/null || echo 2; fi; }
