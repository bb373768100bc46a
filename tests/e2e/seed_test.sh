#!/usr/bin/env bash
# --seed: the colour series started at another of its states, on the command line and in the
# dialogue, against the series worked out here; and the values it refuses.
source "$(dirname "$0")/lib.sh"
VANTREL=$1
source "$2"

seeds_give_their_own_colours() {
    find "$E2E_DIR" -mindepth 1 -delete
    local lines=() i seed
    for ((i = 1; i <= 30; i++)); do lines+=("Line $i"); done
    source_file in.txt "${lines[@]}"
    for seed in 0 1 4242 16777215 327680; do
        (cd "$E2E_DIR" && timeout 20 "$VANTREL" --seed=$seed in.txt "s$seed.ans" < /dev/null)
        expect_eq "seed $seed: status" 0 "$?"
        colour_series 30 $seed
        expect_file "seed $seed" "$E2E_DIR/s$seed.ans" <(expected_ansi "${lines[@]}")
    done
    cmp -s "$E2E_DIR/s0.ans" "$E2E_DIR/s1.ans" && e2e_fail "seeds 0 and 1 give the same file"
    # The series' own start is the file without the option.
    (cd "$E2E_DIR" && "$VANTREL" in.txt plain.ans)
    expect_file "the series' own start" "$E2E_DIR/s327680.ans" "$E2E_DIR/plain.ans"

    # The dialogue takes the option as the command line does.
    (cd "$E2E_DIR" && printf 'in.txt\ndialogue.ans\n' | timeout 20 "$VANTREL" --seed=4242 > log)
    expect_eq "dialogue: status" 0 "$?"
    expect_file "dialogue" "$E2E_DIR/dialogue.ans" "$E2E_DIR/s4242.ans"
}

seeds_refused() {
    local value
    for value in 16777216 -1 x '' 1e3 +5 ' 7' 99999999999999999999999; do
        (cd "$E2E_DIR" && timeout 20 "$VANTREL" "--seed=$value" in.txt refused.ans < /dev/null \
            > out 2> errors)
        expect_eq "--seed=$value: status" 2 "$?"
        expect_eq "--seed=$value: message" "vantrel: invalid argument '$value' for '--seed' (valid: 0 to 16777215)
Try 'vantrel --help' for more information." "$(cat "$E2E_DIR/errors")"
        [ -e "$E2E_DIR/refused.ans" ] && e2e_fail "--seed=$value: a target was written"
    done
}

e2e_cases seeds_give_their_own_colours seeds_refused
e2e_finish
