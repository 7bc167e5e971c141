#!/usr/bin/env python3
"""Writes the renderer's encoding tables (src/platform/render/encoding_tables.cpp)
as a browser that implements the WHATWG encoding standard reads them:
headless Chromium decodes each byte 0x80 to 0xFF of every single-byte
encoding with TextDecoder, and names the encoding of every label below.
A label Chromium names another encoding than the list says, or a label
outside the list that it knows, stops the run: the list is the standard's,
and the browser checks it. The replacement labels are the one group
TextDecoder refuses by design; they are taken from the list alone.

  encoding_tables.py [OUTPUT]    (default: src/platform/render/encoding_tables.cpp)

Needs /usr/bin/chromium (scripts/setup-debian.sh --tests installs it).
"""
import html
import os
import re
import subprocess
import sys
import tempfile

CHROMIUM = "/usr/bin/chromium"

# The standard's labels, by the encoding's name as TextDecoder gives it.
LABELS = {
    "utf-8": "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8",
    "ibm866": "866 cp866 csibm866 ibm866",
    "iso-8859-2": "csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 iso_8859-2:1987 l2 latin2",
    "iso-8859-3": "csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 iso_8859-3:1988 l3 latin3",
    "iso-8859-4": "csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 iso_8859-4:1988 l4 latin4",
    "iso-8859-5": "csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 iso_8859-5 "
                  "iso_8859-5:1988",
    "iso-8859-6": "arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6 iso-8859-6-e "
                  "iso-8859-6-i iso-ir-127 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987",
    "iso-8859-7": "csisolatingreek ecma-118 elot_928 greek greek8 iso-8859-7 iso-ir-126 iso8859-7 iso88597 "
                  "iso_8859-7 iso_8859-7:1987 sun_eu_greek",
    "iso-8859-8": "csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 iso8859-8 iso88598 "
                  "iso_8859-8 iso_8859-8:1988 visual",
    "iso-8859-8-i": "csiso88598i iso-8859-8-i logical",
    "iso-8859-10": "csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6",
    "iso-8859-13": "iso-8859-13 iso8859-13 iso885913",
    "iso-8859-14": "iso-8859-14 iso8859-14 iso885914",
    "iso-8859-15": "csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9",
    "iso-8859-16": "iso-8859-16",
    "koi8-r": "cskoi8r koi koi8 koi8-r koi8_r",
    "koi8-u": "koi8-ru koi8-u",
    "macintosh": "csmacintosh mac macintosh x-mac-roman",
    "windows-874": "dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874",
    "windows-1250": "cp1250 windows-1250 x-cp1250",
    "windows-1251": "cp1251 windows-1251 x-cp1251",
    "windows-1252": "ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 "
                    "iso88591 iso_8859-1 iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252",
    "windows-1253": "cp1253 windows-1253 x-cp1253",
    "windows-1254": "cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 iso_8859-9:1989 "
                    "l5 latin5 windows-1254 x-cp1254",
    "windows-1255": "cp1255 windows-1255 x-cp1255",
    "windows-1256": "cp1256 windows-1256 x-cp1256",
    "windows-1257": "cp1257 windows-1257 x-cp1257",
    "windows-1258": "cp1258 windows-1258 x-cp1258",
    "x-mac-cyrillic": "x-mac-cyrillic x-mac-ukrainian",
    "gbk": "chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk",
    "gb18030": "gb18030",
    "big5": "big5 big5-hkscs cn-big5 csbig5 x-x-big5",
    "euc-jp": "cseucpkdfmtjapanese euc-jp x-euc-jp",
    "iso-2022-jp": "csiso2022jp iso-2022-jp",
    "shift_jis": "csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis",
    "euc-kr": "cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 ksc_5601 "
              "windows-949",
    "replacement": "csiso2022kr hz-gb-2312 iso-2022-cn iso-2022-cn-ext iso-2022-kr replacement",
    "utf-16be": "unicodefffe utf-16be",
    "utf-16le": "csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le",
    "x-user-defined": "x-user-defined",
}

SINGLE_BYTE = ["ibm866"] + ["iso-8859-%d" % n for n in (2, 3, 4, 5, 6, 7, 8)] + ["iso-8859-8-i"] + \
    ["iso-8859-%d" % n for n in (10, 13, 14, 15, 16)] + ["koi8-r", "koi8-u", "macintosh", "windows-874"] + \
    ["windows-%d" % n for n in range(1250, 1259)] + ["x-mac-cyrillic"]

