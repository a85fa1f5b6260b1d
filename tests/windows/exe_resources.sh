#!/usr/bin/env bash
# The Windows program carries what Explorer's Properties show: version
# information with the project's version, in its numbers and its texts, the
# product's name and description, the copyright line of LICENSE and the
# file's own name; and a manifest that asks for no rights beyond the
# user's. Read with wrestool (icoutils).
#
# Usage: exe_resources.sh WINDOWS_PROGRAM.exe VERSION

# shellcheck source=tests/windows/windows_checks.sh
. "$(dirname "$0")/windows_checks.sh"
program_file=$1
version=$2
license=$(dirname "$0")/../../LICENSE

wrestool -x --raw -t16 "$program_file" >"$work/version" 2>"$work/errors" || true
wrestool -x --raw -t24 "$program_file" >"$work/manifest" 2>>"$work/errors" || true

# le16 HEX: the 16-bit value whose little-endian bytes are the 4 hex digits.
le16() { echo $((16#${1:2:2}${1:0:2})); }

# The numbers of VS_FIXEDFILEINFO, after its signature 0xFEEF04BD: the
# structure's version, then the file's and the product's, each as two
# 32-bit values of two 16-bit parts, high part second.
check_fixed_version() {
  local hex fields file product
  hex=$(od -An -tx1 -v "$work/version" | tr -d ' \n')
  if [ "${hex#*bd04effe}" = "$hex" ]; then
    fail "fixed_version: no VS_FIXEDFILEINFO in the version resource"
    return
  fi
  fields=${hex#*bd04effe}
  file="$(le16 "${fields:12:4}").$(le16 "${fields:8:4}").$(le16 "${fields:20:4}").$(le16 "${fields:16:4}")"
  product="$(le16 "${fields:28:4}").$(le16 "${fields:24:4}").$(le16 "${fields:36:4}").$(le16 "${fields:32:4}")"
  if [ "$file" != "$version.0" ] || [ "$product" != "$version.0" ]; then
    fail "fixed_version: file $file, product $product; expected $version.0"
  else
    pass "fixed_version: file and product $file"
  fi
}

# The version's texts, UTF-16 key and value pairs split at their NULs: a
# key's line may begin with the lengths of its entry, its value is the next
# line that is not empty.
version_text() {
  iconv -c -f UTF-16LE -t UTF-8 "$work/version" | tr '\0' '\n' |
    awk -v key="$1" 'found && $0 != "" { print; exit } substr($0, length($0) - length(key) + 1) == key { found = 1 }'
}

check_version_texts() {
  local key expected actual
  while IFS='|' read -r key expected; do
    actual=$(version_text "$key")
    if [ "$actual" != "$expected" ]; then
      fail "version_text_$key: \"$actual\", expected \"$expected\""
    else
      pass "version_text_$key: $actual"
    fi
  done <<EOF
FileVersion|$version
ProductVersion|$version
ProductName|Zorkam
FileDescription|ゾルカム
OriginalFilename|zorkam.exe
LegalCopyright|$(grep -m 1 '^Copyright ' "$license")
EOF
}

check_manifest() {
  if ! grep -qF 'level="asInvoker"' "$work/manifest"; then
    fail "manifest: no asInvoker execution level: $(head -c 300 "$work/errors")"
  else
    pass "manifest: asInvoker"
  fi
}

check_fixed_version
check_version_texts
check_manifest

finish
