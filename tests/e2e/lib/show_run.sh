# Timing a whole run of the demo from its console lines (source this file).
#
#   "$CATHODE_BIN" 2> err | show_stamp_lines > out
#   show_length out          # ms from "About to start..." to the first credit line
#   show_check_end LABEL out err STATUS   # status 0, empty stderr, credits last
#   show_check_lines LABEL out W H CLASS  # the whole console output, line by line
#
# Uses fail() of the sourcing script to count a failed check.

# Each line of standard input (its CR dropped) after the wall-clock time it
# arrived, in ms.
show_stamp_lines() {
    local line
    while IFS= read -r line; do
        line=${line%$'\r'}
        printf '%s %s\n' "$(( ${EPOCHREALTIME/./} / 1000 ))" "$line"
    done
}

# show_stamp_of OUT TEXT: the time of the first line TEXT in OUT.
show_stamp_of() { awk -v t="$2" '{ s = $1; sub(/^[0-9]+ /, ""); if ($0 == t) { print s; exit } }' "$1"; }

# show_length OUT: ms from "About to start..." (the show's clock starts there)
# to the first credit line; -1 when either is missing.
show_length() {
    local a b
    a=$(show_stamp_of "$1" "About to start...")
    b=$(show_stamp_of "$1" "Cathode Requiem (party version)")
    if [ -z "$a" ] || [ -z "$b" ]; then echo -1; else echo $((b - a)); fi
}

show_check_end() { # label out err status
    if [ "$4" -ne 0 ]; then fail "$1: exit status $4"; fi
    if [ -s "$3" ]; then fail "$1: standard error is not empty:"; head -n 20 "$3"; fi
    diff -u <(printf '%s\n' "Cathode Requiem (party version)" "A little demo by Zephyr Loopworks" \
                  "Released at Brightwater 12" "On July 2015!") \
            <(sed 's/^[0-9]* //' "$2" | grep -v -x -e 'Keyboard not found!' -e 'Input device not found!' | tail -n 4) \
        || fail "$1: the credits are not the last lines"
}

# The demo's own lines of OUT (stamps and CRs dropped); the keyboard thread
# may add its two messages anywhere, and they are left out.
show_system_lines() {
    sed 's/^[0-9]* //' "$1" | tr -d '\r' | grep -v -x -e 'Keyboard not found!' -e 'Input device not found!' || true
}

# The console output of a whole run on a WIDTH x HEIGHT display of CLASS;
# "Music loaded..." only when OUT has it (the soundtrack decoded).
show_expected_lines() { # out width height class
    printf '%s\n' "< Cathode Requiem >" "Start..." "..." "$2" "$3" "..." "$4" \
        "Here we go..." "But first..." "Precalcing..." "Preparing audio..." \
        "Unpacking music..."
    if show_system_lines "$1" | grep -q -x 'Music loaded...'; then echo "Music loaded..."; fi
    printf '%s\n' "About to start..." "And so, it begins..." \
        "Cathode Requiem (party version)" "A little demo by Zephyr Loopworks" \
        "Released at Brightwater 12" "On July 2015!"
}

show_check_lines() { # label out width height class
    diff -u <(show_expected_lines "$2" "$3" "$4" "$5") <(show_system_lines "$2") \
        || fail "$1: console output differs"
}
