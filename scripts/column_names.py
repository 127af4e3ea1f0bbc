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
#     that is one of the schema's table objects, a `table&`/`table*` of the
#     file or `find_table(...)`;
#   - a literal in a column argument of a wrapper: a function of the tree
#     that hands one of its string parameters on, unchanged, to a column
#     argument of a table call or of another wrapper (get_extension_field,
#     set_extension_field, domain_code, set_leg_cell, ...). The wrappers are
#     found from the code itself, again on every run, so a new one counts at
#     once (--wrappers lists them);
#   - a file-local copy `col_<x>` whose text is a column name: its definition
#     goes, its uses become column::<x>.
# Only names of db/schema.def are written; a literal that is no column stays
# (and is reported with --report). Runs over the product folders above db/
# (not db/ itself, bench or fuzz) and the C++ files of tests/. Idempotent: a
# second run changes nothing.
# --check changes nothing and prints every column literal left in a column
# argument (file:line: call "name"), exiting 1 when there is one: that is
# what scripts/check-column-literals runs.
# Usage: scripts/column_names.py [--dry-run] [--check] [--report] [--wrappers] [files...]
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
    for top, dirs, names in os.walk(os.path.join(ROOT, 'tests')):
        dirs.sort()
        for name in sorted(names):
            if name.endswith(('.cpp', '.h')):
                yield os.path.relpath(os.path.join(top, name), ROOT)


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


def skip_literal(text, i):
    """The index after the string or character literal starting at i."""
    quote, i = text[i], i + 1
    while i < len(text) and text[i] != quote:
        i += 2 if text[i] == '\\' else 1
    return i + 1


def strip_comments(text):
    """The text with comments blanked (same length, so offsets and lines hold)."""
    out, i = list(text), 0
    while i < len(text):
        if text[i] in '"\'':
            i = skip_literal(text, i)
        elif text.startswith('//', i):
            end = text.find('\n', i)
            end = len(text) if end < 0 else end
            out[i:end] = ' ' * (end - i)
            i = end
        elif text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = len(text) if end < 0 else end + 2
            out[i:end] = [c if c == '\n' else ' ' for c in text[i:end]]
            i = end
        else:
            i += 1
    return ''.join(out)


def column_calls(text, tables, wrappers):
    """Every call with a column argument: (call name, [(begin, end)] of its column arguments)."""
    receivers = set(tables) | set(re.findall(r'\btable\s*[&*]\s*(\w+)', text))
    methods = re.compile(r'(?:\b(\w+)|\bfind_table\s*\([^()]*\))\s*(?:\.|->)\s*('
                         + '|'.join(sorted(COLUMN_ARGS, key=len, reverse=True)) + r')\s*\(')
    for m in methods.finditer(text):
        if m.group(1) is not None and m.group(1) not in receivers:
            continue
        args, _ = split_arguments(text, m.end() - 1)
        yield m.group(2), [args[p] for p in COLUMN_ARGS[m.group(2)] if p < len(args)]
    if not wrappers:
        return
    free = re.compile(r'(?<![\w:])(?:\w+\s*(?:\.|->)\s*|\w+::)?(' + '|'.join(sorted(wrappers, key=len, reverse=True))
                      + r')\s*\(')
    for m in free.finditer(text):
        args, close = split_arguments(text, m.end() - 1)
        after = text[close + 1:close + 40].lstrip()
        if after.startswith(('{', 'const', 'override', ';')) and any(
                re.search(r'\b(?:str|char|string|int|bool|table)\b', text[b:e]) for b, e in args):
            continue  # a declaration or definition of the wrapper itself
        count = 0 if len(args) == 1 and not text[args[0][0]:args[0][1]].strip() else len(args)
        positions = set()
        for (least, most), at in wrappers[m.group(1)].items():
            if least <= count <= most:
                positions |= at
        yield m.group(1), [args[p] for p in sorted(positions) if p < count]


