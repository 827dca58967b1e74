#!/usr/bin/env bash
# Drawing again in the real window: a record prepared with the sqlite3 shell in which four
# pictures of a folder went wrong three days ago and six went well; the file of one of the four
# is gone. `tenarai --redraw` says the missing one, then shows exactly the other three.
#   x_redraw.sh TENARAI ARTIFACT_DIR
set -u
tenarai=$1 artifacts=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_lib.sh"
mkdir -p "$artifacts"
private_session
mkdir -p "$work/refs"
colours=("230,30,30" "30,170,60" "40,70,230" "200,200,40" "30,200,200" "200,30,200" "120,60,0" "0,90,60" "90,0,120" "250,150,0")

# An empty record of the program's own version (made as the program starts), then the practice
# of three days ago.
db="$XDG_DATA_HOME/tenarai/history.sqlite"
# Made and brought to the program's version: the last column this script writes is there.
record_made() { [ "$(sqlite3 "$db" "SELECT count(*) FROM pragma_table_info('drawing') WHERE name = 'measure_method'" 2>/dev/null)" = 1 ]; }
launch "$tenarai"
check "the first start makes the record" wait_for 20 record_made
kill -TERM $pid; wait $pid 2>/dev/null
day=$(date -d '-3 days' +%F)
sql="INSERT INTO practice(id, started_utc, saved_utc, utc_offset_min, drawings, total_ms, plan, reference_folder,
  result_folder, stamp, local_day) VALUES(1, NULL, '${day}T10:00:00.000Z', 0, 10, 10000, '', '$work/refs', '/r',
  '$(date -d '-3 days' +%Y%m%d)_100000', '$day');"
for i in "${!colours[@]}"; do
  convert -size 320x240 "xc:rgb(${colours[$i]})" "$work/refs/$i.png"
  sum=$(sha256sum "$work/refs/$i.png" | cut -d' ' -f1)
  agreement=$([ $i -lt 4 ] && echo 40 || echo 90)
  sql+="INSERT INTO drawing(practice_id, number, draw_ms, limit_ms, reference, sheet, cell, aspect_pct, tilt_deg,
    agreement_pct, reference_sha256, measure_method) VALUES(1, $((i + 1)), 1000, NULL, '$work/refs/$i.png', 1, $i, 0, 0,
    $agreement, '$sum', 2);"
done
sqlite3 "$db" "$sql"
rm "$work/refs/3.png"

launch "$tenarai" --redraw
wid=$(main_window $pid '名前は決まっていません')
[ -n "$wid" ] || { echo "FAIL: the window did not appear"; exit 1; }
check "the missing picture is said" wait_for 10 shown '^Tenarai$'
xdotool windowfocus --sync "$(window_of_pid $pid '^Tenarai$')" key Return
wait_for 10 not shown '^Tenarai$'
check "the pictures are shown" wait_for 10 shown '^参考画像$'
refwin=$(window_of_pid $pid '^参考画像$')
centre() {
  shot "$refwin" "$artifacts/redraw.png"
  pixel "$artifacts/redraw.png" "$(identify -format '%[fx:int(w/2)]' "$artifacts/redraw.png")" \
    "$(identify -format '%[fx:int(h/2)]' "$artifacts/redraw.png")"
}
a_picture() { local c; c=$(centre); [ "$c" != "48,48,48" ] && [ -n "$c" ]; }
wait_for 10 a_picture
seen=()
for round in 1 2 3 4 5 6; do
  now=$(centre)
  seen+=("$now")
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  xdotool key s
  changed() { local c; c=$(centre); [ "$c" != "$now" ] && [ "$c" != "48,48,48" ]; }
  wait_for 10 changed
done
echo "seen: ${seen[*]}"
distinct=$(printf '%s\n' "${seen[@]}" | sort -u)
expected=$(printf '%s\n' "${colours[0]}" "${colours[1]}" "${colours[2]}" | sort -u)
check "exactly the three due pictures are shown ($(echo $distinct))" [ "$distinct" = "$expected" ]
finish
