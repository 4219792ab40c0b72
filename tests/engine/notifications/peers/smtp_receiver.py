#!/usr/bin/env python3
"""A local SMTP peer for the notification tests: smtp_receiver.py CERT KEY USER PASSWORD MODE,
MODE "starttls" (TLS required before AUTH and mail) or "implicit" (TLS from the first byte).
Prints "port N", then one JSON line per mail ({"user", "mail_from", "rcpt_tos", "data"})."""
import json
import socket
import ssl
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

cert, key, user, password, mode = sys.argv[1:6]
context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)


def authenticate(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user \
        and auth_data.password.decode() == password
    return AuthResult(success=ok, auth_data=auth_data if ok else None)


class Handler:
    async def handle_DATA(self, server, session, envelope):
        login = session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None
        print(json.dumps({"user": login, "mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                          "data": envelope.content.decode("utf-8", "replace")}, ensure_ascii=False), flush=True)
        return "250 OK"


probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()

# Mail only after a login; the login only over TLS (the implicit kind is TLS from the start,
# which aiosmtpd does not see, so it is not asked to check).
options = dict(hostname="127.0.0.1", port=port, authenticator=authenticate, auth_required=True)
if mode == "implicit":
    controller = Controller(Handler(), ssl_context=context, server_hostname="127.0.0.1", auth_require_tls=False,
                            **options)
else:
    controller = Controller(Handler(), tls_context=context, require_starttls=True, **options)
controller.start()
print("port", port, flush=True)
while True:
    time.sleep(3600)
