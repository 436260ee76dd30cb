#!/bin/sh
# Each manual page formats without a single warning: groff with every
# warning on, and man(1) as a reader opens the page. Ends with 77 (skipped)
# when groff is missing.
#
#   manual_pages_test.sh PAGE...
set -u

if ! command -v groff >/dev/null 2>&1; then
  echo "groff not found (Debian's groff-base): the manual pages are not checked"
  exit 77
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/manual-pages.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
failures=0

# run_quiet WHAT COMMAND...: COMMAND must succeed and write nothing to its
# error stream, where groff and man put their warnings.
run_quiet() {
  what=$1
  shift
  "$@" >"$scratch/out" 2>"$scratch/err"
  status=$?
  if [ $status -ne 0 ]; then
    echo "FAIL: $what: exit status $status"
    failures=$((failures + 1))
  fi
  if [ -s "$scratch/err" ]; then
    echo "FAIL: $what:"
    cat "$scratch/err"
    failures=$((failures + 1))
  fi
}

for page in "$@"; do
  run_quiet "groff -ww -z -man $page" groff -ww -z -man "$page"
  # At 80 columns too, where man pages are mostly read, lines must still fit.
  run_quiet "groff -ww -Tutf8 -man $page" env LC_ALL=C.UTF-8 groff -ww -Tutf8 -man -rLL=80n "$page"
  grep -q '^\.SH NAME$' "$page" || { echo "FAIL: $page has no NAME section"; failures=$((failures + 1)); }
done

if command -v man >/dev/null 2>&1; then
  for page in "$@"; do
    run_quiet "man -l $page" env MANPAGER=cat MANWIDTH=80 MAN_KEEP_FORMATTING=0 man -l "$page"
  done
else
  echo "man not found: the pages are checked with groff only"
fi

[ $failures -eq 0 ] || exit 1
echo "manual pages clean: $*"
