# The ANSI file of a source whose lines all end in CR LF, written the plain way: the peer that
# bench/run times Vantrel against. The colour series is the same fixed 24-bit one.
BEGIN {
    RS = "\r\n"; ORS = ""
    split("37 31 32 33 34 35 36", code, " ")
    state = 327680; previous = 0
    printf "\033[0;1m"
}
function nextColour(  candidate) {
    do {
        state = (state * 16598013 + 12820163) % 16777216
        candidate = int(7 * state / 16777216) + 1
    } while (candidate == previous)
    previous = candidate
    return candidate
}
{ printf "\033[%sm%s\r\n\033[0;1m", code[nextColour()], $0 }
END { printf "\033[0m\r\n" }
