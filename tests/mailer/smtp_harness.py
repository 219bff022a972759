"""A real SMTP server on loopback for the mailer's tests.

Usage: smtp_harness.py FOLDER MODE PASSWORD

Makes a certificate authority and a server certificate in FOLDER (with openssl), listens on
127.0.0.1 on a free port (or on SMTP_HARNESS_PORT when set) and writes the port to FOLDER/port
once it listens. Each message it accepts is written as FOLDER/message.eml, with
FOLDER/summary.txt (subject, headers, attachments) and FOLDER/body.txt (the decoded text); each
login as FOLDER/auth.txt. Runs until it is terminated.

Modes:
  starttls       STARTTLS required, AUTH LOGIN required
  implicit       TLS from the first byte, AUTH LOGIN required
  plain          no TLS offered, AUTH LOGIN required
  silent         accepts connections and never greets
  open           no TLS, no AUTH offered: a local relay that takes mail without a login
  drop-data      as starttls, but drops the connection once the message data arrived
  refuse-451     as starttls, but answers the message data with a temporary refusal
  refuse-554     as starttls, but answers the message data with a permanent refusal
  wrong-host     as implicit, with a certificate for another host name
  wrong-host-starttls  as starttls, with a certificate for another host name
  slow-data      as plain, but takes the message data in small pauses
  stall-data     as plain, but stops reading once it asked for the message data
"""

import asyncio
import email
import email.policy
import os
import signal
import ssl
import subprocess
import sys

from aiosmtpd.smtp import SMTP, AuthResult

folder, mode, password = sys.argv[1], sys.argv[2], sys.argv[3]
# A free port unless the test names one: a program that only speaks to the standard ports is served
# on its own in a network namespace of the test's.
port = int(os.environ.get("SMTP_HARNESS_PORT", "0"))


def run(*args):
    subprocess.run(args, check=True, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(san):
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Test CA",
        "-keyout", "ca.key", "-out", "ca.pem")
    run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=test server",
        "-keyout", "server.key", "-out", "server.csr")
    with open(os.path.join(folder, "server.ext"), "w") as ext:
        ext.write("subjectAltName=" + san + "\n")
    run("openssl", "x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-days", "2", "-extfile", "server.ext", "-out", "server.pem")
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(os.path.join(folder, "server.pem"), os.path.join(folder, "server.key"))
    return context


def write_atomic(name, data):
    path = os.path.join(folder, name)
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.rename(path + ".part", path)


REFUSALS = {"refuse-451": "451 4.3.0 Mail server temporarily rejected message",
            "refuse-554": "554 5.7.1 Message rejected as spam"}


class Handler:
    async def handle_DATA(self, server, session, envelope):
        if mode == "drop-data":
            server.transport.abort()
            return "451 dropped"
        if mode in REFUSALS:
            return REFUSALS[mode]
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        lines = ["envelope-from: " + envelope.mail_from,
                 "envelope-to: " + ",".join(envelope.rcpt_tos)]
        for key in ("Subject", "From", "To", "Organization", "Date", "Message-ID", "Content-Type"):
            lines.append(key.lower() + ": " + str(message.get(key, "")))
        body = message.get_body(preferencelist=("plain",))
        for part in message.iter_attachments():
            lines.append("attachment: %s %d" % (part.get_filename(), len(part.get_payload(decode=True))))
        write_atomic("body.txt", body.get_content().encode("utf-8"))
        write_atomic("message.eml", envelope.original_content)
        write_atomic("summary.txt", ("\n".join(lines) + "\n").encode("utf-8"))
        return "250 OK"


def authenticate(server, session, envelope, mechanism, auth_data):
    login = auth_data.login.decode("utf-8", "replace")
    given = auth_data.password.decode("utf-8", "replace")
    write_atomic("auth.txt", ("%s %s %s\n" % (mechanism, login, given)).encode("utf-8"))
    return AuthResult(success=given == password, handled=False)


async def silent_client(reader, writer):
    await asyncio.sleep(3600)


class PacedSMTP(SMTP):
    """The slow and the stalling server: the pace at which the message data is taken."""

    def data_received(self, data):
        super().data_received(data)
        if mode == "slow-data" and self.transport is not None:
            # A pause after every chunk: the client keeps making progress, slowly.
            self.transport.pause_reading()
            asyncio.get_running_loop().call_later(0.05, self.resume)

    def resume(self):
        if self.transport is not None and not self.transport.is_closing():
            self.transport.resume_reading()

    async def smtp_DATA(self, arg):
        if mode != "stall-data":
            return await super().smtp_DATA(arg)
        await self.push("354 End data with <CR><LF>.<CR><LF>")
        await asyncio.sleep(3600)


async def main():
    loop = asyncio.get_running_loop()
    wrong_host = mode in ("wrong-host", "wrong-host-starttls")
    san = "DNS:other.example,IP:192.0.2.1" if wrong_host else "IP:127.0.0.1,DNS:localhost"
    context = make_certificates(san)
    if mode == "silent":
        server = await asyncio.start_server(silent_client, "127.0.0.1", 0)
    else:
        implicit = mode in ("implicit", "wrong-host")
        starttls = mode in ("starttls", "drop-data", "wrong-host-starttls") or mode in REFUSALS
        login = mode != "open"

        def factory():
            # Without a login the server offers no AUTH at all (it is offered only under TLS).
            return PacedSMTP(Handler(), hostname="korvane-test",
                             tls_context=context if starttls else None, require_starttls=starttls,
                             authenticator=authenticate if login else None, auth_required=login,
                             auth_require_tls=starttls or not login)

        server = await loop.create_server(factory, "127.0.0.1", port, ssl=context if implicit else None)
    write_atomic("port", str(server.sockets[0].getsockname()[1]).encode())
    stop = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, stop.set)
    await stop.wait()
    server.close()


asyncio.run(main())
