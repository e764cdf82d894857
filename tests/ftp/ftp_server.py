"""A small FTP server for the upload tests, on 127.0.0.1 only.

Prints "PORT <n>" on stdout once it listens, then serves until it is killed. Every command a
client sends is appended to the command log (the password of PASS replaced), so tests can check
the order of CWD, MKD, STOR and DELE commands.
"""

import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--home", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--no-mlsd", action="store_true",
                        help="refuse MLSD, as older servers do")
    parser.add_argument("--throttle", type=int, default=0,
                        help="take uploaded data at most this many bytes a second")
    args = parser.parse_args()

    log = open(args.log, "a", buffering=1)

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            shown = "PASS ****" if cmd == "PASS" else line
            log.write(shown + "\n")
            if cmd == "MLSD" and args.no_mlsd:
                self.respond("500 Command \"MLSD\" not understood.")
                return
            super().pre_process_command(line, cmd, arg)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.home, perm="elradfmwMT")
    Handler.authorizer = authorizer
    if args.throttle:
        class SlowData(ThrottledDTPHandler):
            read_limit = args.throttle
        Handler.dtp_handler = SlowData
    Handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    sys.stdout.close()
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
