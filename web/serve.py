#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1 with the headers that cross-origin isolation needs
(SharedArrayBuffer, hence threads): python3 web/serve.py FOLDER [PORT]. A file with a
precompressed copy beside it (NAME.br, NAME.gz, as scripts/web makes them) is sent as that copy
to a browser that accepts its encoding.

Two more routes show the page as a game portal would: /plain/... serves the same files without
any of the isolation headers, and /portal?QUERY is a page without them that holds the game
(/plain/?QUERY) in an iframe. There the page is not isolated and loads the build without
threads."""
import functools
import html
import http.server
import os
import sys

PLAIN = "/plain/"
PORTAL = "/portal"

PORTAL_PAGE = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>A game portal</title><link rel="icon" href="data:,">
<style>html, body {{ margin: 0; height: 100%; background: #333; overflow: hidden; }}
iframe {{ display: block; width: 100%; height: 100%; border: 0; }}</style></head>
<body><iframe id="game" src="{src}" allow="autoplay; fullscreen" allowfullscreen></iframe></body></html>
"""


def accepted_encodings(header):
    """The encodings an Accept-Encoding header takes (those not given q=0)."""
    taken = set()
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        if params.replace(" ", "") in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
            continue
        taken.add(name.strip().lower())
    return taken


class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".jsonl": "application/json", ".json": "application/json"}

    def plain(self):
        """A request of the portal's routes, answered without the isolation headers."""
        return self.path.startswith(PLAIN) or self.path.split("?", 1)[0] == PORTAL

    def end_headers(self):
        if not self.plain():
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def translate_path(self, path):
        # /plain/ is the build's own folder.
        if path.startswith(PLAIN):
            path = "/" + path[len(PLAIN):]
        return super().translate_path(path)

    def send_portal(self):
        path, _, query = self.path.partition("?")
        body = PORTAL_PAGE.format(src=html.escape(PLAIN + ("?" + query if query else ""), quote=True)).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return body

    def do_GET(self):
        if self.path.split("?", 1)[0] != PORTAL:
            return super().do_GET()
        self.wfile.write(self.send_portal())

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        taken = accepted_encodings(self.headers.get("Accept-Encoding", ""))
        for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
            if encoding not in taken or not os.path.isfile(path) or not os.path.isfile(path + suffix):
                continue
            body = open(path + suffix, "rb")
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", encoding)
            self.send_header("Content-Length", str(os.fstat(body.fileno()).st_size))
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return body
        return super().send_head()

    def log_message(self, format, *args):
        pass


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    handler = functools.partial(IsolatedHandler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"serving {folder} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
