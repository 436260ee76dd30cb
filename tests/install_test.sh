#!/bin/sh
# Installs the build into a temporary prefix, once with --prefix and once
# through DESTDIR under the configured prefix, and uses what was installed as
# a user would: the installed chainsmith writes a chain that the installed
# hybridex reads, both answered through standard input, and hybridex reads
# an installed sample chain.
#
#   install_test.sh CMAKE BUILD_DIR SOURCE_DIR PAGE...
set -u

cmake=$1 build=$2 source=$3
shift 3
pages=$*

scratch=$(mktemp -d "${TMPDIR:-/tmp}/install-test.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The configured prefix, as --install uses it when given none.
default_prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")

# check_tree ROOT: everything installed under ROOT is in place and works.
check_tree() {
  root=$1
  for program in hybridex chainsmith; do
    [ -x "$root/bin/$program" ] || fail "$root/bin/$program is not an installed program"
  done
  for page in $pages; do
    cmp -s "$source/man/$page" "$root/share/man/man1/$page" || fail "manual page $page is not installed"
  done
  for sample in "$source"/samples/*; do
    name=${sample##*/}
    cmp -s "$sample" "$root/share/hybridex/samples/$name" || fail "sample $name is not installed"
  done
  # The README's links to the docs pages work where it is installed.
  for page in "$source"/docs/*.md; do
    cmp -s "$page" "$root/share/hybridization/docs/${page##*/}" || fail "docs page ${page##*/} is not installed beside the README"
  done
  [ -x "$root/bin/hybridex" ] && [ -x "$root/bin/chainsmith" ] || return

  work=$(mktemp -d "$scratch/run.XXXXXX")
  (cd "$work" && printf '100\nchain.txt\n' | "$root/bin/chainsmith" >chainsmith.out)
  status=$?
  [ $status -eq 0 ] || fail "chainsmith ended with $status"
  grep -q '^File saved\.$' "$work/chainsmith.out" || fail "chainsmith did not save its chain"
  chain=$(sed -n 2p "$work/chain.txt" 2>/dev/null)
  case $chain in
    *[!ACGT]* | '') fail "chainsmith wrote no chain: '$chain'" ;;
  esac
  [ ${#chain} -eq 100 ] || fail "chainsmith wrote ${#chain} letters, not 100"
  printf 'Generated DNA chain: \n%s\n\n' "$chain" >"$work/expected"
  cmp -s "$work/expected" "$work/chain.txt" || fail "chain.txt is not a header, the chain and an empty line"

  (cd "$work" && printf 'chain.txt\n10\n2\n\n\n' | "$root/bin/hybridex" >hybridex.out)
  status=$?
  [ $status -eq 0 ] || fail "hybridex ended with $status on the chain chainsmith wrote"
  grep -q '^Compatibility\[2\]: ' "$work/hybridex.out" || fail "hybridex did not run both repetitions"
  # The file ends with the chain read: it must be the one chainsmith wrote.
  printf 'Read DNA chain: \n%s\n\n' "$chain" >"$work/expected"
  tail -c "$(wc -c <"$work/expected")" "$work/OligoLib.txt" 2>/dev/null | cmp -s "$work/expected" - ||
    fail "OligoLib.txt does not end with the chain chainsmith wrote"

  sample=$root/share/hybridex/samples/chain61.txt
  (cd "$work" && printf '%s\n0\n1\n\n\n' "$sample" | "$root/bin/hybridex" >sample.out)
  status=$?
  [ $status -eq 0 ] || fail "hybridex ended with $status on the installed sample"
  grep -q '^Number of errors: 0$' "$work/sample.out" || fail "hybridex did not read the installed sample"
}

"$cmake" --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install --prefix failed"; }
check_tree "$scratch/prefix"

DESTDIR=$scratch/staged "$cmake" --install "$build" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install under $default_prefix failed"; }
check_tree "$scratch/staged$default_prefix"

[ $failures -eq 0 ] || exit 1
echo "installed and ran from $scratch/prefix and $scratch/staged$default_prefix"
