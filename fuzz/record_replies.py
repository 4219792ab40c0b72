#!/usr/bin/env python3
"""Sits between Railmate and the simulator and keeps what passes: each request as raw bytes and
each reply's header block and body, one folder per request path. fuzz/make_seeds.sh turns them
into the fuzz targets' seeds.

Usage: record_replies.py UPSTREAM_PORT LISTEN_PORT OUT_DIR
"""
import hashlib
import http.client
import http.server
import os
import sys

upstream_port, listen_port, out_dir = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
HOP_BY_HOP = {"content-length", "transfer-encoding", "connection", "keep-alive"}


def keep(folder, suffix, data):
    os.makedirs(folder, exist_ok=True)
    name = hashlib.sha1(data).hexdigest()[:16] + suffix
    with open(os.path.join(folder, name), "wb") as file:
        file.write(data)


class Recorder(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        upstream = http.client.HTTPConnection("127.0.0.1", upstream_port, timeout=120)
        upstream.putrequest(self.command, self.path, skip_host=True, skip_accept_encoding=True)
        for name, value in self.headers.items():
            upstream.putheader(name, value)
        upstream.endheaders(body)
        reply = upstream.getresponse()
        data = reply.read()

        folder = os.path.join(out_dir, self.path.split("?")[0].strip("/").replace("/", "_") or "root")
        raw_request = self.requestline.encode() + b"\r\n" + bytes(self.headers) + body
        keep(folder, ".request", raw_request)
        header_block = f"HTTP/1.1 {reply.status} {reply.reason}\r\n".encode()
        header_block += b"".join(f"{n}: {v}\r\n".encode() for n, v in reply.getheaders())
        keep(folder, ".headers", header_block)
        keep(folder, ".body", data)

        self.send_response_only(reply.status, reply.reason)
        for name, value in reply.getheaders():
            if name.lower() not in HOP_BY_HOP:
                self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            self.wfile.write(data)
        except BrokenPipeError:
            pass  # Railmate's run ended

    do_POST = do_GET


http.server.ThreadingHTTPServer(("127.0.0.1", listen_port), Recorder).serve_forever()