# Names that are no label of the standard, though other converters know
# them: the browser must refuse every one.
NOT_LABELS = "utf-7 utf-32 utf-32le ucs-4 iso-10646-ucs-4 cp437 cp850 ibm437 iso-ir-165 iso-8859-11-i latin-1"

PAGE = """<!DOCTYPE html><meta charset="utf-8"><pre id="out"></pre><script>
const lines = [];
for (const name of %(single)s) {
  const decoder = new TextDecoder(name);
  const letters = [];
  for (let b = 0x80; b <= 0xff; ++b)
    letters.push(decoder.decode(new Uint8Array([b])).codePointAt(0).toString(16));
  lines.push("table " + name + " " + letters.join(" "));
}
for (const label of %(labels)s) {
  let name = "-";
  try { name = new TextDecoder(label).encoding; } catch (e) {}
  lines.push("label " + label + " " + name);
}
document.getElementById("out").textContent = lines.join("\\n");
</script>
"""


def browser_lines(labels):
    with tempfile.TemporaryDirectory() as folder:
        page = os.path.join(folder, "tables.html")
        with open(page, "w", encoding="utf-8") as out:
            out.write(PAGE % {"single": repr(SINGLE_BYTE), "labels": repr(labels)})
        profile = os.path.join(folder, "profile")
        dom = subprocess.run(
            [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--no-first-run", "--user-data-dir=" + profile,
             "--dump-dom", "file://" + page],
            check=True, capture_output=True, text=True).stdout
    found = re.search(r'<pre id="out">(.*?)</pre>', dom, re.S)
    if not found:
        sys.exit("chromium wrote no tables")
    return html.unescape(found.group(1)).splitlines()


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "src", "platform", "render", "encoding_tables.cpp")
    labels = {label: name for name, words in LABELS.items() for label in words.split()}
    lines = browser_lines(sorted(labels) + NOT_LABELS.split())
    tables = {}
    for line in lines:
        words = line.split()
        if words[0] == "table":
            tables[words[1]] = [int(w, 16) for w in words[2:]]
        elif words[1] in labels:
            expected = labels[words[1]]
            if words[2] != expected and not (expected == "replacement" and words[2] == "-"):
                sys.exit("chromium reads %s as %s, not %s" % (words[1], words[2], expected))
        elif words[2] != "-":
            sys.exit("chromium knows %s as %s, which the list lacks" % (words[1], words[2]))
    if sorted(tables) != sorted(SINGLE_BYTE) or any(len(t) != 128 for t in tables.values()):
        sys.exit("chromium wrote incomplete tables")

    out = ["// Generated by tools/encoding_tables.py from headless Chromium's TextDecoder;",
           "// do not edit. The WHATWG encoding standard's labels, each with the name",
           "// of the encoding it names, in byte order of the label; and the letter of",
           "// each byte 0x80 to 0xFF of every single-byte encoding, 0 where the",
           "// standard's index defines none.",
           '#include "platform/render/encoding_tables_internal.h"',
           "",
           "namespace jx_lib {",
           "",
           "const encoding_label kEncodingLabels[] = {"]
    for label in sorted(labels):
        out.append('    {"%s", "%s"},' % (label, labels[label]))
    out += ["};", "const std::size_t kEncodingLabelCount = sizeof kEncodingLabels / sizeof kEncodingLabels[0];",
            "", "const single_byte_table kSingleByteTables[] = {"]
    for name in SINGLE_BYTE:
        # U+FFFD is what the decoder gives for a byte its index leaves out.
        letters = [0 if letter == 0xFFFD else letter for letter in tables[name]]
        out.append('    {"%s",' % name)
        out.append("     {")
        for row in range(0, 128, 8):
            out.append("         " + " ".join("0x%04X," % letter for letter in letters[row:row + 8]))
        out.append("     }},")
    out += ["};", "const std::size_t kSingleByteTableCount = sizeof kSingleByteTables / sizeof kSingleByteTables[0];",
            "", "} // namespace jx_lib", ""]
    with open(output, "w", encoding="ascii") as file:
        file.write("\n".join(out))


if __name__ == "__main__":
    main()
