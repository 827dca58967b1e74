#!/usr/bin/env bash
# A save survives SIGKILL at each of its steps: the real program, killed just before its sheets
# take their names, just after, and just after the record took the practice, is started again.
# Sheets on disk: the practice is in the record exactly once and is not offered back. No sheets:
# nothing is recorded and the practice is offered back.
#   x_savekill.sh TENARAI ARTIFACT_DIR
set -u
tenarai=$1 artifacts=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_lib.sh"
mkdir -p "$artifacts"
private_session
title='名前は決まっていません'
state="$XDG_STATE_HOME/tenarai"
record="$XDG_DATA_HOME/tenarai/history.sqlite"

recorded() { sqlite3 "$record" 'SELECT count(*) FROM practice' 2>/dev/null || echo 0; }
recorded_is() { [ "$(recorded)" = "$1" ]; }
no_journal_of() { [ ! -e "$state/$1" ]; }
nothing_waits() { [ -z "$(ls "$state/unrecorded" 2>/dev/null)" ]; }
no_offer() { ! wait_for 2 has_confirmation $pid; }

for point in sheets-ahead sheets-named recorded; do
  rm -rf "$XDG_STATE_HOME" "$XDG_DATA_HOME" result
  TENARAI_KILL_AT=$point launch "$tenarai"
  wid=$(main_window $pid "$title")
  [ -n "$wid" ] || { echo "FAIL: the window did not appear ($point)"; exit 1; }
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  wait_for 5 screen_white $wid 300 300
  stroke $wid 150 300 500 300
  xdotool key n
  stroke $wid 150 400 500 400
  xdotool key n
  has_journal() { ls "$state"/*/drawing-000002.png >/dev/null 2>&1; }
  check "$point: the drawings reach the journal" wait_for 10 has_journal
  journal=$(basename "$(dirname "$(ls "$state"/*/drawing-000002.png | head -1)")")
  xdotool key ctrl+s
  check "$point: the program is killed there" wait_for 20 gone $pid
  sheets=$(count_files result/*.png)

  launch "$tenarai"
  wid=$(main_window $pid "$title")
  [ -n "$wid" ] || { echo "FAIL: the window did not appear again ($point)"; exit 1; }
  if [ "$point" = sheets-ahead ]; then
    check "$point: no sheet took its name" [ "$sheets" -eq 0 ]
    check "$point: the practice is offered back" wait_for 10 has_confirmation $pid
    check "$point: and not recorded" recorded_is 0
  else
    check "$point: the sheet is on disk" [ "$sheets" -eq 1 ]
    check "$point: the practice is recorded once" wait_for 10 recorded_is 1
    check "$point: nothing waits for the record" wait_for 10 nothing_waits
    check "$point: the journal goes" wait_for 10 no_journal_of "$journal"
    check "$point: and nothing is offered back" no_offer
  fi
  kill $pid; wait $pid 2>/dev/null
done
finish
