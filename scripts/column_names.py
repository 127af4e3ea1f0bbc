#!/usr/bin/env python3
# scripts/column_names.py -- writes the column names of the configuration
# database as the generated constants of db/column_names.h (column::name for
# "name") where the code names a column with a string literal or with a
# file-local copy (`static const str col_name = "name";`).
#
# Only these places change, so XML tags, settings names, bus fields and log
# texts that happen to be the same word stay as they are:
#   - a literal in a column argument of the table calls (get, cell, set,
#     find_row*, select_rows*, count_rows*, delete_rows*, ...) on a receiver
#     that is one of the schema's table objects or a `table&`/`table*` of the
#     file;
#   - a file-local copy `col_<x>` whose text is a column name: its definition
#     goes, its uses become column::<x>.
# Only names of db/schema.def are written; a literal that is no column stays
# (and is reported with --report). Runs over the product folders above db/
# (not db/ itself, the tests, bench or fuzz). Idempotent: a second run changes
# nothing. Usage: scripts/column_names.py [--dry-run] [--report] [files...]
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KEYWORDS = set('''and auto bool break case catch char class const continue default delete do double else enum
explicit export extern false float for friend goto if inline int long mutable namespace new not operator or
private protected public register return short signed sizeof static struct switch template this throw true try
typedef typename union unsigned using virtual void volatile while xor'''.split())

# Column argument positions (0-based) of the table calls.
COLUMN_ARGS = {
    'get': [1], 'cell': [1], 'set': [1], 'find_row': [0], 'find_row_2': [0, 2], 'find_row_3': [0, 2, 4],
    'find_first_row': [0], 'find_next_row': [1], 'find_first_row_2': [0, 2], 'count_rows': [0],
    'count_rows_2': [0, 2], 'count_filled': [0], 'select_rows': [0], 'select_rows_2': [0, 2],
    'select_rows_3': [0, 2, 4], 'select_rows_not': [0], 'has_prefix_match': [0, 2], 'delete_rows': [0],
    'delete_rows_2': [0, 2], 'column_index': [0], 'has_column': [0],
}


def schema():
    text = open(os.path.join(ROOT, 'db', 'schema.def')).read()
    columns = set(re.findall(r'^\s*COLUMN\("([^"]*)"', text, re.M))
    tables = set(re.findall(r'^TABLE\((\w+),', text, re.M))
    return columns, tables


def constant(name):
    return 'column::' + (name + '_' if name in KEYWORDS else name)


def product_files():
    layers = []
    for line in open(os.path.join(ROOT, 'cmake', 'layers.txt')):
        if line.strip() and not line.startswith('#'):
            layers.extend(line.split())
    above = layers[layers.index('db') + 1:]
    above = [f for f in above if f not in ('media',) and os.path.isdir(os.path.join(ROOT, f))]
    for folder in above:
        for name in sorted(os.listdir(os.path.join(ROOT, folder))):
            if name.endswith(('.cpp', '.h')):
                yield os.path.join(folder, name)


def split_arguments(text, start):
    """The top-level arguments of the call whose '(' is at start: [(begin, end)], end of the call."""
    depth, i, begin, args = 0, start, start + 1, []
    while i < len(text):
        c = text[i]
        if c in '"\'':
            quote, i = c, i + 1
            while i < len(text) and text[i] != quote:
                i += 2 if text[i] == '\\' else 1
        elif c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
            if depth == 0:
                args.append((begin, i))
                return args, i
        elif c == ',' and depth == 1:
            args.append((begin, i))
            begin = i + 1
        i += 1
    return args, len(text)


def shared_copies():
    """The col_* names some header declares extern."""
    names = set()
    for folder in os.listdir(ROOT):
        path = os.path.join(ROOT, folder)
        if not os.path.isdir(path) or folder.startswith('.') or folder == 'build':
            continue
        for name in os.listdir(path):
            if name.endswith('.h'):
                names |= set(re.findall(r'\bextern const \w+\*? ?(col_\w+)', open(os.path.join(path, name)).read()))
    return names


def rewrite(text, columns, tables, report, shared):
    receivers = set(tables) | set(re.findall(r'\btable\s*[&*]\s*(\w+)', text))
    edits = []
    call = re.compile(r'\b(\w+)\s*(\.|->)\s*(' + '|'.join(sorted(COLUMN_ARGS, key=len, reverse=True)) + r')\s*\(')
    for m in call.finditer(text):
        if m.group(1) not in receivers:
            continue
        args, _ = split_arguments(text, m.end() - 1)
        for position in COLUMN_ARGS[m.group(3)]:
            if position >= len(args):
                continue
            begin, end = args[position]
            arg = text[begin:end]
            lit = re.fullmatch(r'(\s*)"(\w+)"(\s*)', arg)
            if not lit:
                continue
            if lit.group(2) in columns:
                edits.append((begin, end, lit.group(1) + constant(lit.group(2)) + lit.group(3)))
            else:
                report.append('not a schema column: "%s"' % lit.group(2))
    # File-local copies of a column name (one a header declares extern is
    # shared, and stays).
    copies = {}
    for m in re.finditer(r'^[ \t]*(?:static )?const (?:str|char\*|char \*) (col_\w+)(?:\s*=\s*|\()"(\w+)"\)?;[ \t]*\n',
                         text, re.M):
        if m.group(2) in columns and m.group(1) not in shared:
            copies[m.group(1)] = m.group(2)
            edits.append((m.start(), m.end(), ''))
    out, last = [], 0
    for begin, end, new in sorted(edits):
        if begin < last:
            continue
        out.append(text[last:begin])
        out.append(new)
        last = end
    out.append(text[last:])
    result = ''.join(out)
    for name, column in copies.items():
        result = re.sub(r'\b%s\b' % re.escape(name), constant(column), result)
    return result


def add_include(text):
    if '#include "db/column_names.h"' in text:
        return text
    lines = text.split('\n')
    own = [i for i, l in enumerate(lines) if l.startswith('#include "')]
    if not own:
        return text
    project = [i for i in own[1:] if lines[i] > '#include "db/column_names.h"']
    at = project[0] if project else own[-1] + 1
    if len(own) == 1 or at == own[0] + 1 and lines[own[0] + 1] == '':
        lines.insert(own[0] + 1, '')
        at = own[0] + 2
    lines.insert(at, '#include "db/column_names.h"')
    return '\n'.join(lines)


def main():
    dry = '--dry-run' in sys.argv
    show = '--report' in sys.argv
    files = [a for a in sys.argv[1:] if not a.startswith('--')] or list(product_files())
    columns, tables = schema()
    shared = shared_copies()
    changed, report = 0, []
    for path in files:
        full = os.path.join(ROOT, path)
        text = open(full).read()
        new = rewrite(text, columns, tables, report, shared)
        if new != text:
            new = add_include(new)
            changed += 1
            if not dry:
                open(full, 'w').write(new)
            print(path)
    print('%d files %s' % (changed, 'would change' if dry else 'changed'), file=sys.stderr)
    if show:
        for line in sorted(set(report)):
            print(line, file=sys.stderr)


if __name__ == '__main__':
    main()
