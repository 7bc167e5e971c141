#!/usr/bin/env python3
"""Reads the command table and writes what the build ships from it: the
syntax file that the help command searches, the two help pages, and the
scripts that run every form of the command language once.

  command_table.py TABLE syntax FILE
  command_table.py TABLE help FOLDER      (index.html and syntax.html)
  command_table.py TABLE scripts FOLDER   (forms.vek, syntax.vek, pause.vek, keep.vek, exit.vek, quit.vek)
"""
import html
import itertools
import os
import re
import sys

LINE_LIMIT = 254          # the help command reads at most this many characters of a line
KINDS = {"REAL": "1.0", "INTEGER": "1", "DATE": "2000-01-01", "TEXT": '"x"'}


class Form:
    def __init__(self, section, pattern, meaning, sample, script, where):
        self.section, self.pattern, self.meaning = section, pattern, meaning
        self.sample, self.script, self.where = sample, script, where

    def printed(self):
        """The form as the syntax help and the help pages show it."""
        return re.sub(r"[{}\[\]]", "", self.pattern)

    def syntax_line(self):
        return self.printed() + "  -- " + self.meaning

    def expansions(self, as_printed=False):
        """Every command the pattern stands for, its literals from the sample.
        As printed, an optional word is there, as the help shows it."""
        parts = re.split(r"(\{[^}]*\}|\[[^\]]*\])", self.pattern)
        choices = []
        for p in parts:
            if p.startswith("{"):
                choices.append(p[1:-1].split("|"))
            elif p.startswith("["):
                choices.append([p[1:-1]] if as_printed else [p[1:-1], ""])
            else:
                choices.append([p])
        samples = re.findall(r'"[^"]*"|\S+', self.sample) if self.sample else []
        for combination in itertools.product(*choices):
            words, given = [], list(samples)
            for word in " ".join("".join(combination).split()).split(" "):
                if word in KINDS:
                    words.append(given.pop(0) if given else KINDS[word])
                else:
                    words.append(word)
            yield " ".join(words)


def read_table(path):
    forms, section = [], ""
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if line.startswith("## "):
                section = line[3:].strip()
                continue
            if not line.strip() or line.startswith("#"):
                continue
            fields = [f.strip() for f in re.split(r"\s+\|(?=\s|$)", line)] + ["", ""]
            if len(fields) > 6 or not fields[0] or not fields[1]:
                sys.exit(f'cannot read "{path}": line {number} needs a form and a meaning')
            form = Form(section, fields[0], fields[1], fields[2], fields[3], f"{path}:{number}")
            if fields[3] not in ("", "pause", "end", "keep"):
                sys.exit(f'cannot read "{path}": line {number} has the unknown script kind {fields[3]}')
            if len(form.syntax_line()) > LINE_LIMIT:
                sys.exit(f'cannot read "{path}": line {number} gives a syntax line over {LINE_LIMIT} characters')
            forms.append(form)
    return forms


def write(path, text):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def write_syntax(forms, path):
    write(path, "".join(form.syntax_line() + "\n" for form in forms))


PAGE = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="UTF-8">
<title>{title}</title>
<style>
body {{ font-family: sans-serif; margin: 2em; max-width: 60em; color: #222; }}
h1 {{ font-size: 1.5em; }} h2 {{ font-size: 1.2em; margin-top: 1.5em; }}
table {{ border-collapse: collapse; }} td, th {{ border-bottom: 1px solid #ccc; padding: 0.2em 0.8em; text-align: left; }}
code {{ font-family: monospace; white-space: nowrap; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""


def sections(forms):
    return [(name, [f for f in forms if f.section == name]) for name in dict.fromkeys(f.section for f in forms)]


def anchor(name):
    return re.sub(r"[^a-z0-9]+", "_", name.lower()).strip("_")


def write_help(forms, folder):
    links = "\n".join(f'<li><a href="syntax.html#{anchor(name)}">{html.escape(name)}</a></li>'
                      for name, _ in sections(forms))
    index = f"""<h1>Studbook analysis: manual</h1>
<p>The program reads commands, one after the other, typed at its prompt or written in a script
(<code>vekengine -s script.vek</code> runs <code>~/vek/scripts/script.vek</code>; <code>-v</code> shows the
output of every command). Words are not case-sensitive; texts are written in double quotes, real numbers
with a decimal point (<code>1.0</code>), dates as <code>2017-01-25</code>.</p>
<p>A typical session loads a project's studbook, chooses a view and runs analyses; every analysis writes an
XML report into the project's report folder. The command <code>reports</code> shows the reports in the web
browser, and <code>help "word"</code> prints the syntax of every command containing the word.</p>
<h2>Commands</h2>
<p>The <a href="syntax.html">syntax of every command</a>, by group:</p>
<ul>
{links}
</ul>
"""
    write(os.path.join(folder, "index.html"), PAGE.format(title="Manual", body=index))

    parts = ['<h1>Command syntax</h1>\n<p>Words in a list separated by "|" are alternatives; '
             "REAL, INTEGER, DATE and TEXT stand for a value. <a href=\"index.html\">Manual</a></p>"]
    for name, members in sections(forms):
        rows = "\n".join(f"<tr><td><code>{html.escape(f.printed())}</code></td>"
                         f"<td>{html.escape(f.meaning)}</td></tr>" for f in members)
        parts.append(f'<h2 id="{anchor(name)}">{html.escape(name)}</h2>\n<table>\n{rows}\n</table>')
    write(os.path.join(folder, "syntax.html"), PAGE.format(title="Command syntax", body="\n".join(parts)))


def write_scripts(forms, folder):
    groups = {"": [], "pause": [], "keep": [], "end": []}
    for form in forms:
        groups[form.script].extend(form.expansions())
    write(os.path.join(folder, "forms.vek"), "".join(c + "\n" for c in groups[""]))
    # Every line of the syntax help read as a user reads it there.
    printed = [c for form in forms if form.script == "" for c in form.expansions(as_printed=True)]
    write(os.path.join(folder, "syntax.vek"), "".join(c + "\n" for c in printed))
    write(os.path.join(folder, "pause.vek"), "".join(c + "\n" for c in groups["pause"]))
    write(os.path.join(folder, "keep.vek"), "".join(c + "\n" for c in groups["keep"]))
    for command in groups["end"]:
        write(os.path.join(folder, command + ".vek"), command + "\n")


def main():
    if len(sys.argv) != 4 or sys.argv[2] not in ("syntax", "help", "scripts"):
        sys.exit(__doc__)
    forms = read_table(sys.argv[1])
    {"syntax": write_syntax, "help": write_help, "scripts": write_scripts}[sys.argv[2]](forms, sys.argv[3])


if __name__ == "__main__":
    main()
