#!/usr/bin/env python3
"""Serves the built site on the loopback interface with the MIME types the page needs.

Usage: serve.py SITE_DIR [PORT]   (PORT 0 picks a free one; the first line printed is the address)
"""

import functools
import http.server
import sys

TYPES = {
    '.wasm': 'application/wasm',
    '.js': 'text/javascript',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.woff2': 'font/woff2',
    '.png': 'image/png',
    '.wav': 'audio/wav',
    '.html': 'text/html; charset=utf-8',
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        # A fresh build must reach the page; the service worker does the caching for offline play.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, fmt, *args):
        pass


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    port = int(argv[2]) if len(argv) == 3 else 8080
    handler = functools.partial(Handler, directory=argv[1])
    with http.server.ThreadingHTTPServer(('127.0.0.1', port), handler) as server:
        print(f'http://127.0.0.1:{server.server_address[1]}/', flush=True)
        server.serve_forever()
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
