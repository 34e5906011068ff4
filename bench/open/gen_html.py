#!/usr/bin/env python3
"""Writes a deterministic HTML page of about SIZE bytes (CR LF line ends,
some non-ASCII text): headings, paragraphs of varied line lengths, lists,
tables and links, as hand-written and generated pages mix them."""
import random
import sys

WORDS = ("the of and to in is for on that with as by this be are from at or an "
         "page site document table frame image link colour résumé café 10 € "
         "editor window layout paragraph heading style browser server anchor "
         "quickly loaded publishing project wizard animation").split()


def para(rng, n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def main():
    out, size = sys.argv[1], int(sys.argv[2])
    rng = random.Random(size)
    parts = ["<HTML>\r\n<HEAD>\r\n<TITLE>Generated page</TITLE>\r\n</HEAD>\r\n<BODY BGCOLOR=\"#FFFFFF\">\r\n"]
    total = sum(len(p.encode()) for p in parts)
    n = 0
    while total < size - 200:
        n += 1
        kind = n % 7
        if kind == 0:
            s = f"<H2><A NAME=\"s{n}\">{para(rng, 5)}</A></H2>\r\n"
        elif kind in (1, 2, 3):
            # One long line per paragraph (as many editors save them), some short ones.
            s = f"<P>{para(rng, rng.randint(3, 60))}</P>\r\n"
        elif kind == 4:
            s = "<UL>\r\n" + "".join(f"  <LI><A HREF=\"p{n}_{i}.htm\">{para(rng, rng.randint(1, 8))}</A>\r\n"
                                     for i in range(rng.randint(2, 6))) + "</UL>\r\n"
        elif kind == 5:
            rows = "".join("  <TR>" + "".join(f"<TD>{para(rng, rng.randint(1, 4))}</TD>" for _ in range(4)) + "</TR>\r\n"
                           for _ in range(rng.randint(2, 5)))
            s = f"<TABLE BORDER=1 WIDTH=\"100%\">\r\n{rows}</TABLE>\r\n"
        else:
            s = f"<P>\r\n{para(rng, 12)}<BR>\r\n{para(rng, 9)}\r\n</P>\r\n\r\n"
        parts.append(s)
        total += len(s.encode())
    parts.append("</BODY>\r\n</HTML>\r\n")
    with open(out, "w", encoding="utf-8", newline="") as f:
        f.write("".join(parts))


if __name__ == "__main__":
    main()
