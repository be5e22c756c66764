#!/bin/sh
# Installs what the build and the tests need on a Debian machine, once:
# the i686 mingw-w64 cross compiler, Wine with its 32-bit half and its 64-bit
# half (the end-to-end tests run in a 32-bit and in a 64-bit prefix), Xvfb and
# the native build tools, clang with libFuzzer, a JDK (end-to-end tests run
# the agent against the JDK's own HTTP server) and Tomcat 10's user instances
# (and against Tomcat, the server Tessaron runs on), NSIS and osslsigncode for
# the setup and its signatures (openssl makes the tests' certificate), wixl
# and msitools (msibuild, msiinfo) for the MSI (faketime dates it), and the
# tools that pack the icons from their art (make icons, and the test that
# checks the packed icons). Does nothing when everything is there already.
set -eu

need=""
have() { command -v "$1" >/dev/null 2>&1; }
have i686-w64-mingw32-g++ || need="$need g++-mingw-w64-i686 binutils-mingw-w64-i686"
have wine || need="$need wine"
dpkg -s wine32:i386 >/dev/null 2>&1 || need="$need wine32:i386"
dpkg -s wine64 >/dev/null 2>&1 || need="$need wine64"
have Xvfb || need="$need xvfb"
have xwd || need="$need x11-apps"
have import || need="$need imagemagick"  # import takes the screenshots; convert is used by the demo and make icons
have rsvg-convert || need="$need librsvg2-bin"
have icotool || need="$need icoutils"
have optipng || need="$need optipng"
have zip || need="$need zip"
have unzip || need="$need unzip"
have makensis || need="$need nsis"
have osslsigncode || need="$need osslsigncode"
have wixl || need="$need wixl"
have msibuild || need="$need msitools"
have faketime || need="$need faketime"
have openssl || need="$need openssl"
have cmake || need="$need cmake"
have g++ || need="$need g++"
have python3 || need="$need python3"
have javac || need="$need default-jdk-headless"
have tomcat10-instance-create || need="$need tomcat10-user"
have clang++ || need="$need clang"
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
    need="$need libclang-rt-14-dev"
[ -f /usr/include/gtest/gtest.h ] || need="$need libgtest-dev"

[ -n "$need" ] || exit 0
echo "installing:$need"
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $need
