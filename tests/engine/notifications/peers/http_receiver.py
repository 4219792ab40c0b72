#!/usr/bin/env python3
"""A local HTTP peer for the notification tests: prints "port N", then one JSON line per POST
it receives ({"path", "headers", "body"}). A path /status/CODE answers with CODE, /status/CODE/N
answers CODE to the first N requests on that path and 200 after; everything else 200."""
import http.server
import json
import sys
import threading

seen = {}
lock = threading.Lock()


class Receiver(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        parts = self.path.strip("/").split("/")
        status = 200
        if len(parts) >= 2 and parts[0] == "status":
            with lock:
                count = seen.get(self.path, 0)
                seen[self.path] = count + 1
            if len(parts) == 2 or count < int(parts[2]):
                status = int(parts[1])
        print(json.dumps({"path": self.path, "status": status, "headers": dict(self.headers.items()),
                          "body": body.decode("utf-8", "replace")}, ensure_ascii=False), flush=True)
        self.send_response(status)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Receiver)
print("port", server.server_address[1], flush=True)
server.serve_forever()
