#!/usr/bin/env bash
# One entry point for developers and CI: set-up, build, tests, benchmarks.
#   ./dev.sh setup   install the Debian packages the build and tests need
#   ./dev.sh build   configure and build (build/)
#   ./dev.sh test    setup + build + every test; with CI set, also the sanitizer run and
#                    every fuzz target for 10 s
#   ./dev.sh fuzz [SECONDS]  setup + the fuzz targets (build-fuzz/), each run for SECONDS
#                    (default 60) on its seeds in fuzz/corpus/
#   ./dev.sh bench   setup + optimised build (build-bench/) + benchmarks
#   ./dev.sh demo    setup + the demo's programs + the sample game from boot through its
#                    update into the game script, headless, with screenshots in build/demo/
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang
  libclang-rt-14-dev   # libFuzzer and the sanitizer runtimes for clang (fuzz targets)
  libjsoncpp-dev zlib1g-dev libexpat1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev   # libcrypto: reference for tests and benchmarks only
  # rendering: image decode/encode, window, EGL + GLES 2 on Mesa (headless too), fonts
  libstb-dev libglfw3-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libfreetype-dev
  xvfb         # a display server of its own for the window view's test
  libluajit-5.1-dev                      # the script runtime
  libcurl4-openssl-dev                   # the HTTP client
  libcpp-httplib-dev                     # the dev server
  curl                                   # the demo asks its dev server before the game starts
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

# fuzz_run SECONDS: the libFuzzer targets in their own tree, built with clang for coverage
# under AddressSanitizer and UBSan, each run as a ctest test (label fuzz) for SECONDS, all
# at once. Their sandboxes go to a memory file system where there is one: the updater
# flushes every list it writes to disk, which would slow the fuzzers down many times.
fuzz_run() {
  local seconds=$1
  configure build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVELLUM_FUZZ=ON -DVELLUM_BUILD_TESTS=OFF -DVELLUM_BUILD_BENCH=OFF -DVELLUM_FUZZ_SECONDS="$seconds"
  cmake --build build-fuzz --target vellum_fuzzers -j "$(jobs)"
  local scratch=${TMPDIR:-/tmp}
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch=/dev/shm; fi
  TMPDIR=$scratch ctest --test-dir build-fuzz -L fuzz --output-on-failure -j "$(jobs)"
}

test_all() {
  setup
  build
  run_tests build
  if [ -n "${CI:-}" ]; then
    echo "== sanitizer run (AddressSanitizer + UndefinedBehaviorSanitizer) =="
    sanitizer_run
    echo "== fuzz targets, 10 s each =="
    fuzz_run 10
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

# The demo's own programs: the tests are not built for it.
DEMO_TARGETS=(vellum-desktop vellum-devserver vellum-respack)
DEMO_PORT=8765   # the address the sample's packaged config names

demo_step() { echo "demo: $*"; }

# demo_fail MESSAGE LOG: the step that failed, the end of its log, and the exit.
demo_fail() {
  echo "demo: $1 (the end of $2 follows)" >&2
  tail -n 20 "$2" >&2
  exit 1
}

# Whether the dev server (pid $1, output $2) is up: it printed that it listens, which it
# does only once the port is its own, and it answers the manifest request at $3.
demo_server_answers() {
  local pid=$1 output=$2 url=$3
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || return 1
    if grep -q "listening on" "$output"; then
      curl -sf -o /dev/null --max-time 2 "$url"
      return
    fi
    sleep 0.1
  done
  return 1
}

# Publishes the sample's server-side resource set, serves it with the dev server on the
# port the packaged config names, and runs the host headless from a fresh writable
# directory: splash, loading screen and update, then the game script.
demo() {
  setup
  local out=build/demo
  rm -rf "$out"
  mkdir -p "$out"
  demo_step "building ${DEMO_TARGETS[*]} (log: $out/build.log)"
  { configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
    cmake --build build -j "$(jobs)" --target "${DEMO_TARGETS[@]}"; } > "$out/build.log" 2>&1 ||
    demo_fail "the build failed" "$out/build.log"

  demo_step "publishing the sample's resource set 1.1 (log: $out/publish.log)"
  build/tools/respack/vellum-respack --source samples/vellumreach/server/resources/1.1 \
    --out "$out/published" --version 1.1 --indx 2 --download-dir '{{host}}/download/' > "$out/publish.log" 2>&1 ||
    demo_fail "publishing failed" "$out/publish.log"

  demo_step "starting the dev server on 127.0.0.1:$DEMO_PORT (log: $out/devserver.log)"
  build/tools/devserver/vellum-devserver --port "$DEMO_PORT" \
    --config samples/vellumreach/server/devserver.json \
    --resource-list "$out/published/resource_list.json" \
    --resources "$out/published/download" > "$out/devserver.log" 2>&1 &
  local server=$!
  trap 'kill "$server" 2>/dev/null || true' EXIT
  local manifest="http://127.0.0.1:$DEMO_PORT/manifest.xml"
  demo_server_answers "$server" "$out/devserver.log" "$manifest" ||
    demo_fail "the dev server did not come up and answer $manifest" "$out/devserver.log"
  demo_step "the dev server answers $manifest"

  demo_step "running the game headless for 16 s of game time (log: $out/host.log)"
  local status=0
  build/hosts/desktop/vellum-desktop --headless --resources samples/vellumreach/res \
    --writable "$out/writable" --seconds 16 \
    --screenshot "1:$out/1-splash.png" --screenshot "6.05:$out/2-loading.png" \
    --screenshot "15:$out/3-game.png" > "$out/host.log" 2>&1 || status=$?
  kill "$server" 2>/dev/null || true
  trap - EXIT
  [ "$status" -eq 0 ] || demo_fail "the game's run failed" "$out/host.log"
  grep -E "begin get firstXML|end get firstXML|now download|HOST: (screenshot|stopped)" "$out/host.log" | sed 's/^/demo:   /'
  demo_step "screenshots in $out (1-splash.png, 2-loading.png, 3-game.png); logs host.log, devserver.log"
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  setup) setup ;;
  build) setup; build ;;
  test)  test_all ;;
  bench) bench "$@" ;;
  demo)  demo ;;
  fuzz)  setup; fuzz_run "${1:-60}" ;;
  *) echo "usage: ./dev.sh setup|build|test|bench|demo|fuzz [SECONDS]" >&2; exit 2 ;;
esac
