#!/usr/bin/python3
# tests/email/smtp_sink.py -- an SMTP server on 127.0.0.1 for the email
# client tests (aiosmtpd). It logs every command line it reads (aiosmtpd masks
# AUTH arguments), the TLS version of each EHLO and each AUTH it accepted with
# the name and password it decoded, and stores each message it takes as
# <out>/<n>.eml, as the client meant it (dots unstuffed).
#   smtp_sink.py PORT OUT_DIR [--auth] [--rcpt CODE] [--starttls CERT KEY]
#                [--tls CERT KEY] [--starttls-code CODE] [--login-only]
import asyncio
import logging
import os
import ssl
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult

port = int(sys.argv[1])
out_dir = sys.argv[2]
args = sys.argv[3:]
log_path = os.path.join(out_dir, "sink.log")


def note(text):
    with open(log_path, "a") as f:
        f.write(text + "\n")


class command_log(logging.Handler):
    def emit(self, record):
        if record.msg == "%r >> %r":
            line = record.args[1]
            note("CMD " + (line.decode("latin-1") if isinstance(line, bytes) else str(line)))


logger = logging.getLogger("mail.log")
logger.setLevel(logging.INFO)
logger.addHandler(command_log())


def option(name, count):
    if name not in args:
        return None
    i = args.index(name)
    return args[i + 1:i + 1 + count]


def tls_version(server):
    ssl_object = server.transport.get_extra_info("ssl_object") if server.transport else None
    return ssl_object.version() if ssl_object else "none"


class handler:
    def __init__(self):
        self.count = 0
        rcpt = option("--rcpt", 1)
        self.rcpt_code = rcpt[0] if rcpt else None

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        note("EHLO tls=" + tls_version(server))
        session.host_name = hostname
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.rcpt_code:
            return self.rcpt_code + " not now"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(out_dir, "%d.eml" % self.count)
        with open(path + ".part", "wb") as f:
            f.write(envelope.original_content)
        os.rename(path + ".part", path)
        note("DATA %d from=%s to=%s tls=%s" % (self.count, envelope.mail_from, ",".join(envelope.rcpt_tos),
                                               tls_version(server)))
        return "250 OK"


def authenticator(server, session, envelope, mechanism, auth_data):
    user = auth_data.login.decode("utf-8", "replace")
    password = auth_data.password.decode("utf-8", "replace")
    note("AUTH %s %s %s tls=%s" % (mechanism, user, password, tls_version(server)))
    return AuthResult(success=True)


def context(files):
    c = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    c.minimum_version = ssl.TLSVersion.TLSv1_2
    c.load_cert_chain(files[0], files[1])
    return c


class sink_smtp(SMTP):
    async def smtp_STARTTLS(self, arg):
        code = option("--starttls-code", 1)
        if code:
            note("CMD STARTTLS")
            await self.push(code[0] + " not now")
            return
        await super().smtp_STARTTLS(arg)


class sink_controller(Controller):
    def factory(self):
        return sink_smtp(self.handler, **self.SMTP_kwargs)


starttls = option("--starttls", 2)
implicit = option("--tls", 2)
kwargs = {}
if "--auth" in args:
    kwargs.update(authenticator=authenticator, auth_require_tls=False)
if "--login-only" in args:
    kwargs.update(auth_exclude_mechanism=["PLAIN"])
if starttls:
    kwargs.update(tls_context=context(starttls))
# aiosmtpd counts only STARTTLS as TLS; a connection that is TLS from the
# first byte may log in as it is.
if "--auth" in args and starttls:
    kwargs.update(auth_require_tls=True)
controller = sink_controller(handler(), hostname="127.0.0.1", port=port,
                             ssl_context=context(implicit) if implicit else None, **kwargs)
controller.start()
note("READY")
try:
    while True:
        time.sleep(3600)
finally:
    controller.stop()
