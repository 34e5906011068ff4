#!/usr/bin/env python3
"""Writes a deterministic HTML page of about SIZE bytes for the spelling
benchmark: English prose drawn from the en_US word list with a Zipf-like
spread (common words often, rare ones seldom), one word in 200 misspelt,
with the markup real pages carry (headings, links with URLs, ALT and TITLE
attributes, tables, scripts, styles and comments).
    gen_page.py OUT SIZE [DICTIONARY.dic]"""
import random
import sys


def vocabulary(dic):
    words = []
    with open(dic, encoding="utf-8", errors="replace") as f:
        next(f)
        for line in f:
            w = line.split("/")[0].strip()
            if w.isalpha() and w.islower() and 2 <= len(w) <= 12:
                words.append(w)
    return words


def main():
    out, size = sys.argv[1], int(sys.argv[2])
    dic = sys.argv[3] if len(sys.argv) > 3 else "/usr/share/hunspell/en_US.dic"
    rng = random.Random(size)
    vocab = vocabulary(dic)
    rng.shuffle(vocab)
    weights = [1.0 / (i + 1) for i in range(len(vocab))]
    pool = rng.choices(vocab, weights, k=200000)

    def word():
        w = rng.choice(pool)
        if rng.random() < 0.005:  # a typing slip: two letters swapped
            i = rng.randrange(len(w) - 1)
            w = w[:i] + w[i + 1] + w[i] + w[i + 2:]
        return w

    def sentence(n):
        s = " ".join(word() for _ in range(n))
        return s[0].upper() + s[1:] + "."

    parts = ["<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<title>Generated manual</title>\n"
             "<meta name=\"description\" content=\"" + sentence(12) + "\">\n"
             "<style>body { font-family: sans-serif } .notee { colour: red }</style>\n</head>\n<body>\n"]
    total = len(parts[0].encode())
    n = 0
    while total < size - 200:
        n += 1
        k = n % 9
        if k == 0:
            s = f"<h2 id=\"s{n}\">{sentence(4)}</h2>\n"
        elif k in (1, 2, 3, 4):
            s = "<p>" + " ".join(sentence(rng.randint(5, 20)) for _ in range(rng.randint(1, 5))) + "</p>\n"
        elif k == 5:
            s = ("<ul>\n" + "".join(f"<li><a href=\"https://example.org/docs/{word()}/{n}_{i}.html\" "
                                    f"title=\"{sentence(3)}\">{sentence(rng.randint(2, 6))}</a></li>\n"
                                    for i in range(rng.randint(2, 6))) + "</ul>\n")
        elif k == 6:
            s = (f"<p><img src=\"img/{word()}{n}.png\" alt=\"{sentence(5)}\" width=\"120\"> "
                 f"{sentence(10)} Mail <a href=\"mailto:docs@example.org\">docs@example.org</a>.</p>\n")
        elif k == 7:
            s = (f"<script>var {word()}Count = {n}; function shw{n}() {{ return 'teh'; }}</script>\n"
                 f"<!-- {sentence(6)} -->\n")
        else:
            rows = "".join("<tr>" + "".join(f"<td>{sentence(rng.randint(1, 3))}</td>" for _ in range(3)) + "</tr>\n"
                           for _ in range(rng.randint(2, 4)))
            s = f"<table border=\"1\">\n{rows}</table>\n"
        parts.append(s)
        total += len(s.encode())
    parts.append("</body>\n</html>\n")
    with open(out, "w", encoding="utf-8") as f:
        f.write("".join(parts))


if __name__ == "__main__":
    main()
