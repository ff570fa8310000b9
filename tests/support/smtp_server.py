"""A throw-away SMTP server for the mail tests.

Serves on 127.0.0.1 with a free port and prints "PORT <n>" once it listens.
Every accepted message is stored in --dir as <n>.eml (the bytes received)
and <n>.json (the envelope and the message as Python's email package reads
it). AUTH attempts are appended to auth.jsonl, and MAIL, NOOP and QUIT
commands to commands.jsonl. It ends when its standard input closes (the test
is gone) or after --lifetime seconds.

Recipients whose local part is "lento" get no answer to RCPT for a minute;
"rechazado" is refused at RCPT; a message to "contenido" is refused after its
data; a message to "corte" has its connection cut after the data, before the
reply; one to "mudo" never gets that reply; one to "basura" gets a line that
is not SMTP instead of it. All three are stored all the same: the server had
the whole message.

--size N advertises SIZE N in the EHLO answer and refuses larger messages.
--refuse-after N refuses MAIL once N messages are stored (a provider's
hourly limit). --hold-mail N and --hold-data N keep the (N+1)-th MAIL, or the
(N+1)-th message's data, waiting without an answer after writing the file
"holding" (a client can be killed there); only once, so that a later
session goes through.

--journal-folder-after N --journal PATH puts a folder in the place of PATH
once N messages are stored, before the reply to the N-th (a send journal that
can no longer be written). --quit-silent leaves QUIT without an answer.
--not-smtp answers every connection with a line that is not SMTP.

With --parse FILE it only prints what a stored message is made of.
"""

import argparse
import asyncio
import email
import email.policy
import hashlib
import json
import logging
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def describe(raw):
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    defects = []

    def part(p):
        defects.extend(type(d).__name__ for d in p.defects)
        d = {
            "content_type": p.get_content_type(),
            "charset": p.get_param("charset"),
            "transfer_encoding": p.get("Content-Transfer-Encoding"),
            "disposition": p.get_content_disposition(),
            "filename": p.get_filename(),
        }
        if p.is_multipart():
            d["parts"] = [part(x) for x in p.iter_parts()]
        elif p.get_content_maintype() == "text":
            d["text"] = p.get_content().replace("\r\n", "\n")
        else:
            data = p.get_payload(decode=True)
            d["size"] = len(data)
            d["sha256"] = hashlib.sha256(data).hexdigest()
        return d

    structure = part(msg)
    headers = [[k, str(v)] for k, v in msg.items()]
    return {"headers": headers, "structure": structure, "defects": defects}


