#!/usr/bin/python3
"""An FTP server for the deploy tests: ftp_server.py ROOT USER PASSWORD

Serves ROOT to USER on 127.0.0.1 at a free port, prints "PORT n" once it
listens, and runs until killed."""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
import logging

root, user, password = sys.argv[1:4]
logging.basicConfig(level=logging.ERROR)
auth = DummyAuthorizer()
auth.add_user(user, password, root, perm="elradfmwMT")
handler = FTPHandler
handler.authorizer = auth
server = FTPServer(("127.0.0.1", 0), handler)
server.max_cons = 64
print("PORT", server.socket.getsockname()[1], flush=True)
server.serve_forever()
