#!/usr/bin/env bash
# Fails on any C++ file that clang-format would change and on any warning
# of shellcheck in a shell script, those without ".sh" included.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t cpp < <(git ls-files '*.cc' '*.h')
clang-format --dry-run -Werror "${cpp[@]}"
echo "clang-format: ${#cpp[@]} files formatted"

mapfile -t scripts < <(git ls-files '*.sh' .ci/run tools/run_tests tools/bench/run \
  debian/tests/installed-program debian/tests/installed-documents debian/tests/manual-pages)
shellcheck -x -S warning "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts without a warning"
