#!/usr/bin/env bash
# Draws the application's images with ImageMagick. Run once by hand; the results are committed
# under forms/img/pic/ and compiled into the form library.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/forms/img/pic"
mkdir -p "$out"
IM=/usr/bin/convert

# A round badge with a white glyph: information (blue "i"), warning (amber "!"),
# critical (red cross), question (green "?").
badge() { # name colour glyph-draw-commands
  local name=$1 colour=$2; shift 2
  "$IM" -size 64x64 xc:none -fill "$colour" -stroke "#ffffff" -strokewidth 2 \
    -draw "circle 32,32 32,3" "$@" -depth 8 "PNG32:$out/$name.png"
}
badge information "#2F7FD8" -fill white -stroke none -draw "circle 32,17 32,12" -draw "roundrectangle 27,25 37,52 3,3"
"$IM" -size 64x64 xc:none -fill "#F0A020" -stroke "#ffffff" -strokewidth 2 \
  -draw "polygon 32,4 61,58 3,58" -fill white -stroke none \
  -draw "roundrectangle 29,20 35,44 2,2" -draw "circle 32,51 32,47" -depth 8 "PNG32:$out/warning.png"
badge critical "#D83030" -stroke white -strokewidth 7 -draw "line 21,21 43,43" -draw "line 43,21 21,43"
badge question "#2FA050" -fill white -stroke none -font DejaVu-Sans-Bold -pointsize 44 \
  -gravity center -annotate +0+2 "?"

# Window icon: a sheet of paper with a red seal, at 64 and 32 px, stored as .ico.
"$IM" -size 64x64 xc:none -fill "#FFFDF5" -stroke "#7A5A2A" -strokewidth 2 \
  -draw "roundrectangle 10,4 54,60 4,4" -stroke "#B0A080" -strokewidth 2 \
  -draw "line 17,16 47,16" -draw "line 17,24 47,24" -draw "line 17,32 40,32" \
  -fill "#D8262E" -stroke none -draw "circle 40,46 40,36" \
  -fill white -draw "rectangle 35,44 45,48" -depth 8 "PNG32:/tmp/piao64.png"
"$IM" /tmp/piao64.png \( /tmp/piao64.png -resize 32x32 \) "$out/piao64.ico"
rm -f /tmp/piao64.png
