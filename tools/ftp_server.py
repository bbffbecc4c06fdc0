#!/usr/bin/python3
# A real FTP server for the download tests and the demo world-list host (Debian's python3-pyftpdlib), on 127.0.0.1.
# Prints "port N" when it listens, then every command it receives as "cmd VERB ARG" (the password hidden).
#   --root DIR        the login folder of the fixed account
#   --port N          0 (default) for a free one
#   --cut-after N     a transfer ends with an error after N bytes
#   --stall           accept connections and never answer
#   --quiet           print only the port
import argparse
import socket
import sys
import time

parser = argparse.ArgumentParser()
parser.add_argument("--root", default=".")
parser.add_argument("--port", type=int, default=0)
parser.add_argument("--cut-after", type=int, default=-1)
parser.add_argument("--stall", action="store_true")
parser.add_argument("--quiet", action="store_true")
args = parser.parse_args()

if args.stall:
    server = socket.socket()
    server.bind(("127.0.0.1", args.port))
    server.listen(16)
    print("port", server.getsockname()[1], flush=True)
    held = []
    while True:
        held.append(server.accept()[0])  # kept open, never answered

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class CutFile:
    """A file that fails after so many bytes, as a disk or a link that gives out."""

    def __init__(self, real, limit):
        self.real, self.left, self.name, self.closed = real, limit, real.name, False

    def read(self, size=-1):
        if self.left <= 0:
            raise OSError("cut")
        data = self.real.read(min(size if size >= 0 else self.left, self.left))
        self.left -= len(data)
        return data

    def close(self):
        self.closed = True
        self.real.close()

    def __getattr__(self, name):
        return getattr(self.real, name)


class FS(AbstractedFS):
    def open(self, filename, mode):
        f = super().open(filename, mode)
        return CutFile(f, args.cut_after) if args.cut_after >= 0 and "r" in mode else f


class Handler(FTPHandler):
    abstracted_fs = FS

    def pre_process_command(self, line, cmd, arg):
        if not args.quiet:
            print("cmd", cmd, "****" if cmd == "PASS" else arg, flush=True)
        super().pre_process_command(line, cmd, arg)


authorizer = DummyAuthorizer()
authorizer.add_user("vexmoran", "tqlvar52", args.root, perm="elr")
Handler.authorizer = authorizer
Handler.permit_foreign_addresses = False
Handler.auth_failed_timeout = 0.1  # a refused login answers at once
import logging
logging.basicConfig(level=logging.CRITICAL)
server = FTPServer(("127.0.0.1", args.port), Handler)
print("port", server.socket.getsockname()[1], flush=True)
server.serve_forever()
