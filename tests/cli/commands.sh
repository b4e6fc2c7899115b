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
echo "ok"
