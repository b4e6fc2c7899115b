#!/usr/bin/env bash
# lathmere-cli extract: stored bytes and decoded pictures of corpus records, and the failures.
set -u
cli=$1
corpus=$2
fail() { echo "FAIL: $*"; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$cli" --help | grep -q "extract IN TYPE INDEX OUT" || fail "--help does not list extract"
file="$corpus/an2/mdedonno__type-4-tpcard.an2"
[ -f "$file" ] || { echo "corpus not present"; exit 77; }

# The stored bytes of the first Type-4 record are the WSQ stream the corpus cut out of it.
"$cli" extract "$file" 4 0 "$out/first.wsq" || fail "extract stored"
cmp -s "$out/first.wsq" "$corpus/wsq/extracted__mdedonno_type-4-tpcard_T4_IDC01.wsq" || fail "stored bytes differ"
"$cli" extract "$file" 4 13 "$out/last.wsq" --stored || fail "extract --stored"
cmp -s "$out/last.wsq" "$corpus/wsq/extracted__mdedonno_type-4-tpcard_T4_IDC14.wsq" || fail "stored bytes of the last record differ"

"$cli" extract "$file" 4 0 "$out/first.png" --format png || fail "extract png"
[ "$(head -c 8 "$out/first.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "png signature"
"$cli" extract "$file" 4 0 "$out/first.bmp" --format bmp || fail "extract bmp"
[ "$(head -c 2 "$out/first.bmp")" = "BM" ] || fail "bmp signature"
[ "$(stat -c %s "$out/first.bmp")" -eq $((1078 + 804 * 752)) ] || fail "bmp size of an 804 x 752 grey picture"
"$cli" extract "$file" 4 0 "$out/first.tif" --format tiff || fail "extract tiff"
[ "$(head -c 4 "$out/first.tif" | od -An -tx1 | tr -d ' \n')" = "49492a00" ] || fail "tiff signature"

"$cli" extract "$file" 4 99 "$out/x.png" --format png 2>"$out/err" && fail "a missing record was extracted"
grep -q "code -305" "$out/err" || fail "missing record: no code"
"$cli" extract "$file" 2 0 "$out/x.wsq" 2>"$out/err" && fail "a Type-2 record was extracted"
grep -q "code -307" "$out/err" || fail "Type 2: no code"
"$cli" extract "$file" 4 0 "$out/x" --format gif 2>/dev/null; [ $? -eq 2 ] || fail "unknown format is not a usage error"
"$cli" extract "$file" 4 0 "$out/x" --stored --format png 2>/dev/null; [ $? -eq 2 ] || fail "--stored with --format is not a usage error"
"$cli" extract "$file" four 0 "$out/x" 2>/dev/null; [ $? -eq 2 ] || fail "a type that is no number is not a usage error"
echo "ok"
