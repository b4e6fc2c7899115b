#!/usr/bin/env bash
# The installed package: find_package(Lathmere) and Lathmere::nist build and run a small program.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
mkdir "$work/consumer"
cat > "$work/consumer/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(consumer CXX)
find_package(Lathmere REQUIRED)
add_executable(consumer main.cpp)
target_link_libraries(consumer PRIVATE Lathmere::nist)
CMAKE
cat > "$work/consumer/main.cpp" <<'CPP'
#include <NIST.h>
#include <cstdio>
int main(int argc, char** argv) {
    NIST nist;
    if (argc < 2 || nist.LoadNISTFile(argv[1]) != 0) return 1;
    std::printf("%d\n", nist.GetTotalRecordCount());
    return 0;
}
CPP
cmake -S "$work/consumer" -B "$work/consumer/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/consumer/build" >/dev/null
"$work/prefix/bin/lathmere-cli" sample "$work/sample.an2"
count=$(LD_LIBRARY_PATH="$work/prefix/lib" "$work/consumer/build/consumer" "$work/sample.an2")
[ "$count" = 11 ] || { echo "FAIL: consumer read $count records"; exit 1; }
echo ok
