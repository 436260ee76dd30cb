#!/bin/sh
# scripts/setup against stand-ins for dpkg-query, apt-get, sudo and id, so
# that no package is touched: it installs exactly the missing packages, as
# root or through sudo, without recommended packages, and leaves standard
# input to whatever runs after it.
#
#   setup_test.sh SETUP_SCRIPT
set -u

setup=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/setup-test.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
failures=0

# The stand-ins, alone on PATH with the few tools the script needs, so that
# the machine's own sudo or apt-get can never be reached.
bin=$scratch/bin
mkdir "$bin"
for tool in awk env; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
# Installed unless named in FAKE_MISSING; FAKE_LEFTOVER ones were removed
# with their configuration files kept.
cat >"$bin/dpkg-query" <<'EOF'
#!/bin/sh
eval "package=\${$#}"
case " $FAKE_MISSING " in *" $package "*) exit 1 ;; esac
case " $FAKE_LEFTOVER " in *" $package "*) printf config-files; exit 0 ;; esac
printf installed
EOF
cat >"$bin/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $* (front end ${DEBIAN_FRONTEND:-none})" >>"$FAKE_LOG"
if read -r line; then echo "apt-get read: $line" >>"$FAKE_LOG"; fi
EOF
cat >"$bin/sudo" <<'EOF'
#!/bin/sh
printf 'sudo ' >>"$FAKE_LOG"
exec "$@"
EOF
cat >"$bin/id" <<'EOF'
#!/bin/sh
echo "$FAKE_UID"
EOF
chmod +x "$bin"/*

# check NAME EXPECTED_STATUS EXPECTED_LOG UID MISSING LEFTOVER SUDO [ARG...]
# SUDO is "yes" or "no": whether sudo is on PATH.
check() {
  name=$1 want_status=$2 want_log=$3
  export FAKE_UID=$4 FAKE_MISSING=$5 FAKE_LEFTOVER=$6
  has_sudo=$7
  shift 7
  export FAKE_LOG=$scratch/log
  : >"$FAKE_LOG"
  if [ "$has_sudo" = no ]; then mv "$bin/sudo" "$scratch/sudo"; fi
  # Answers piped to the line that runs setup must still be there after it.
  after=$(printf 'answer\n' | { PATH=$bin /bin/sh "$setup" "$@" >"$scratch/out" 2>&1; echo "status $?"; read -r a && echo "$a"; })
  if [ "$has_sudo" = no ]; then mv "$scratch/sudo" "$bin/sudo"; fi
  got_log=$(cat "$FAKE_LOG")
  if [ "$after" != "status $want_status
answer" ] || [ "$got_log" != "$want_log" ]; then
    echo "FAIL: $name"
    echo "  expected: status $want_status, answer left; apt-get calls:"
    printf '%s\n' "$want_log" | sed 's/^/    /'
    echo "  got: $(echo "$after" | tr '\n' ' '); apt-get calls:"
    sed 's/^/    /' "$FAKE_LOG"
    echo "  output:"
    sed 's/^/    /' "$scratch/out"
    failures=$((failures + 1))
  fi
}

update='apt-get update (front end noninteractive)'
install='apt-get install -y --no-install-recommends'
front='(front end noninteractive)'

check "everything installed: nothing to do, sudo or not" 0 "" \
  1000 "" "" yes
check "as root: plain apt-get, only what is missing" 0 "$update
$install make libgtest-dev $front" \
  0 "make libgtest-dev" "" no
check "as a user: through sudo" 0 "sudo $update
sudo $install groff-base $front" \
  1000 "groff-base" "" yes
check "a removed package whose configuration is left counts as missing" 0 "$update
$install cmake $front" \
  0 "" "cmake" no
check "as a user without sudo: refused, nothing run" 1 "" \
  1000 "g++" "" no
check "packages named on the command line instead of the list" 0 "$update
$install clang $front" \
  0 "clang make" "" no clang libclang-rt-14-dev

[ $failures -eq 0 ] || exit 1
echo "setup: every case as expected"
