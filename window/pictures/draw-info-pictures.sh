#!/bin/sh
# Draws the Info dialog's pictures with ImageMagick; the PNGs are committed so
# the build does not need ImageMagick. Run from this folder to redraw them.
set -e

# 200 x 161: a small cube satellite with solar wings and a whip antenna over
# the earth's limb, on a night sky.
convert -size 200x161 xc:'#0b1030' \
    -fill white -draw 'point 20,18 point 47,40 point 88,12 point 150,30 point 180,14 point 132,58 point 12,70 point 190,64 point 64,22' \
    -fill '#1f5fbf' -draw 'circle 100,330 100,112' \
    -fill '#2f8a3a' -draw 'ellipse 70,150 38,14 0,360' -draw 'ellipse 150,140 26,9 0,360' \
    -stroke '#9fd0ff' -strokewidth 2 -fill none -draw 'arc -118,112 318,548 200,340' \
    -stroke none -fill '#2a3f9f' -draw 'rectangle 40,52 82,70' -draw 'rectangle 118,52 160,70' \
    -stroke '#c0c0c0' -strokewidth 1 -draw 'line 61,52 61,70 line 139,52 139,70 line 82,61 88,61 line 112,61 118,61' \
    -stroke none -fill '#d8d8d8' -draw 'rectangle 88,46 112,76' \
    -fill '#7f7f7f' -draw 'rectangle 92,50 108,72' \
    -stroke '#e0e0e0' -strokewidth 1 -draw 'line 100,46 100,22 line 112,76 126,92' \
    -stroke '#ffd040' -fill none -draw 'arc 108,84 144,112 20,80' -draw 'arc 114,90 150,118 20,80' \
    -stroke none -fill '#ffd040' -font DejaVu-Sans-Bold -pointsize 11 -draw "text 6,156 'ZORV-I'" \
    -strip info-picture.png

# 32 x 32 window icon: a Morse key's dot and dash under a satellite dish,
# unlike the main window's icon.
convert -size 32x32 xc:none \
    -fill '#000080' -draw 'roundrectangle 0,0 31,31 5,5' \
    -fill '#e0e0e0' -draw 'ellipse 16,11 11,6 0,180' \
    -stroke '#e0e0e0' -strokewidth 2 -draw 'line 16,11 16,4' -stroke none \
    -fill '#ffd040' -draw 'circle 8,24 10,24' -draw 'rectangle 14,22 27,26' \
    -strip info-icon.png
