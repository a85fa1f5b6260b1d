#!/usr/bin/env bash
# The dynamically linked program loads the C library alone. Any other
# library costs the loader its relocations at every start: libstdc++,
# which a single throwing function of the standard library brings in, made
# the program start in 15 times the instructions of /bin/true.
#
# Usage: runtime_libraries.sh PROGRAM   (a dynamically linked program)

# shellcheck source=tests/support/program_checks.sh
. "$(dirname "$0")/../support/program_checks.sh"
program_file=$1

needed=$(readelf -d "$program_file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
others=$(printf '%s\n' "$needed" | grep -v -E '^(libc\.so\.[0-9]+|ld-linux.*\.so\.[0-9]+)?$' | tr '\n' ' ')
if [ -z "$needed" ]; then
  fail "the program loads no library: is it linked statically?"
elif [ -n "$others" ]; then
  fail "the program loads more than the C library: ${others% }"
else
  pass "the program loads only $needed"
fi

finish
