#!/usr/bin/env bash
# A picture of every screen at the four phone shapes, and one contact sheet of them all.
#
#   tools/shots.sh [OUT_DIR] [SHAPE...]      (default: out/shots, 1280x720 2340x1080 1600x720 1024x768)
#   SHOTS_ONLY='menu|hub' tools/shots.sh ...  only the screens whose names match the pattern
#
# Each screen is one windowed run with --fixed-step, so it shows the same frame on any machine: the
# run starts in a scene, replays a short input timeline whose taps name buttons (so one timeline
# serves every shape) and writes its last frame. Runs go side by side under their own virtual screens.
# Needs the release build (build/kestrova), xvfb and ImageMagick (montage).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/out/shots}"
shift || true
shapes=("$@")
[[ ${#shapes[@]} -gt 0 ]] || shapes=(1280x720 2340x1080 1600x720 1024x768)
game="${KESTROVA:-$root/build/kestrova}"
[[ -x "$game" ]] || { echo "shots: $game is not built (cmake --build --preset release)" >&2; exit 2; }
command -v montage >/dev/null || { echo "shots: montage is missing (apt-get install imagemagick)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "shots: xvfb-run is missing (apt-get install xvfb)" >&2; exit 2; }

# name | start options | events (FRAME:tap:BUTTON, FRAME:back, FRAME:key:KEY, FRAME:swipe:DIR) | frames
# Buttons are named as the scenes name their objects. Frames count from the first frame of the run.
screens=$(cat <<'LIST'
01-launch        | --consent not-required                          |                                   | 300
02-consent       |                                                 |                                   | 760
03-menu          | --scene MainMenu                                |                                   | 240
04-menu-settings | --scene MainMenu                                | 200:tap:Settings                  | 240
06-menu-shop     | --scene MainMenu                                | 200:tap:Shop                      | 240
07-menu-coins    | --scene MainMenu                                | 200:tap:FreeCoins                 | 240
08-menu-quit     | --scene MainMenu                                | 200:back                          | 240
09-hub           | --scene ModeSelection                           |                                   | 200
09-hub-wait      | --scene ModeSelection                           | 100:tap:Runner                    | 576
10-prerun-shop   | --scene SelectionScene                          |                                   | 200
11-prerun-closed | --scene SelectionScene                          | 150:tap:Close                     | 200
12-run           | --scene Game --autoplay                         |                                   | 700
13-run-pause     | --scene Game --autoplay                         | 600:tap:PauseButton               | 660
14-run-settings  | --scene Game --autoplay                         | 600:tap:PauseButton 630:tap:Settings | 680
15-run-exit      | --scene Game --autoplay                         | 600:back                          | 640
16-run-revive    | --scene Game                                    |                                   | 3000
17-parking-start | --scene QV_ParkingJam                           |                                   | 700
18-parking-level | --scene QV_ParkingJam                           | 650:tap:Play                      | 800
19-parking-pause | --scene QV_ParkingJam                           | 650:tap:Play 780:tap:Pause        | 820
20-parking-won   | --scene QV_ParkingJam --autoplay                |                                   | 1500
LIST
)

timeline() {  # events -> a timeline file on stdout
    local events="$1" first=1
    printf '{"kestrova-input": 1, "events": ['
    for e in $events; do
        IFS=: read -r frame kind what <<<"$e"
        ((first)) || printf ','
        first=0
        case "$kind" in
            tap) printf '\n {"frame": %s, "type": "tap", "widget": "%s"}' "$frame" "$what" ;;
            back) printf '\n {"frame": %s, "type": "back"}' "$frame" ;;
            key) printf '\n {"frame": %s, "type": "keyDown", "key": "%s"}, {"frame": %s, "type": "keyUp", "key": "%s"}' \
                "$frame" "$what" "$((frame + 1))" "$what" ;;
            swipe) printf '\n {"frame": %s, "type": "swipe", "direction": "%s"}' "$frame" "$what" ;;
            *) echo "shots: unknown event $e" >&2; exit 2 ;;
        esac
    done
    printf '\n]}\n'
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
jobs_max="${SHOTS_JOBS:-4}"
failed=0
shoot() {  # name shape options events frames
    local name="$1" shape="$2" options="$3" events="$4" frames="$5"
    local w="${shape%x*}" h="${shape#*x}" tag="$name-$shape"
    timeline "$events" >"$work/$tag.json"
    # shellcheck disable=SC2086  # the options column is a list of words
    if ! ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 $((w + 16))x$((h + 16))x24" \
        "$game" --window "$shape" --fixed-step --seed 1 --prefs "$work/$tag.sqlite3" \
        --input "$work/$tag.json" --frames "$frames" --screenshot "$out/$tag.png" $options \
        >"$work/$tag.out" 2>"$work/$tag.err"; then
        echo "shots: $tag failed:" >&2
        tail -n 3 "$work/$tag.err" >&2
        return 1
    fi
    grep -h 'no button named' "$work/$tag.err" | sed "s/^/shots: $tag: /" >&2 || true
    echo "$tag"
}

while IFS='|' read -r name options events frames; do
    name="$(echo "$name" | xargs)"
    [[ -n "$name" ]] || continue
    [[ -z "${SHOTS_ONLY:-}" || "$name" =~ ${SHOTS_ONLY} ]] || continue
    for shape in "${shapes[@]}"; do
        while (($(jobs -rp | wc -l) >= jobs_max)); do wait -n || failed=1; done
        shoot "$name" "$shape" "$(echo "$options" | xargs)" "$(echo "$events" | xargs)" "$(echo "$frames" | xargs)" &
    done
done <<<"$screens"
while (($(jobs -rp | wc -l) > 0)); do wait -n || failed=1; done

font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf  # fonts-dejavu-core, which the game needs too
# One sheet per shape (a row per screen is too tall: a grid of five across), then all of them.
sheets=()
for shape in "${shapes[@]}"; do
    files=("$out"/[0-9][0-9]-*-"$shape".png)
    [[ -e "${files[0]}" ]] || continue
    montage -label '%t' -font "$font" -pointsize 18 "${files[@]}" -tile 5x -geometry 480x+6+6 -background '#20242c' -fill white \
        -title "$shape" "$out/sheet-$shape.png"
    sheets+=("$out/sheet-$shape.png")
done
montage "${sheets[@]}" -tile 1x -geometry +0+12 -background '#20242c' "$out/contact-sheet.png"
echo "shots: $(ls "$out"/[0-9][0-9]-*.png | wc -l) pictures and $out/contact-sheet.png"
exit "$failed"
