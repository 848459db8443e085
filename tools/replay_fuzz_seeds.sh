#!/usr/bin/env bash
# Runs every fuzz target over its own seed corpus, as libFuzzer starts from
# it: the inputs tools/fuzz.sh gathers for the target (kept inputs, starting
# inputs, the real files of its format beside the repository), each cut to
# the target's largest input length. A target that fails on one of them
# would stop at its start and fuzz nothing.
#
#   tools/replay_fuzz_seeds.sh FUZZ_REPLAY TARGET...
#
# FUZZ_REPLAY is the built replay program; the targets are those the build
# defines. Exit status 0 only when every target passed every seed.
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
replay="${1:?usage: $0 FUZZ_REPLAY TARGET...}"
shift
if [ "$#" -eq 0 ]; then
  echo "replay_fuzz_seeds.sh: no targets given" >&2
  exit 2
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/trailvex-seeds.XXXXXX")"
trap 'rm -rf "$work"' EXIT

failed=()
for target in "$@"; do
  seeds="$work/$target"
  if ! max_len="$(bash "$root/tools/fuzz.sh" --seeds "$target" "$seeds")"; then
    echo "FAIL $target: its seeds could not be gathered"
    failed+=("$target")
    continue
  fi
  echo "== $target: $(find "$seeds" -maxdepth 1 -type f | wc -l) seeds, cut to $max_len bytes"
  if ! "$replay" --target "$target" --max-len "$max_len" "$seeds"; then
    failed+=("$target")
  fi
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "replay_fuzz_seeds.sh: targets failing on their own seeds: ${failed[*]}"
  exit 1
fi
echo "replay_fuzz_seeds.sh: every target passed its seeds"
