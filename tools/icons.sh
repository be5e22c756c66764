#!/bin/sh
# make icons: every program's .ico files packed again from their art, each
# folder <program>/icons/ holding both:
#   NAME.svg          the drawing, outlines on whole pixels at 48 pixels; it
#                     gives the icon's images of 48 pixels and more
#   NAME-SIZE.svg     the drawing again, its outlines on the pixels of SIZE
#   NAME-SIZE.png     a 32-bit image drawn pixel by pixel (alpha kept)
#   NAME-SIZE-BITS.png  a pixel image of few enough colours for BITS bits a
#                     pixel (and stored at that depth or more)
# rsvg-convert renders the drawings, ImageMagick averages them down, optipng
# deflates the images that go in as PNG files, and icotool puts each icon
# together: "-b BITS" stores an image as a bitmap of that depth, "-r" a PNG
# file as it is. The output is the same bytes on every run.
#
#   tools/icons.sh [OUT]   writes OUT/<program>/icons/NAME.ico (default: the tree)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "${1:-$root}"
out=$(cd "${1:-$root}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Drawn at four times the size without anti-aliasing, then averaged down:
# 16 samples a pixel. The few shades of an edge that gives keep the PNG files
# small (cairo's own anti-aliasing made them three times as large, beyond the
# shortcut maker's room).
printf '* { shape-rendering: crispEdges; }\n' >"$tmp/hard.css"

# render NAME[-SIZE].svg SIZE...: $tmp/NAME-SIZE.png, 8-bit RGBA, for each SIZE
render() {
    svg=$1
    drawing=${svg%.svg}
    drawing=${drawing%-[0-9]*}
    shift
    for size in "$@"; do
        rsvg-convert --stylesheet="$tmp/hard.css" -w $((size * 4)) -h $((size * 4)) "$svg" |
            convert png:- -scale "${size}x$size" -strip "PNG32:$tmp/$drawing-$size.png"
    done
}

# as_png NAME-SIZE...: $tmp/NAME-SIZE.png deflated as tightly as optipng can,
# still 8-bit RGBA (what Windows reads from an icon)
as_png() {
    for image in "$@"; do
        optipng -quiet -o5 -nc -nb -strip all "$tmp/$image.png"
    done
}

# pack NAME.ico ICOTOOL-ARGUMENTS...
pack() {
    name=$1
    shift
    mkdir -p "$out/$folder"
    icotool -c -o "$out/$folder/$name" "$@"
}

folder=launcher/icons
cd "$root/$folder"
# A rocket on a blue tile at 16 colours and at 256, the pixels the same
pack launcher.ico -b 4 launcher-48-4.png -b 8 launcher-48-4.png -b 4 launcher-32-4.png -b 8 launcher-32-4.png \
    -b 4 launcher-24-4.png -b 8 launcher-24-4.png -b 4 launcher-16-4.png -b 8 launcher-16-4.png

folder=agent/icons
cd "$root/$folder"
# The notification area's sizes at 100 to 300 % scaling (16 to 48 pixels),
# then 8 bits for displays of 256 colours
render agent.svg 48
render agent-40.svg 40
render agent-32.svg 32
pack agent.ico -b 32 "$tmp/agent-48.png" -b 32 "$tmp/agent-40.png" -b 32 "$tmp/agent-32.png" \
    -b 32 agent-24.png -b 32 agent-20.png -b 32 agent-16.png -b 8 agent-32-8.png -b 8 agent-16-8.png
# The service's other states: the same picture with a badge in the bottom
# left corner. Their 32-bit images go in as PNG files (as bitmaps the four
# icons would take 100 KB more of the agent's file).
for state in paused stopped pending noanswer; do
    name=agent-$state
    render $name.svg 48
    render $name-40.svg 40
    render $name-32.svg 32
    as_png $name-48 $name-40 $name-32
    pack $name.ico -r "$tmp/$name-48.png" -r "$tmp/$name-40.png" -r "$tmp/$name-32.png" -r $name-24.png \
        -r $name-20.png -r $name-16.png -b 8 $name-32-8.png -b 8 $name-16-8.png
done

folder=shortcutmaker/icons
cd "$root/$folder"
# Explorer's large views at 256 and 48 pixels, as PNG files (as bitmaps the
# 48-pixel ones alone would take 125 KB), then 16 colours at 32 and 16
# pixels; three icons add a 32-pixel image at every depth.
for name in diamond gear arrow-down arrow-up question tools chart no-mail-info no-mail no-mail-play no-mail-stop no-mail-check no-mail-a; do
    render $name.svg 256 48
    as_png $name-256 $name-48
    set -- -r "$tmp/$name-256.png" -r "$tmp/$name-48.png"
    if [ -e $name-32.svg ]; then
        render $name-32.svg 32
        set -- "$@" -b 1 $name-32-1.png -b 4 $name-32-4.png -b 8 $name-32-4.png -b 24 $name-32-4.png \
            -b 32 "$tmp/$name-32.png"
    else
        set -- "$@" -b 4 $name-32-4.png
    fi
    pack $name.ico "$@" -b 4 $name-16-4.png
done
