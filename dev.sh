#!/usr/bin/env bash
# One entry point for developers and CI: set-up, build, tests, benchmarks.
#   ./dev.sh setup   install the Debian packages the build and tests need
#   ./dev.sh build   configure and build (build/)
#   ./dev.sh test    setup + build + every test; with CI set, also the sanitizer run
#   ./dev.sh bench   setup + optimised build (build-bench/) + benchmarks
#   ./dev.sh demo    setup + build + the sample game from boot through its update into the
#                    game script, headless, with screenshots in build/demo/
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
  nginx                                  # the release store served as static files, in a test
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

# Publishes the sample's server-side resource set, serves it with the dev server on the
# port the packaged config names, and runs the host headless from a fresh writable
# directory: splash, loading screen and update, then the game script.
demo() {
  setup
  build
  local out=build/demo
  rm -rf "$out"
  mkdir -p "$out"
  build/tools/respack/vellum-respack --source samples/vellumreach/server/resources/1.1 \
    --out "$out/published" --version 1.1 --indx 2 --download-dir '{{host}}/download/'
  build/tools/devserver/vellum-devserver --port 8765 \
    --config samples/vellumreach/server/devserver.json \
    --resource-list "$out/published/resource_list.json" \
    --resources "$out/published/download" > "$out/devserver.log" 2>&1 &
  local server=$!
  trap 'kill "$server" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    grep -q "listening on" "$out/devserver.log" && break
    sleep 0.1
  done
  build/hosts/desktop/vellum-desktop --headless --resources samples/vellumreach/res \
    --writable "$out/writable" --seconds 16 \
    --screenshot "1:$out/1-splash.png" --screenshot "6.05:$out/2-loading.png" \
    --screenshot "15:$out/3-game.png" 2>&1 | tee "$out/host.log"
  kill "$server" 2>/dev/null || true
  trap - EXIT
  echo "demo: screenshots in $out (1-splash.png, 2-loading.png, 3-game.png); logs host.log, devserver.log"
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  setup) setup ;;
  build) setup; build ;;
  test)  test_all ;;
  bench) bench "$@" ;;
  demo)  demo ;;
  *) echo "usage: ./dev.sh setup|build|test|bench|demo" >&2; exit 2 ;;
esac
