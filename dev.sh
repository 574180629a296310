#!/usr/bin/env bash
# One entry point for developers and CI: set-up, build, tests, benchmarks.
#   ./dev.sh setup   install the Debian packages the build and tests need
#   ./dev.sh build   configure and build (build/)
#   ./dev.sh test    setup + build + every test; with CI set, also the sanitizer run
#   ./dev.sh bench   setup + optimised build (build-bench/) + benchmarks
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang
  libjsoncpp-dev zlib1g-dev libexpat1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev   # libcrypto: reference for tests and benchmarks only
  # rendering: image decode/encode, window, EGL + GLES 2 on Mesa (headless too), fonts
  libstb-dev libglfw3-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libfreetype-dev
  xvfb         # a display server of its own for the window view's test
  libluajit-5.1-dev                      # the script runtime
  libcurl4-openssl-dev                   # the HTTP client
  libcpp-httplib-dev                     # the dev server
  default-jdk-headless                   # the platform-bridge test in a real JVM
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

setup() {
  local missing=()
  for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "setup: installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

jobs() { nproc 2>/dev/null || echo 2; }

# configure DIR [cmake args...]
configure() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

build() {
  configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j "$(jobs)"
}

run_tests() {
  local dir=$1
  ctest --test-dir "$dir" --output-on-failure -j "$(jobs)"
}

sanitizer_run() {
  configure build-asan -DCMAKE_BUILD_TYPE=Debug -DVELLUM_SANITIZE=ON
  cmake --build build-asan -j "$(jobs)"
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    run_tests build-asan
}

test_all() {
  setup
  build
  run_tests build
  if [ -n "${CI:-}" ]; then
    echo "== sanitizer run (AddressSanitizer + UndefinedBehaviorSanitizer) =="
    sanitizer_run
  fi
}

bench() {
  setup
  configure build-bench -DCMAKE_BUILD_TYPE=Release -DVELLUM_BUILD_TESTS=OFF
  cmake --build build-bench -j "$(jobs)"
  for exe in build-bench/bench/vellum-bench*; do
    [ -x "$exe" ] && "$exe" "$@"
  done
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  setup) setup ;;
  build) setup; build ;;
  test)  test_all ;;
  bench) bench "$@" ;;
  *) echo "usage: ./dev.sh setup|build|test|bench" >&2; exit 2 ;;
esac
