#!/usr/bin/env bash
# The README's uninstall command, run after `cmake --install` into a prefix,
# leaves the prefix as it was before the install: every file and every
# folder that the install created is gone, and nothing else, whether the
# prefix was new, already held folders of its own (empty ones among them,
# as Debian's /usr/local/share/man) or was installed into twice.
#
# The build folder's own lists of the last install are put back afterwards,
# so that the user's next uninstall still finds their install.
#
# Usage: uninstall.sh CMAKE BUILD_FOLDER README
set -euo pipefail
# shellcheck source=tests/support/scratch.sh
. "$(dirname "$0")/support/scratch.sh"
cmake=$1
build=$2
readme=$3
scratch=$work
status=0
lists=(install_manifest.txt install_folders.txt)

for list in "${lists[@]}"; do
  if [ -e "$build/$list" ]; then cp -p "$build/$list" "$scratch/saved-$list"; fi
done
put_back_lists() {
  for list in "${lists[@]}"; do
    if [ -e "$scratch/saved-$list" ]; then
      cp -p "$scratch/saved-$list" "$build/$list"
    else
      rm -f "$build/$list"
    fi
  done
  scratch_remove
}
trap put_back_lists EXIT

fail() {
  echo "FAIL: $*" >&2
  status=1
}

# The command: the indented block after the paragraph that begins "To
# uninstall", with the README's build folder `build/` standing for ours.
uninstall=$(awk '/^To uninstall/ { found = 1; next }
                 found && /^    / { print substr($0, 5); block = 1; next }
                 block { exit }' "$readme" | sed 's|build/|"$build"/|g')
if [ -z "$uninstall" ]; then
  echo "FAIL: no uninstall command in $readme" >&2
  exit 1
fi

tree_of() { (cd "$1" && find . -printf '%y %p\n' | LC_ALL=C sort); }

# check_uninstall NAME PREFIX INSTALLS SETUP: SETUP prepares the scratch
# folder, the program is installed INSTALLS times into PREFIX (a path with
# a blank), and the uninstall must leave the scratch folder as SETUP left it.
check_uninstall() {
  local name=$1 prefix=$scratch/$2 installs=$3 setup=$4 root=$scratch/root i
  rm -rf -- "$root"
  mkdir "$root"
  (cd "$root" && eval "$setup")
  tree_of "$root" >"$scratch/before"
  for ((i = 0; i < installs; i++)); do
    "$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
      { cat "$scratch/install.log" >&2; fail "$name: cmake --install failed"; return; }
  done
  [ -x "$prefix/bin/zorkam" ] || { fail "$name: the install put no bin/zorkam in place"; return; }
  if ! build=$build bash -euc "$uninstall" >"$scratch/uninstall.log" 2>&1; then
    cat "$scratch/uninstall.log" >&2
    fail "$name: the uninstall command failed"
  fi
  if tree_of "$root" | diff -u "$scratch/before" - >"$scratch/diff"; then
    echo "ok: $name: the prefix is as it was"
  else
    cat "$scratch/diff" >&2
    fail "$name: the uninstall left the prefix other than it was (above: before, after)"
  fi
}

check_uninstall new_prefix "root/home/.local" 1 'mkdir home'
check_uninstall prefix_with_folders_of_its_own "root/usr local" 1 \
  'mkdir -p "usr local/bin" "usr local/share/man" && touch "usr local/bin/other-program"'
check_uninstall installed_twice "root/home/.local" 2 'mkdir home'
exit "$status"
