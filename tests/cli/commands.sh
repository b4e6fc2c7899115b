#!/usr/bin/env bash
# lathmere-cli end to end: info, fields, write and dump on a corpus transaction, and the failures.
set -u
cli=$1
corpus=$2
fail() { echo "FAIL: $*"; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$cli" --help | grep -q "info FILE" || fail "--help does not list info"
"$cli" info "$out/missing.an2" 2>"$out/err" && fail "info on a missing file succeeded"
grep -q "code -4" "$out/err" || fail "missing file: no code in the message"
[ "$(wc -l < "$out/err")" -eq 1 ] || fail "missing file: not one line"
printf '1.001:5\x1c' > "$out/bad.an2"
"$cli" info "$out/bad.an2" 2>"$out/err" && fail "info on a bad file succeeded"
grep -q "code -" "$out/err" || fail "bad file: no code"
"$cli" nonsense 2>/dev/null; [ $? -eq 2 ] || fail "unknown command is not a usage error"

# The sample the project makes, and editing it.
"$cli" sample "$out/sample.an2" || fail "sample failed"
"$cli" info "$out/sample.an2" > "$out/sample.info" || fail "sample does not load"
grep -q "^records: 11$" "$out/sample.info" || fail "sample: record count"
for type in 2 4 9 10 14 15 17; do
  grep -Eq "^[0-9]+ +$type " "$out/sample.info" || fail "sample: no Type-$type record"
done
"$cli" write "$out/sample.an2" "$out/sample-copy.an2" && cmp -s "$out/sample.an2" "$out/sample-copy.an2" || fail "sample: write back differs"
"$cli" set "$out/sample.an2" 2.018 "ROE,RICHARD" -o "$out/renamed.an2" || fail "set failed"
"$cli" fields "$out/renamed.an2" | grep -q "2.018: ROE,RICHARD" || fail "set: value not there"
"$cli" delete-record "$out/renamed.an2" 14 1 -o "$out/fewer.an2" || fail "delete-record failed"
grep -q "^records: 10$" <("$cli" info "$out/fewer.an2") || fail "delete-record: count"
"$cli" delete "$out/sample.an2" 1.001 -o "$out/x.an2" 2>/dev/null && fail "deleting 1.001 succeeded"
"$cli" new "$out/new.an2" && "$cli" info "$out/new.an2" | grep -q "^records: 1$" || fail "new"

file="$corpus/an2/mdedonno__type-4-tpcard.an2"
[ -f "$file" ] || { echo "corpus not present"; exit 77; }
"$cli" info "$file" > "$out/info" || fail "info failed"
grep -q "^records: 16$" "$out/info" || fail "info: record count"
grep -Eq "^2 +4 +1 +42315 +9$" "$out/info" || fail "info: first Type-4 line"
"$cli" fields "$file" > "$out/fields" || fail "fields failed"
grep -q "4.9 (binary) <42297 bytes of image data>" "$out/fields" || fail "fields: image data as its size"
grep -q "1.003:" "$out/fields" || fail "fields: tags"
"$cli" write "$file" "$out/copy.an2" || fail "write failed"
cmp -s "$file" "$out/copy.an2" || fail "write: copy differs"
(cd "$out" && "$cli" dump "$file" dump.txt) || fail "dump failed"
[ -f "$out/fld_3_9.tmp" ] || fail "dump: side file not in the current directory"
grep -q "^3.9.1.1 \[4.009\]=fld_3_9.tmp" "$out/dump.txt" || fail "dump: side file line"
"$cli" convert "$file" --to-tagged -o "$out/tagged.an2" || fail "convert to tagged"
[ "$("$cli" info "$out/tagged.an2" | grep -Ec '^[0-9]+ +14 ')" -eq 14 ] || fail "convert: not 14 Type-14 records"
"$cli" convert "$out/tagged.an2" --to-binary -o "$out/binary.an2" || fail "convert to binary"
cmp -s "$file" "$out/binary.an2" || fail "convert: the round trip differs from the original"
wsq="$corpus/wsq/mosip__Default_Auth_Left_Index_wsq.wsq"
"$cli" decode "$wsq" "$out/finger.pgm" > "$out/decode" || fail "decode WSQ"
grep -q "width 280, height 448, depth 8, ppi 500" "$out/decode" || fail "decode WSQ: dimensions"
head -c 15 "$out/finger.pgm" | grep -q "^P5" || fail "decode WSQ: not a PGM"
[ "$(stat -c %s "$out/finger.pgm")" -eq $((280 * 448 + 15)) ] || fail "decode WSQ: PGM size"
jpegl=$(ls "$corpus"/jpegl/jpegsuite_lossless_huffman/*16x16x8_grayscale*.jpg | head -n 1)
"$cli" decode "$jpegl" "$out/small.pgm" | grep -q "width 16, height 16, depth 8" || fail "decode lossless JPEG"
"$cli" decode "$file" "$out/none.pgm" 2>"$out/err" && fail "decode of a transaction succeeded"
[ "$(wc -l < "$out/err")" -eq 1 ] || fail "decode failure: not one line"
echo "ok"
