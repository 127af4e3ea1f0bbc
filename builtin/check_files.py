#!/usr/bin/python3
# builtin/check_files.py DIR -- checks the built-in files under DIR (the packed
# set the build stages in generated/builtin/staging): every reg_, dom_, usr_
# and pac_ page (not headers, footers or pac_login.htm) carries the permission
# marker of its audience; every {lng KEY} of a page has en and de texts in
# DIR/dict.txt; no file refers to another host, but for the script libraries
# copied unchanged from Debian, whose comments name their home pages; images
# open with PIL, scripts pass `node --check`, XML files pass xmllint (a
# namespace declaration, xmlns="..." or xmlns:p="...", may name a host: a
# vendor's format asks for its namespace URI, which is a name, not a link); no file
# writes a value raw through {ssi var}, {ssi edit} or {ssi arg} (built-in
# pages use varh, varv or varx; the raw ones are for administrators' own
# templates); no page is a placeholder (one that shows the {lng placeholder}
# text in place of its content).
# Prints each fault and exits 1 when there is one.
# One node and one xmllint process check all the scripts and XML files: a
# node start costs a third of a CPU second, and there are dozens of scripts.
import os
import re
import subprocess
import sys

from PIL import Image

root = sys.argv[1]
faults = []


def audience(name):
    base = os.path.basename(name)
    if name.startswith('monitor/') or 'header' in base or 'footer' in base or base == 'pac_login.htm':
        return None
    if base.startswith('usr_monitor'):
        return 'console'
    if base.startswith('reg_'):
        return 'system'
    if base.startswith('dom_'):
        return 'domain'
    # The console's trunk and account pages are for administrators only.
    if base in ('pac_trunks.htm', 'pac_trunk_edit.htm', 'pac_add_account.htm'):
        return 'domain'
    if base.startswith('usr_') or base.startswith('pac_'):
        return 'user'
    return None


COPIED_LIBRARIES = {'wac/js/library/jquery.js', 'wac/js/library/prototype.js', 'wac/js/plugin/ui.js',
                    'wac/js/plugin/draggable.js', 'wac/js/plugin/mousewheel.js'}

texts = {}
dict_lines = open(os.path.join(root, 'dict.txt'), encoding='utf-8').read().splitlines()
languages = dict_lines[0].split('\t')[2:]
group = ''
for line in dict_lines[1:]:
    fields = line.split('\t')
    if fields[0]:
        group = fields[0]
    if len(fields) > 1 and fields[1]:
        for code, text in zip(languages, fields[2:]):
            if text:
                texts[(group.lower(), fields[1].lower(), code)] = text

raw_value = re.compile(rb'\{ssi\s+(var|edit|arg)(?=[\s}])')
placeholder = re.compile(rb'\{lng\s+placeholder\s*\}', re.IGNORECASE)
# Compiles each file named on the command line the way `node --check` does
# (as the body of a CommonJS module function) and prints the names that fail.
node_check = '''
const fs = require('fs'), vm = require('vm');
for (const file of process.argv.slice(1)) {
    try {
        vm.compileFunction(fs.readFileSync(file, 'utf8'),
                           ['exports', 'require', 'module', '__filename', '__dirname'], {filename: file});
    } catch (error) {
        console.log(file);
    }
}
'''


def failing_scripts(paths):
    if not paths:
        return set()
    out = subprocess.run(['node', '-e', node_check] + paths, capture_output=True, text=True)
    if out.returncode != 0:
        return set(paths)
    return set(out.stdout.splitlines())


def failing_xml(paths):
    # One run for all; only when it fails, one run per file names the faulty ones.
    if not paths or subprocess.run(['xmllint', '--noout'] + paths, capture_output=True).returncode == 0:
        return set()
    return {path for path in paths
            if subprocess.run(['xmllint', '--noout', path], capture_output=True).returncode != 0}


scripts = []
xml_files = []
other_host = re.compile(rb'(https?:)?//[A-Za-z0-9.-]+\.[A-Za-z]{2,}')
namespace_declaration = re.compile(rb'\sxmlns(:[A-Za-z_][-\w.]*)?\s*=\s*("[^"]*"|\'[^\']*\')')
for folder, _, files in os.walk(root):
    for file_name in files:
        path = os.path.join(folder, file_name)
        name = os.path.relpath(path, root)
        data = open(path, 'rb').read()
        ext = name.rsplit('.', 1)[-1]
        if ext in ('htm', 'html'):
            wanted = audience(name)
            if wanted and ('{ssi permission %s}' % wanted).encode() not in data:
                faults.append('%s: no permission marker for %s' % (name, wanted))
            if placeholder.search(data):
                faults.append('%s: is a placeholder' % name)
            for key in re.findall(rb'\{lng\s+([^}\s]+)\s*\}', data):
                key = key.decode().lower()
                for code in ('en', 'de'):
                    if (name.lower(), key, code) not in texts and ('', key, code) not in texts:
                        faults.append('%s: no %s text for %s' % (name, code, key))
        raw = raw_value.search(data)
        if raw:
            faults.append('%s: writes a raw value with {ssi %s}' % (name, raw.group(1).decode()))
        linked = namespace_declaration.sub(b' ', data) if ext == 'xml' else data
        if ext in ('htm', 'html', 'css', 'js', 'xml') and name not in COPIED_LIBRARIES and other_host.search(linked):
            faults.append('%s: refers to another host' % name)
        if ext in ('png', 'gif', 'jpg', 'ico'):
            try:
                Image.open(path).load()
            except Exception as error:
                faults.append('%s: not an image (%s)' % (name, error))
        if ext == 'js':
            scripts.append(path)
        if ext == 'xml':
            xml_files.append(path)
for path in sorted(failing_scripts(scripts)):
    faults.append('%s: node --check fails' % os.path.relpath(path, root))
for path in sorted(failing_xml(xml_files)):
    faults.append('%s: xmllint fails' % os.path.relpath(path, root))
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
