#!/usr/bin/env bash
# Runs one test program for ctest. The leak check at exit of this toolchain's LeakSanitizer can
# crash by itself ("Tracer caught signal 11") on a damaged dynamic-TLS entry of a library that
# the GL driver loaded, after every test has passed. Such a run is repeated once with thread-local
# storage left out of the leak check's roots; the dynamic loader's own records, then seen as
# unreachable, are suppressed for that run (tests/lsanNoTls.supp). Any other failure is the
# program's own.
# Without a session bus, the first window of a program makes the bus library fork to start one;
# under AddressSanitizer the forked child can deadlock on an allocator lock another thread held at
# the fork, and the program hangs in its window set-up. An address that refuses at once leaves
# nothing to start. A real session bus is used as it is.
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/tandrel-tests-no-session-bus}"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$@" >"$out" 2>&1
rc=$?
cat "$out"
if [ $rc -ne 0 ] && grep -q 'Tracer caught signal' "$out" && ! grep -q 'detected memory leaks' "$out"; then
    echo "(the leak check crashed by itself; running again without thread-local roots)"
    here=$(cd "$(dirname "$0")" && pwd)
    LSAN_OPTIONS="${LSAN_OPTIONS:-}:use_tls=0:suppressions=$here/lsanNoTls.supp" "$@"
    exit $?
fi
exit $rc
