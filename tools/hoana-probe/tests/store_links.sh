#!/bin/sh
# A data folder whose frequency store is a symbolic link, to a missing file, to an empty file
# and to a store of ours in another folder: a usage recorded through the probe leaves every
# link and everything in the other folder exactly as it was.
# Usage: store_links.sh PROBE WORK_DIR
set -eu
probe=$1
work=$2
usage='user_data { record_usage { display_text: "食飯" canonical_tl: "tsia̍h-pn̄g" } }'

rm -rf "$work"
mkdir -p "$work/elsewhere"
: >"$work/elsewhere/empty.db"
"$probe" --user-data "$work/elsewhere/ours" "$usage" >/dev/null
for kind in missing empty ours; do mkdir -p "$work/$kind"; done
ln -s "$work/elsewhere/missing.db" "$work/missing/user_frequency.db"
ln -s "$work/elsewhere/empty.db" "$work/empty/user_frequency.db"
ln -s "$work/elsewhere/ours/user_frequency.db" "$work/ours/user_frequency.db"

listing() { (cd "$work/elsewhere" && find . -type f -exec sha256sum {} + | sort); }
before=$(listing)
for kind in missing empty ours; do
  "$probe" --user-data "$work/$kind" "$usage" >/dev/null
  test -L "$work/$kind/user_frequency.db" || { echo "$kind: the link was replaced"; exit 1; }
done
after=$(listing)
if [ "$before" != "$after" ]; then
  echo "the other folder changed:"
  printf '%s\n' "$before" >"$work/before"
  printf '%s\n' "$after" | diff "$work/before" - || true
  exit 1
fi
test ! -e "$work/elsewhere/missing.db"
test ! -s "$work/elsewhere/empty.db"
echo "links refused"
