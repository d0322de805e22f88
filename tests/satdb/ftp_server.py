#!/usr/bin/python3
"""A loopback FTP server for the tests, on 127.0.0.1 with a free port.

Prints the port on the first line of standard output, then serves the folder given with
--root until it is ended. Modes: --user/--password add a named account (anonymous is always
allowed), --no-mlsd answers MLSD as unknown, --hostile adds listing lines with names no
client may use, --cut-after N ends every file transfer after N bytes, --refuse-retr NAME
refuses that download, --stall CMD never answers that command.
"""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

HOSTILE = ["../evil.sat", "..\\evil2.sat", "sub/inner.sat", ".hidden.sat", "ctl\x01name.sat"]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--user")
    p.add_argument("--password", default="")
    p.add_argument("--no-mlsd", action="store_true")
    p.add_argument("--hostile", action="store_true")
    p.add_argument("--cut-after", type=int, default=-1)
    p.add_argument("--refuse-retr", default="")
    p.add_argument("--stall", default="")
    a = p.parse_args()

    auth = DummyAuthorizer()
    auth.add_anonymous(a.root, perm="elr")
    if a.user:
        auth.add_user(a.user, a.password, a.root, perm="elr")

    class FS(AbstractedFS):
        def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
            yield from super().format_mlsx(basedir, listing, perms, facts, ignore_err)
            if a.hostile:
                for name in HOSTILE:
                    yield ("type=file;size=3;modify=20140303120000; %s\r\n" % name).encode(
                        "utf8", "surrogateescape")

        def format_list(self, basedir, listing, ignore_err=True):
            yield from super().format_list(basedir, listing, ignore_err)
            if a.hostile:
                for name in HOSTILE:
                    yield ("-rw-r--r--   1 owner    group           3 Mar 03  2014 %s\r\n"
                           % name).encode("utf8", "surrogateescape")

        def open(self, filename, mode):
            f = super().open(filename, mode)
            if a.cut_after < 0:
                return f

            class Cut:
                def __init__(self, inner):
                    self.inner, self.left, self.name = inner, a.cut_after, inner.name
                    self.closed = False

                def read(self, n=-1):
                    if self.left <= 0:
                        raise OSError("transfer cut")
                    data = self.inner.read(min(n if n >= 0 else self.left, self.left))
                    self.left -= len(data)
                    return data

                def seek(self, *args):
                    return self.inner.seek(*args)

                def close(self):
                    self.closed = True
                    self.inner.close()

            return Cut(f)

    class Handler(FTPHandler):
        abstracted_fs = FS
        authorizer = auth
        proto_cmds = dict(FTPHandler.proto_cmds)

        def ftp_RETR(self, file):
            if a.refuse_retr and file.endswith("/" + a.refuse_retr):
                self.respond("550 Not allowed.")
                return
            return super().ftp_RETR(file)

    if a.no_mlsd:
        del Handler.proto_cmds["MLSD"]
    for cmd in filter(None, a.stall.split(",")):
        setattr(Handler, "ftp_" + cmd, lambda self, *args: None)

    Handler.timeout = 60
    Handler.auth_failed_timeout = 0.1
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.socket.getsockname()[1], flush=True)
    sys.stdout.close()
    server.serve_forever()


if __name__ == "__main__":
    main()
