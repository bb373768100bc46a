# Text sources for the benchmarks: lines of 0 to 100 characters, each ended by CR LF. The same
# seed gives the same text.
#   awk -v bytes=1000000 -f source.awk > source.txt     until `bytes` bytes are reached
#   awk -v lines=1000000 -f source.awk > source.txt     or `lines` lines are written
#   awk -v files=10000 -v bytes=2000 -v dir=DIR -f source.awk
#       a folder of bulletins: DIR/bulletin-00001.txt and on, each `bytes` bytes or a line more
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
    if (files == "") {
        text("/dev/stdout")
        exit
    }
    for (f = 1; f <= files + 0; f++) {
        name = sprintf("%s/bulletin-%05d.txt", dir, f)
        text(name)
        close(name)
    }
}

# text: writes the lines to `to`, as many as `lines` and `bytes` allow.
function text(to,    n, written, line) {
    written = 0
    for (n = 0; (lines == "" || n < lines + 0) && (bytes == "" || written < bytes + 0); n++) {
        line = substr(pool, int(rand() * room) + 1, int(rand() * 101))
        printf "%s\r\n", line > to
        written += length(line) + 2
    }
}
