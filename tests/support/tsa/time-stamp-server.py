#!/usr/bin/env python3
"""A time-stamp authority on the loopback address for tests: answers RFC 3161 requests with `openssl ts -reply`.

    time-stamp-server.py FOLDER

FOLDER holds tsa.cnf, tsa.pem and tsa.key. The server writes its port to FOLDER/port and stops after a minute, or
when it is asked for /quit. The path of a request chooses the answer:

    /ok             a granted token
    /http-error     HTTP status 500 with a granted reply as body
    /rejected       a reply whose status is rejection, without a token
    /other-imprint  a granted token over another digest
    /no-length      a granted token, sent without Content-Length and ended by closing the connection
    /huge           more bytes than any honest reply
    /bad-signature  a granted token whose last byte, of its signature, is changed
    /other-nonce    a granted token for a request of another nonce

Each request's path is appended to FOLDER/requests.
"""

import http.server
import os
import subprocess
import sys
import threading

FOLDER = sys.argv[1]
LIFETIME_SECONDS = 60


def reply_for(request, path):
    if path == "/other-imprint":
        request = bytearray(request)
        request[20] ^= 0xFF
    if path == "/other-nonce":
        # The last byte of the nonce, which follows the imprint as an INTEGER of eight bytes.
        request = bytearray(request)
        request[49] ^= 0x01
    query = os.path.join(FOLDER, "query.tsq")
    with open(query, "wb") as file:
        file.write(request)
    if path == "/rejected":
        # A TimeStampResp of status rejection (2) and no token.
        return bytes.fromhex("3005300302 0102".replace(" ", ""))
    reply = subprocess.run(
        ["openssl", "ts", "-reply", "-config", "tsa.cnf", "-queryfile", "query.tsq"],
        cwd=FOLDER, check=True, capture_output=True).stdout
    if path == "/bad-signature":
        reply = reply[:-1] + bytes([reply[-1] ^ 0x01])
    return reply


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def do_POST(self):
        with open(os.path.join(FOLDER, "requests"), "a") as file:
            file.write(self.path + "\n")
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path == "/huge":
            reply = b"\x30" * (1 << 20)
        else:
            reply = reply_for(body, self.path)
        self.send_response(500 if self.path == "/http-error" else 200)
        self.send_header("Content-Type", "application/timestamp-reply")
        if self.path != "/no-length":
            self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def do_GET(self):
        self.send_response(200)
        self.end_headers()
        if self.path == "/quit":
            threading.Thread(target=self.server.shutdown).start()

    def log_message(self, *arguments):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
threading.Timer(LIFETIME_SECONDS, server.shutdown).start()
with open(os.path.join(FOLDER, "port.new"), "w") as file:
    file.write(str(server.server_address[1]))
os.replace(os.path.join(FOLDER, "port.new"), os.path.join(FOLDER, "port"))
server.serve_forever()
os._exit(0)
