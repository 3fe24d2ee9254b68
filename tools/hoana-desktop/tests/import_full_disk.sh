#!/bin/sh
# A 30,000-row CSV imported onto a 2 MB file system: the refusal names the rows that the custom
# dictionary then holds. Exits 77 (skipped) where this process may not mount a file system.
# Usage: import_full_disk.sh HOANA_DESKTOP WORK_DIR
set -u
tool=$1
work=$2
rm -rf "$work"
mkdir -p "$work/disk"
mount -t tmpfs -o size=2m tmpfs "$work/disk" 2>/dev/null || exit 77
trap 'umount "$work/disk"' EXIT
seq 0 29999 | sed 's/.*/tai5-gi2-&,字&/' >"$work/words.csv"
answer=$("$tool" import-csv --data "$work/disk/data" "$work/words.csv")
echo "status=$?"
held=$(sqlite3 "$work/disk/data/custom_dictionary.db" 'SELECT COUNT(*) FROM custom_dictionary')
echo "$answer" | sed "s/imported=$held /imported=HELD /"