def write_whole(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


class Handler:
    def __init__(self, folder, args):
        self.folder = folder
        self.args = args
        self.count = 0
        self.mails = 0
        self.datas = 0
        self.held = False

    async def hold(self):
        """Waits without answering, once, after saying so in the file "holding"."""
        self.held = True
        write_whole(os.path.join(self.folder, "holding"), b"")
        await asyncio.sleep(120)

    def note(self, server, session, command):
        with open(os.path.join(self.folder, "commands.jsonl"), "a") as f:
            f.write(json.dumps({"command": command,
                                "tls": server._tls_protocol is not None,
                                "auth": bool(session.authenticated)}) + "\n")

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        self.note(server, session, "MAIL")
        self.mails += 1
        if self.args.refuse_after >= 0 and self.count >= self.args.refuse_after:
            return "451 4.7.1 Hourly sending limit reached, try later"
        if not self.held and self.mails == self.args.hold_mail + 1:
            await self.hold()
            return "451 4.3.0 Held"
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_NOOP(self, server, session, envelope, arg):
        self.note(server, session, "NOOP")
        return "250 OK"

    async def handle_QUIT(self, server, session, envelope):
        self.note(server, session, "QUIT")
        if self.args.quit_silent:
            await asyncio.sleep(120)
        return "221 Bye"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        local = address.split("@")[0]
        if local == "lento":
            await asyncio.sleep(60)
        if local == "rechazado":
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.datas += 1
        if not self.held and self.datas == self.args.hold_data + 1:
            await self.hold()
            return "451 4.3.0 Held"
        if any(a.split("@")[0] == "contenido" for a in envelope.rcpt_tos):
            return "554 5.6.0 Message content rejected"
        locals_ = [a.split("@")[0] for a in envelope.rcpt_tos]
        unanswered = next((m for m in ("corte", "mudo", "basura") if m in locals_), None)
        if unanswered is None:
            return self.store(server, session, envelope)
        self.store(server, session, envelope)
        if unanswered == "corte":
            server.transport.abort()
        elif unanswered == "basura":
            server.transport.write(b"<html>Service Unavailable</html>\r\n")
        await asyncio.sleep(120)
        return "451 never said"

    def store(self, server, session, envelope):
        self.count += 1
        raw = envelope.original_content
        base = os.path.join(self.folder, "%03d" % self.count)
        write_whole(base + ".eml", raw)
        record = describe(raw)
        record["mail_from"] = envelope.mail_from
        record["rcpt_tos"] = envelope.rcpt_tos
        record["tls"] = server._tls_protocol is not None
        record["auth_user"] = session.auth_data
        write_whole(base + ".json", json.dumps(record, ensure_ascii=False).encode("utf-8"))
        if self.args.journal and self.count == self.args.journal_folder_after:
            if os.path.isdir(self.args.journal):
                pass
            else:
                if os.path.exists(self.args.journal):
                    os.replace(self.args.journal, self.args.journal + ".antes")
                os.mkdir(self.args.journal)
        return "250 OK stored"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir")
    ap.add_argument("--user", default="")
    ap.add_argument("--password", default="")
    ap.add_argument("--cert")
    ap.add_argument("--key")
    ap.add_argument("--plain-auth", action="store_true", help="offer AUTH without TLS")
    ap.add_argument("--lifetime", type=float, default=300)
    ap.add_argument("--parse")
    ap.add_argument("--size", type=int, default=33554432)
    ap.add_argument("--refuse-after", type=int, default=-1)
    ap.add_argument("--hold-mail", type=int, default=-1)
    ap.add_argument("--hold-data", type=int, default=-1)
    ap.add_argument("--journal")
    ap.add_argument("--journal-folder-after", type=int, default=-1)
    ap.add_argument("--quit-silent", action="store_true")
    ap.add_argument("--not-smtp", action="store_true")
    args = ap.parse_args()

    # aiosmtpd logs a deprecation on every login and a trace for every TLS
    # handshake a test makes fail on purpose.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)

    if args.parse:
        with open(args.parse, "rb") as f:
            sys.stdout.write(json.dumps(describe(f.read()), ensure_ascii=False))
        return

    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == args.user
              and auth_data.password.decode() == args.password)
        with open(os.path.join(args.dir, "auth.jsonl"), "a") as f:
            f.write(json.dumps({"mechanism": mechanism,
                                "tls": server._tls_protocol is not None,
                                "ok": ok}) + "\n")
        return AuthResult(success=ok, handled=False,
                          auth_data=auth_data.login.decode() if ok else None)

    handler = Handler(args.dir, args)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def factory():
        return SMTP(handler, hostname="irvalta-test", tls_context=context,
                    authenticator=authenticator, auth_require_tls=not args.plain_auth,
                    data_size_limit=args.size,
                    loop=loop)

    async def not_smtp(reader, writer):
        writer.write(b"* OK IMAP4rev1 Service Ready\r\n")
        await writer.drain()
        await asyncio.sleep(120)

    if args.not_smtp:
        server = loop.run_until_complete(asyncio.start_server(not_smtp, "127.0.0.1", 0))
    else:
        server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0))
    port = server.sockets[0].getsockname()[1]
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()

    def stdin_readable():
        if not os.read(sys.stdin.fileno(), 4096):
            loop.stop()

    loop.add_reader(sys.stdin.fileno(), stdin_readable)
    loop.call_later(args.lifetime, loop.stop)
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    main()
