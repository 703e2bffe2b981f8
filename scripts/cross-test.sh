#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/cross-test.sh ARCH: builds the Qt-free part (the libraries,
# seriove-calc and their tests) for another Debian architecture with Debian's
# cross compiler into build/cross-ARCH, runs the tests under qemu-user, and,
# when a native seriove-calc has been built (build/ci, as scripts/test.sh
# makes it), checks that both tools write the same bytes for the same
# inputs. ARCH is a Debian architecture name: arm64, armhf, i386, s390x or
# ppc64el. Installs what is missing (as root, or through sudo).
#
# The tool stays at build/cross-ARCH/cli/seriove-calc; run it with
#   qemu-<cpu> build/cross-ARCH/cli/seriove-calc 4700
# (the qemu program is named below for each ARCH; where the libraries had to
# be unpacked into build/cross-ARCH/sysroot, add -L /usr/<triplet>).
set -euo pipefail
cd "$(dirname "$0")/.."

arch=${1:-}
case "$arch" in
  arm64)   triplet=aarch64-linux-gnu;     qemu=qemu-aarch64 ;;
  armhf)   triplet=arm-linux-gnueabihf;   qemu=qemu-arm ;;
  i386)    triplet=i686-linux-gnu;        qemu=qemu-i386 ;;
  s390x)   triplet=s390x-linux-gnu;       qemu=qemu-s390x ;;
  ppc64el) triplet=powerpc64le-linux-gnu; qemu=qemu-ppc64le ;;
  *) echo "usage: $0 arm64|armhf|i386|s390x|ppc64el" >&2; exit 2 ;;
esac
# The library folder: the compiler's triplet, except on i386.
multiarch=$triplet
[ "$arch" = i386 ] && multiarch=i386-linux-gnu
build=build/cross-$arch
jobs=$(nproc)

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# What the Qt-free part links (GMP, GoogleTest), for ARCH. The host's own
# tools come from scripts/install-deps.sh.
foreign=(libgmp-dev:"$arch" libgtest-dev:"$arch" libstdc++6:"$arch")
native=(g++-"$triplet" qemu-user cmake ninja-build pkg-config python3 locales desktop-file-utils appstream mandoc)
missing=()
for p in "${native[@]}" "${foreign[@]}"; do installed "$p" || missing+=("$p"); done
runner=("$qemu")
sysroot=
if [ -d "$build/sysroot" ]; then
  sysroot=$PWD/$build/sysroot
  missing=()
  for p in "${native[@]}"; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] || $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
  missing=()
fi
if [ ${#missing[@]} -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    $SUDO dpkg --add-architecture "$arch"
  fi
  $SUDO apt-get update -q
  # A library of ARCH must be the very version of the same library of this
  # machine (both share /usr/share/doc and the like). When the archive has
  # a newer libc6 than the one installed, libc6:ARCH comes only in that
  # newer version, so the native libraries are named too: apt then moves
  # both to the archive's version in one step.
  same=(libc6 libgcc-s1 libstdc++6)
  echo "Installing: ${missing[*]}"
  if ! $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" "${same[@]}" "${same[@]/%/:$arch}"; then
    # The archive's libc6:ARCH is older than this machine's libc6 (the
    # archives of some architectures lag behind), and no version matches.
    # Then the cross compiler's own C and C++ libraries serve, and GMP and
    # GoogleTest for ARCH are unpacked into a folder of the build instead.
    echo "== libc6:$arch cannot match this machine's libc6: the libraries are unpacked into $build/sysroot"
    $SUDO apt-get install -y -q --no-install-recommends "${native[@]}"
    mkdir -p "$build/debs"
    (cd "$build/debs" && apt-get download libgmp-dev:"$arch" libgmp10:"$arch" libgmpxx4ldbl:"$arch" libgtest-dev:"$arch")
    sysroot=$PWD/$build/sysroot
    for deb in "$build"/debs/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done
    # Linked statically, GMP needs nothing of ARCH at run time.
    rm -f "$sysroot/usr/lib/$multiarch"/libgmp*.so
  fi
fi
if [ -n "$sysroot" ]; then
  runner=("$qemu" -L "/usr/$triplet")
fi
emulator=$(IFS=';'; echo "${runner[*]}")

echo "== cross build for $arch ($triplet) in $build"
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/debian-cross.cmake" \
  -DSERIOVE_CROSS_TRIPLET="$triplet" -DSERIOVE_CROSS_MULTIARCH="$multiarch" \
  -DSERIOVE_CROSS_SYSROOT="$sysroot" -DSERIOVE_CROSS_QEMU="$emulator" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSERIOVE_WARNINGS_AS_ERRORS=ON \
  -DSERIOVE_BUILD_GUI=OFF -DSERIOVE_BUILD_BENCH=OFF
cmake --build "$build" -j "$jobs"
file "$build/cli/seriove-calc"

echo "== tests under ${runner[*]}"
# Tests that start the built tool as a process or install it would have the
# kernel run a foreign program, which needs binfmt_misc; the tool is run
# under qemu directly below instead.
# SERIOVE_CROSS_EXCLUDE, a ctest regular expression, leaves out more (CI
# leaves the slowest brute-force comparisons to one of its machines).
exclude=()
[ -z "${SERIOVE_CROSS_EXCLUDE:-}" ] || exclude=(-E "$SERIOVE_CROSS_EXCLUDE")
ctest --test-dir "$build" -j "$jobs" --output-on-failure --no-tests=error -LE 'process|install' "${exclude[@]}"

native_tool=${SERIOVE_NATIVE_CALC:-build/ci/cli/seriove-calc}
if [ ! -x "$native_tool" ]; then
  echo "== no native seriove-calc at $native_tool: the comparison of answers is skipped"
  exit 0
fi
echo "== $arch against $(dpkg --print-architecture): the same bytes for the same inputs"
inputs=$build/agreement
mkdir -p "$inputs"
python3 scripts/agreement-inputs.py values 1 200000 > "$inputs/values.txt"
python3 scripts/agreement-inputs.py midpoints 2 100000 > "$inputs/midpoints.txt"
python3 scripts/agreement-inputs.py voltages 3 2000 > "$inputs/voltages.txt"
failed=0
while IFS=: read -r set args; do
  # shellcheck disable=SC2086  # the arguments are split on purpose
  { "$native_tool" $args < "$inputs/$set.txt"; echo "status $?"; } > "$inputs/native.out" 2>&1 || true
  # shellcheck disable=SC2086
  { "${runner[@]}" "$build/cli/seriove-calc" $args < "$inputs/$set.txt"; echo "status $?"; } > "$inputs/cross.out" 2>&1 || true
  if cmp -s "$inputs/native.out" "$inputs/cross.out"; then
    echo "same bytes: $set $args ($(wc -l < "$inputs/cross.out") lines)"
  else
    echo "DIFFERENT: $set $args" >&2
    diff "$inputs/native.out" "$inputs/cross.out" | head -20 >&2 || true
    failed=1
  fi
done <<'EOF'
values:--tsv --top 3
values:--tsv --top 3 --any --stock E24
midpoints:--tsv --top 3
midpoints:--tsv -u MOhm
midpoints:--tsv --any --stock E24
voltages:--tsv --top 3 --divider 12
voltages:--tsv --feedback 0.8 --any
voltages:--adjust 1.25 --total 47k --top 2
EOF
exit "$failed"
