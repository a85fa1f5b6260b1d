#!/usr/bin/env bash
# The program's ELF header names the machine the build is for.
#
# Usage: machine_type.sh PROGRAM MACHINE   (MACHINE as readelf -h names it)
set -euo pipefail
program_file=$1
expected=$2

machine=$(readelf -h "$program_file" | sed -n 's/^ *Machine: *//p')
if [ "$machine" != "$expected" ]; then
  echo "FAIL: $program_file is a program for ${machine:-no machine readelf knows}, not $expected" >&2
  exit 1
fi
echo "ok: $program_file is a program for $machine"
