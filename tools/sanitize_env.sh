# The sanitizers' settings for a run of the sanitizer build (build-asan/),
# sourced by tools/sanitize.sh and tools/monkey.sh; needs $root.
# Debian's Qt WebEngine (Chromium) deletes some of its own objects through a
# base of another size, which ASan reports as a new/delete type mismatch
# inside that library; that one check is off, every other one stays on.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:print_stacktrace=1:abort_on_error=0:detect_stack_use_after_return=0:strict_string_checks=0:new_delete_type_mismatch=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/tools/ubsan.supp"
export LSAN_OPTIONS="suppressions=$root/tools/sanitize.supp:print_suppressions=0"
# The embedded browser runs its own processes and its own allocator: under
# the sanitizer it needs neither the sandbox nor the GPU.
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --disable-gpu --no-sandbox"

