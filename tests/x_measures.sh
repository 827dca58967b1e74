#!/usr/bin/env bash
# The measures in the real window: references of two pictures, a dark square and ImageMagick's
# wizard, and a plan of three drawings: the square traced over its outline, two random strokes
# beside the wizard; at the plan's end "振り返り" opens by itself with three pairs and the summary
# above them; saved, the record holds the tracings measured and the strokes not ("測れませんでした");
# "練習の記録" shows its charts. (The texts of the measures, the summary and the streak are read in
# tst_reviewwindow and tst_record, on the same widgets.)
#   x_measures.sh TENARAI ARTIFACT_DIR
set -u
tenarai=$1 artifacts=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_lib.sh"
mkdir -p "$artifacts"
private_session
mkdir -p "$work/refs"
convert -size 400x400 xc:white -fill 'rgb(40,40,40)' -draw 'rectangle 100,100 299,299' "$work/refs/square.png"
convert wizard: "$work/refs/wizard.png"

record() { sqlite3 "$XDG_DATA_HOME/tenarai/history.sqlite" "$1" 2>/dev/null; }
measured() { [ "$(record 'SELECT count(*) FROM drawing WHERE agreement_pct >= 80 AND measure_method = 2')" = "$1" ]; }
not_measured() { [ "$(record 'SELECT count(*) FROM drawing WHERE agreement_pct IS NULL AND measure_method = 2')" = "$1" ]; }

launch "$tenarai" --references "$work/refs" --plan 3x1m
wid=$(main_window $pid '名前は決まっていません')
[ -n "$wid" ] || { echo "FAIL: the window did not appear"; exit 1; }
timeout 20 xdotool search --sync --all --onlyvisible --pid $pid --name '^参考画像$' >/dev/null
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
wait_for 5 screen_white $wid 300 300
# The canvas: the largest white square of the window.
shot "$wid" "$artifacts/measures-start.png"
read -r side x0 y0 < <(convert "$artifacts/measures-start.png" -fill black +opaque white -trim \
  -format '%[fx:min(w,h)] %[fx:page.x] %[fx:page.y]' info:)
a=$((side / 4)) b=$((side * 3 / 4))
refwin=$(window_of_pid $pid '^参考画像$')
squares=0
# The deck is shuffled: each drawing looks at the reference shown, the square or the wizard.
showing_square() { shot "$refwin" "$artifacts/measures-reference.png"; [ "$(pixels_of "$artifacts/measures-reference.png" "40,40,40" 3)" -ge 4000 ]; }
for drawing in 1 2 3; do
  if showing_square; then
    squares=$((squares + 1))
    stroke $wid $((x0 + a)) $((y0 + a)) $((x0 + b)) $((y0 + a))
    stroke $wid $((x0 + b)) $((y0 + a)) $((x0 + b)) $((y0 + b))
    stroke $wid $((x0 + b)) $((y0 + b)) $((x0 + a)) $((y0 + b))
    stroke $wid $((x0 + a)) $((y0 + b)) $((x0 + a)) $((y0 + a))
  else # a "<" off to one side, as a new user might try
    stroke $wid $((x0 + side * 4 / 5)) $((y0 + side / 3)) $((x0 + side * 2 / 3)) $((y0 + side * 2 / 5))
    stroke $wid $((x0 + side * 2 / 3)) $((y0 + side * 2 / 5)) $((x0 + side * 4 / 5)) $((y0 + side / 2))
  fi
  xdotool key n
  [ $drawing -lt 3 ] && wait_for 5 screen_white $wid $((x0 + side / 2)) $((y0 + a)) &&
    wait_for 5 screen_white $wid $((x0 + side * 2 / 3)) $((y0 + side * 2 / 5))
done

check "the plan's end opens 振り返り by itself" wait_for 10 shown '^振り返り$'
review=$(window_of_pid $pid '^振り返り$')
if [ -n "$review" ]; then
  # The squares among the references; the summary a line of text above the grid.
  three_pairs() { shot "$review" "$artifacts/measures-review.png"; [ "$(pixels_of "$artifacts/measures-review.png" "40,40,40" 3)" -ge $((squares * 4000)) ]; }
  check "with three pairs" wait_for 10 three_pairs
  summary_shown() {
    shot "$review" "$artifacts/measures-review.png"
    [ "$(darkest "$artifacts/measures-review.png" "$(identify -format '%w' "$artifacts/measures-review.png")x18+0+6")" -lt 100 ]
  }
  check "and the summary above them" wait_for 10 summary_shown
fi
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
xdotool key ctrl+s
check "the save records the tracings of the square measured" wait_for 20 measured $squares
check "and the strokes beside the wizard not measured" wait_for 20 not_measured $((3 - squares))

xdotool key h
check "H opens 練習の記録" wait_for 10 shown '^練習の記録$'
record=$(window_of_pid $pid '^練習の記録$')
if [ -n "$record" ]; then
  # Today's bar, and the agreement of drawings of up to a minute.
  charted() {
    shot "$record" "$artifacts/measures-record.png"
    [ "$(pixels_of "$artifacts/measures-record.png" "70,120,200" 3)" -ge 40 ] &&
      [ "$(pixels_of "$artifacts/measures-record.png" "86,180,233" 3)" -ge 40 ]
  }
  check "it charts today's drawings and their agreement" wait_for 10 charted
fi
finish
