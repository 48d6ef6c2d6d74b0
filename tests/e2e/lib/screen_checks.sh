# Checks of screenshots taken while the first scene shows (source this file).
#
#   check_covers LABEL SHOT W H   # the picture over the whole W x H shot
#   is_background "$(pixel SHOT X Y)"
#
# Uses fail() of the sourcing script to count a failed check.

# The plain background of the first scene, as the presentation widens it.
is_background() { # "r g b"
    python3 -c 'import sys; r, g, b = map(int, sys.argv[1:]); sys.exit(0 if abs(r - 48) <= 8 and abs(g - 60) <= 8 and abs(b - 96) <= 8 else 1)' $1
}
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:; }

# check_covers LABEL SHOT W H: the first scene's background reaches every
# edge and corner of the W x H shot, which is the output's size.
check_covers() {
    local label=$1 shot=$2 w=$3 h=$4 size x y
    size=$(identify -format '%wx%h' "$shot")
    [ "$size" = "${w}x${h}" ] || fail "$label: screenshot is $size, expected ${w}x${h}"
    for point in "2 2" "$((w / 2)) 2" "$((w - 3)) 2" "2 $((h / 2))" "$((w - 3)) $((h / 2))" \
                 "2 $((h - 3))" "$((w / 2)) $((h - 3))" "$((w - 3)) $((h - 3))"; do
        read -r x y <<< "$point"
        is_background "$(pixel "$shot" "$x" "$y")" \
            || fail "$label: the picture does not reach ($x, $y): $(pixel "$shot" "$x" "$y")"
    done
}
