#!/usr/bin/env bash
# Fails on any C++ file that clang-format would change, on any warning
# of shellcheck in a shell script (those without ".sh" included), of
# pyflakes in the Python and of ESLint in the JavaScript (eslint.config.cjs). ESLint
# comes from the npm registry, pinned by tools/lint/package-lock.json, and is
# installed in build-lint/ once and again only when the lock file changes.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t cpp < <(git ls-files '*.cc' '*.h')
clang-format --dry-run -Werror "${cpp[@]}"
echo "clang-format: ${#cpp[@]} files formatted"

mapfile -t scripts < <(git ls-files '*.sh' .ci/run tools/run_tests tools/bench/run \
  debian/tests/installed-program debian/tests/installed-documents debian/tests/manual-pages)
shellcheck -x -S warning "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts without a warning"

mapfile -t python < <(git ls-files '*.py')
pyflakes3 "${python[@]}"
echo "pyflakes: ${#python[@]} Python files without a warning"

npm_folder=build-lint/npm
cmake -DFOLDER="$PWD/$npm_folder" -DSOURCE_FOLDER="$PWD/tools/lint" -DWHAT=ESLint \
  -P cmake/npm_ci.cmake
mapfile -t javascript < <(git ls-files '*.js' '*.mjs' '*.cjs')
NODE_PATH=$PWD/$npm_folder/node_modules "$npm_folder/node_modules/.bin/eslint" --max-warnings 0 \
  "${javascript[@]}"
echo "eslint: ${#javascript[@]} JavaScript files without a warning"
