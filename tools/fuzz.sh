#!/usr/bin/env bash
# Builds the libFuzzer targets of the readers with Clang in build-fuzz/ and
# runs each one for a while, seeded with the kept inputs of its prefix
# (../shared/regressions and fuzz/regressions) and the real files of its
# format (../shared/corpus), with the keywords of fuzz/dictionaries/.
#
#   tools/fuzz.sh [seconds per target]        default 60
#
# Environment: FUZZ_TARGETS (e.g. "hrm zip") to run only some targets,
# FUZZ_JOBS for the build (default 2), FUZZ_ARGS for more libFuzzer options.
# What a run finds lands in build-fuzz/artifacts/; the inputs it grew in
# build-fuzz/corpus/. A failing input worth keeping goes to fuzz/regressions/
# under its target's prefix (see the README there).
#
# Without clang++ (or without the libFuzzer runtime) there is nothing to run:
# the script says so and exits 0.
set -euo pipefail

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [seconds per target]" >&2
  exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"

if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
  echo "fuzz.sh: clang/clang++ not installed - no fuzzing (Debian: apt-get install clang)"
  exit 0
fi
runtime_dir="$(clang++ -print-runtime-dir 2>/dev/null || true)"
if ! compgen -G "$runtime_dir/libclang_rt.fuzzer*.a" >/dev/null; then
  echo "fuzz.sh: clang++ has no libFuzzer runtime (libclang_rt.fuzzer) - no fuzzing"
  echo "         (Debian: the libclang-rt-*-dev or libclang-common-*-dev package of this clang)"
  exit 0
fi

all_targets=(hrm profile column_text users_file read_list codec zip
             gpx training_center pcx5 kml fugawi suunto device_log hactronic memory_image)
read -r -a targets <<< "${FUZZ_TARGETS:-${all_targets[*]}}"

# File-name prefixes of the kept inputs that seed each target.
prefixes_of() {
  case "$1" in
    hrm) echo "hrm-" ;;
    profile) echo "profile-" ;;
    column_text) echo "column-text- record-table-" ;;
    users_file) echo "users-" ;;
    read_list) echo "readlist-" ;;
    codec) echo "codec-" ;;
    zip) echo "zip-" ;;
    gpx) echo "gpx-" ;;
    training_center) echo "training-center-" ;;
    pcx5) echo "pcx5-" ;;
    kml) echo "kml-" ;;
    fugawi) echo "fugawi-" ;;
    suunto) echo "suunto-" ;;
    device_log) echo "device-log-" ;;
    hactronic) echo "hactronic-" ;;
    memory_image) echo "memory-image-" ;;
    *) echo "fuzz.sh: unknown target $1" >&2; return 1 ;;
  esac
}

# Folders of ../shared/corpus that seed a target, as folder:byte, the byte (hex)
# put in front of each file for the targets whose byte 0 chooses the variant,
# "-" for the targets that take the file as it is.
corpus_of() {
  case "$1" in
    gpx) echo "gpx:-" ;;
    training_center) echo "tcx:00 tcx:04 crs:02" ;;
    pcx5) echo "pcx5:00 pcx5:01" ;;
    kml) echo "kml:00 kml:02 ovl:01" ;;
    fugawi) echo "fugawi:00 fugawi:01" ;;
    suunto) echo "sdf-other:01" ;;
    device_log) echo "slf:00" ;;
    hactronic) echo "tur:-" ;;
    hrm) echo "hrm:00" ;;
    *) echo "" ;;
  esac
}

# The build needs the icon sets (package-lock.json), as ./trailvex.sh installs them.
if [ ! -f "$root/node_modules/.package-lock.json" ] || \
   [ "$root/package-lock.json" -nt "$root/node_modules/.package-lock.json" ]; then
  (cd "$root" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error >/dev/null)
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAILVEX_FUZZ=ON -DBUILD_TESTING=OFF \
  -DTRAILVEX_BUILD_BENCH=OFF
ninja -C "$build" -j"${FUZZ_JOBS:-2}" "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp}"

mkdir -p "$build/artifacts"
failed=()
for target in "${targets[@]}"; do
  seeds="$build/seeds/$target"
  corpus="$build/corpus/$target"
  rm -rf "$seeds"
  mkdir -p "$seeds" "$corpus"
  for folder in "$root/../shared/regressions" "$root/fuzz/regressions"; do
    [ -d "$folder" ] || continue
    for prefix in $(prefixes_of "$target"); do
      for file in "$folder/$prefix"*; do
        [ -f "$file" ] && cp "$file" "$seeds/"
      done
    done
  done

  # Real files of the format beside the repository (read-only), with the
  # selector byte the target expects in front where it takes one.
  for entry in $(corpus_of "$target"); do
    folder="${entry%%:*}"
    lead="${entry#*:}"
    for file in "$root/../shared/corpus/$folder/"*; do
      [ -f "$file" ] || continue
      name="$seeds/corpus-$folder-$lead-$(basename "$file")"
      if [ "$lead" = "-" ]; then cp "$file" "$name"; else
        { printf "\\x$lead"; cat "$file"; } > "$name"; fi
    done
  done
  dictionary=()
  [ -f "$root/fuzz/dictionaries/$target.dict" ] && \
    dictionary=(-dict="$root/fuzz/dictionaries/$target.dict")

  echo "== fuzz_$target for ${seconds}s"
  # shellcheck disable=SC2086  # FUZZ_ARGS holds several options
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=60 \
      -artifact_prefix="$build/artifacts/$target-" "${dictionary[@]}" ${FUZZ_ARGS:-} "$corpus" "$seeds"; then
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failures in: ${failed[*]} (inputs in $build/artifacts/)"
  exit 1
fi
echo "fuzz.sh: no failures in ${targets[*]}"
