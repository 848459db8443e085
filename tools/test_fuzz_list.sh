#!/usr/bin/env bash
# Checks tools/fuzz.sh's list of targets against the build's: the arguments
# are the targets CMake defines (TRAILVEX_FUZZ_TARGETS), in their order.
# The script must list exactly those, take each of them by name in
# FUZZ_TARGETS, and refuse a name it does not know. Nothing is built.
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
script="$root/tools/fuzz.sh"
passed=0
failed=0
check() {
  if [ "$1" = ok ]; then passed=$((passed + 1)); else
    failed=$((failed + 1))
    echo "FAILED: $2"
  fi
}

expected="$(printf '%s\n' "$@")"
if [ "$#" -eq 0 ]; then
  check fail "no targets given by the build"
fi
listed="$(FUZZ_TARGETS='' bash "$script" --list 2>&1)"
status=$?
if [ "$status" -eq 0 ] && [ "$listed" = "$expected" ]; then check ok; else
  check fail "fuzz.sh --list (exit $status) differs from the build's targets:
$(diff <(echo "$expected") <(echo "$listed"))"
fi

for target in "$@"; do
  one="$(FUZZ_TARGETS="$target" bash "$script" --list 2>&1)"
  status=$?
  if [ "$status" -eq 0 ] && [ "$one" = "$target" ]; then check ok; else
    check fail "FUZZ_TARGETS=$target gave exit $status: $one"
  fi
done

two="$(FUZZ_TARGETS="$1 ${!#}" bash "$script" --list 2>&1)"
if [ "$two" = "$(printf '%s\n%s' "$1" "${!#}")" ]; then check ok; else
  check fail "FUZZ_TARGETS=\"$1 ${!#}\" gave: $two"
fi

unknown="$(FUZZ_TARGETS="$1 no_such_target" bash "$script" --list 2>&1)"
status=$?
if [ "$status" -eq 2 ] && [[ "$unknown" == *"unknown target no_such_target"* ]]; then check ok; else
  check fail "an unknown target gave exit $status: $unknown"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
