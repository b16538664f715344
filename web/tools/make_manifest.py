#!/usr/bin/env python3
"""Lists the files of the built site for the page and its service worker.

Usage: make_manifest.py SITE_DIR

Writes SITE_DIR/files.json: {"build": id, "precache": [...], "sprites": [...]} where "sprites" are
the PNG files under assets/ (the program makes its resource folder from them) and "precache" is
what an offline start needs (everything but the sound clips, which are cached when first played).
Then SITE_DIR/sw.js from the page's sw.js.in with the build id filled in, so a new build replaces
the old offline cache. The same files give the same id.
"""

import hashlib
import json
import os
import sys

SKIPPED = {'files.json', 'sw.js'}


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    site = argv[1]
    files = []
    for root, dirs, names in os.walk(site):
        dirs.sort()
        for name in sorted(names):
            if name.startswith('.') or name.endswith(('.stamp', '.tmp', '.in')):
                continue
            rel = os.path.relpath(os.path.join(root, name), site).replace(os.sep, '/')
            if rel not in SKIPPED:
                files.append(rel)
    digest = hashlib.sha256()
    for rel in files:
        with open(os.path.join(site, rel), 'rb') as f:
            digest.update(rel.encode() + b'\0' + hashlib.sha256(f.read()).digest())
    build = digest.hexdigest()[:16]
    manifest = {
        'build': build,
        'precache': ['./'] + [f for f in files if not f.startswith('assets/sounds/')],
        'sprites': [f[len('assets/'):] for f in files if f.startswith('assets/') and f.endswith('.png')],
    }
    with open(os.path.join(site, 'files.json'), 'w', encoding='utf-8') as f:
        json.dump(manifest, f, indent=0)
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, '..', 'sw.js.in'), encoding='utf-8') as f:
        worker = f.read().replace('@BUILD@', build)
    with open(os.path.join(site, 'sw.js'), 'w', encoding='utf-8') as f:
        f.write(worker)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