def function_definitions(text):
    """(name, [parameter names], body begin, body end) of the functions defined in text."""
    head = re.compile(r'^[ \t]*(?!(?:if|for|while|switch|return|else|do|case)\b)[\w:<>,*& \t]*?\b(\w+)\s*\(', re.M)
    for m in head.finditer(text):
        args, close = split_arguments(text, m.end() - 1)
        rest = re.match(r'\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?\{', text[close + 1:])
        if not rest:
            continue
        begin = close + 1 + rest.end() - 1
        depth, i = 0, begin
        while i < len(text):
            c = text[i]
            if c in '"\'':
                i = skip_literal(text, i)
                continue
            if c == '{':
                depth += 1
            elif c == '}':
                depth -= 1
                if depth == 0:
                    break
            i += 1
        names, required = [], 0
        if len(args) == 1 and not text[args[0][0]:args[0][1]].strip():
            args = []
        for b, e in args:
            required += '=' not in text[b:e]
            parameter = text[b:e].split('=')[0].strip()
            name = re.search(r'(\w+)\s*$', parameter)
            stringy = re.search(r'\b(?:str|char|string|string_view)\b', parameter)
            names.append(name.group(1) if name and stringy and name.group(1) != parameter else None)
        yield m.group(1), names, (required, len(names)), begin, i


def find_wrappers(sources, tables, origins=None):
    """{function name: {(least, most arguments): {column parameter positions}}}: the functions
    that hand a string parameter on, unchanged, to a column argument (found again until
    nothing new). Overloads and same-named helpers of other files differ by their arity."""
    wrappers = {}
    definitions = [(path, text, list(function_definitions(text))) for path, text in sources]
    while True:
        grown = False
        for path, text, defined in definitions:
            for name, params, arity, begin, end in defined:
                if name in COLUMN_ARGS:
                    continue
                body = text[begin:end]
                passed = set()
                for _, columns in column_calls(body, tables, wrappers):
                    for b, e in columns:
                        arg = re.fullmatch(r'\s*(?:str\s*\(\s*)?(\w+)(?:\s*\))?(?:\.c_str\(\))?\s*', body[b:e])
                        if arg:
                            passed.add(arg.group(1))
                for position, param in enumerate(params):
                    if param and param in passed and position not in wrappers.get(name, {}).get(arity, set()):
                        wrappers.setdefault(name, {}).setdefault(arity, set()).add(position)
                        grown = True
                        if origins is not None:
                            origins.setdefault(name, set()).add('%s:%d' % (path, text.count('\n', 0, begin) + 1))
        if not grown:
            return wrappers


def rewrite(text, columns, tables, report, shared, wrappers, found=None):
    edits = []
    for call, positions in column_calls(strip_comments(text), tables, wrappers):
        for begin, end in positions:
            arg = text[begin:end]
            lit = re.fullmatch(r'(\s*)"(\w+)"(\s*)', arg)
            if not lit:
                continue
            if lit.group(2) in columns:
                edits.append((begin, end, lit.group(1) + constant(lit.group(2)) + lit.group(3)))
                if found is not None:
                    found.append((text.count('\n', 0, begin) + 1, call, lit.group(2)))
            else:
                report.append('not a schema column: %s "%s"' % (call, lit.group(2)))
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
    dry = '--dry-run' in sys.argv or '--check' in sys.argv
    check = '--check' in sys.argv
    show = '--report' in sys.argv
    all_files = list(product_files())
    files = [a for a in sys.argv[1:] if not a.startswith('--')] or all_files
    columns, tables = schema()
    shared = shared_copies()
    origins = {}
    wrappers = find_wrappers([(f, strip_comments(open(os.path.join(ROOT, f)).read())) for f in all_files], tables,
                             origins)
    if '--wrappers' in sys.argv:
        for name in sorted(wrappers):
            for (least, most), at in sorted(wrappers[name].items()):
                print('%s/%d-%d %s' % (name, least, most, ' '.join(str(p) for p in sorted(at))))
            print('    defined at %s' % ' '.join(sorted(origins[name])))
        return 0
    changed, report, left = 0, [], 0
    for path in files:
        full = os.path.join(ROOT, path)
        text = open(full).read()
        found = []
        new = rewrite(text, columns, tables, report, shared, wrappers, found)
        if check:
            for line, call, name in found:
                print('%s:%d: %s "%s": name the column as %s' % (path, line, call, name, constant(name)))
            left += len(found)
            continue
        if new != text:
            new = add_include(new)
            changed += 1
            if not dry:
                open(full, 'w').write(new)
            print(path)
    if check:
        print('%d column literals in column arguments' % left, file=sys.stderr)
    else:
        print('%d files %s' % (changed, 'would change' if dry else 'changed'), file=sys.stderr)
    if show:
        for line in sorted(set(report)):
            print(line, file=sys.stderr)
    return 1 if check and left else 0


if __name__ == '__main__':
    sys.exit(main())
