#!/bin/bash
# The web page's pictures of the show, rendered by the show's own frame
# renderer (tools/framerender) and put together with ffmpeg:
#   poster.jpg  640 x 480   the start screen's poster: the frame at POSTER_AT
#                           seconds into the song, its pixels doubled (without
#                           the screen's dark odd lines, which a scaled
#                           picture turns into stripes)
#   share.jpg   1200 x 630  the link preview (Open Graph, Twitter card): the
#                           same frame beside the show's name, the length and
#                           the word that it has sound
#
#   scripts/page_images.sh FRAMERENDER OUTDIR
#
# The web build (cmake/WebBuild.cmake) runs it with the build machine's
# framerender, so the pictures always show the show as it is built.
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: scripts/page_images.sh FRAMERENDER OUTDIR" >&2
    exit 2
fi
framerender=$1
out=$2
POSTER_AT=37.5   # the beach of the second scene: palms, bathers, bouncing balls
FONT_DIR=/usr/share/fonts/truetype/dejavu

mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$framerender" -t "$POSTER_AT" -o "$work/frame.png" >/dev/null

ffmpeg -loglevel error -y -i "$work/frame.png" -vf scale=640:480:flags=neighbor -q:v 3 "$out/poster.jpg"

# The frame (320 x 240, its pixels tripled, then smoothed to 840 x 630) at the
# right of a black card, the name and two lines at the left.
text() {  # text SIZE Y COLOUR FONT WORDS
    printf "drawtext=fontfile=%s:text='%s':fontsize=%s:fontcolor=%s:x=40:y=%s" "$FONT_DIR/$4" "$5" "$1" "$3" "$2"
}
ffmpeg -loglevel error -y -f lavfi -i "color=c=black:s=1200x630" -i "$work/frame.png" -filter_complex \
    "[1:v]scale=960:720:flags=neighbor,scale=840:630:flags=lanczos[f];[0:v][f]overlay=360:0:shortest=1,\
$(text 50 236 white DejaVuSans-Bold.ttf Ceremony),\
$(text 24 316 0xdddddd DejaVuSans.ttf 'A real-time'),\
$(text 24 348 0xdddddd DejaVuSans.ttf 'audiovisual show'),\
$(text 24 404 0xffd54a DejaVuSans.ttf '3 min 43 s · sound on')" \
    -frames:v 1 -q:v 3 "$out/share.jpg"
