# A text source for the benchmarks: lines of 0 to 100 characters, each ended by CR LF, until
# `bytes` bytes are reached or `lines` lines are written. The same seed gives the same text.
#   awk -v bytes=1000000 -f source.awk > source.txt
#   awk -v lines=1000000 -f source.awk > source.txt
BEGIN {
    srand(seed == "" ? 7 : seed)
    chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:!?-()'\t"
    # A pool of random text that the lines are cut from; built in pieces, as joining one
    # character at a time to a long string is slow in awk.
    for (p = 0; p < 32; p++) {
        piece = ""
        for (i = 0; i < 256; i++) piece = piece substr(chars, int(rand() * length(chars)) + 1, 1)
        pool = pool piece
    }
    room = length(pool) - 100
    written = 0
    for (n = 0; (lines == "" || n < lines + 0) && (bytes == "" || written < bytes + 0); n++) {
        line = substr(pool, int(rand() * room) + 1, int(rand() * 101))
        printf "%s\r\n", line
        written += length(line) + 2
    }
}
