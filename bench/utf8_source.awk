# A UTF-8 bulletin text for the benchmarks: lines of 0 to 100 characters ended by LF, of ASCII
# with accented letters, curly quotes, dashes and ellipses among it, and every tenth line a
# frame of box drawing; about one character in ten above ASCII. The same seed gives the same
# text. Run with LC_ALL=C, so that the bytes are taken as they are.
#   awk -v bytes=1000000 -f utf8_source.awk > utf8.txt     until `bytes` bytes are reached
BEGIN {
    srand(seed == "" ? 7 : seed)
    split("a b c d e f g h i j k l m n o p q r s t u v w x y z A B C D E F G H I J K L M N " \
          "O P Q R S T U V W X Y Z 0 1 2 3 4 5 6 7 8 9 . , ; : ! ? -", ascii, " ")
    split("\303\251 \303\250 \303\274 \303\266 \303\244 \303\261 \303\247 \303\237 " \
          "\342\200\234 \342\200\235 \342\200\231 \342\200\224 \342\200\246 \305\202 " \
          "\304\215 \342\224\200 \342\224\202 \342\225\220", wide, " ")
    asciis = length(ascii)
    wides = length(wide)
    frame = "\342\225\224"
    for (i = 0; i < 78; i++) frame = frame "\342\225\220"
    frame = frame "\342\225\227"
    written = 0
    for (n = 0; written < bytes + 0; n++) {
        if (n % 10 == 9) {
            line = frame
        } else {
            line = ""
            count = int(rand() * 101)
            for (i = 0; i < count; i++) {
                r = rand()
                if (r < 0.15) line = line " "
                else if (r < 0.25) line = line wide[int(rand() * wides) + 1]
                else line = line ascii[int(rand() * asciis) + 1]
            }
        }
        print line
        written += length(line) + 1
    }
}
